#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace quorvel::gui::console
{
// The ripple display's rings drawn in device pixels, fast and exactly as the framework draws
// them. The picture starts as the console's face under the display; each ring stroke is then
// composited by replaying the pixel operations the framework's rasteriser asks its solid fill
// for when it fills that stroke (cut to the display's outline), in the stroke's colour. Those
// operations depend on the stroke's shape only, and the shapes recur (every ring passes through
// the same ages), so they are worked out once per shape: after a ring's life, a frame only
// composites. The operations are worked out with the arithmetic of a whole paint of the console
// from its origin.
class RippleCanvas
{
public:
    // Whether the canvas can stand in for a context at `scale` device pixels per unit: one in a
    // window, whose scale is the same across and down, or one whose scale gives the console whole
    // device pixels both ways (a snapshot scaled unevenly is neither, and is drawn directly).
    static bool canStandInFor (float scale, bool inAWindow) noexcept;

    // Starts a picture of the display at `bounds` (console units) at `scale`: the console's face.
    // `outline` is what the display is cut to, in its own units.
    void begin (float scale, juce::Rectangle<int> bounds, const juce::Path& outline);

    // Adds a stroke of the ellipse `box` (the display's units), `thickness` wide, in `colour`:
    // what the framework's drawEllipse draws under the outline's clip.
    void addEllipseStroke (juce::Rectangle<float> box, float thickness, juce::Colour colour);

    // Draws the picture into the display's own context.
    void draw (juce::Graphics& g, juce::Point<int> displayPosition) const;

    // Whether every device pixel that `box` (the display's units) touches lies wholly inside the
    // outline: a shape there is drawn the same with or without the outline's clip.
    bool isWhollyInsideOutline (juce::Rectangle<float> box) const;

private:
    // One request of the framework's edge-table iteration to a filler.
    struct FillStep
    {
        std::int16_t x;        // a pixel's x, or the line's y for a new line
        std::uint16_t width;   // of a run of pixels
        std::uint8_t level;
        std::uint8_t kind;
    };

    struct Recording
    {
        std::vector<FillStep> steps;
        std::uint32_t lastUsed = 0;
    };

    using ShapeKey = std::array<std::uint32_t, 5>;   // the bits of the box and the thickness

    void drawFace();
    void keepFace (const juce::Image& art);
    const std::vector<FillStep>& stepsFor (juce::Rectangle<float> box, float thickness);
    std::vector<FillStep> record (juce::Rectangle<float> box, float thickness);
    void forgetUnusedShapes();

    float scale = 0.0f;
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> device;              // the display's pixels, from the console's origin
    juce::AffineTransform toDevice;           // the display's units to device pixels
    juce::EdgeTable outlineClip { juce::Rectangle<int>() };
    juce::Image picture;
    juce::Image face, faceArt;                // the face under the display, and the art it came from

    std::map<ShapeKey, Recording> recordings;
    size_t recordedSteps = 0;
    std::uint32_t frame = 0;
};
} // namespace quorvel::gui::console
