#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvel::gui::console
{
// The art of one rotary control's lit arc: the image of the whole lit ring, the tip that
// caps the sweep, and where both sit on the console.
struct ArcArt
{
    juce::String arcName;
    juce::String tipName;
    juce::Rectangle<float> arcRect;     // console units; the arc image is scaled to it
    juce::Rectangle<float> tipRect;     // tip box at the start of the sweep (its size is used)
    juce::Point<float> tipPivot;        // point of the tip image placed on the projected rim
    const float* projection = nullptr;  // kKnobProjection or kDialProjection
    juce::Point<float> faceCentre;      // flat plane
    float faceRadius = 0.0f;            // flat plane
};

// Draws the lit wedge of `art` from the start of the sweep to `value` (0 ... 1, already
// eased) with a tip at the start and, with bothTips, at the end. `origin` is the calling
// component's top-left in console units; the graphics state is left as found.
void drawLitArc (juce::Graphics& g, const ArcArt& art, float value, juce::Point<float> origin, bool bothTips);

// The same as separate steps, in drawing order: the lit wedge, the tip at the start and, with
// both tips, the tip at the end.
int litArcStepCount (bool bothTips) noexcept;
void drawLitArcStep (juce::Graphics& g, const ArcArt& art, float value, juce::Point<float> origin, int step);

// Console-unit distance from the projected face centre to the projected rim point at the
// start of the sweep.
float projectedStartRadius (const float* matrix, juce::Point<float> faceCentre, float faceRadius) noexcept;

// The physical pixels per console unit the context draws at (art is fetched at that size).
float physicalScaleOf (juce::Graphics& g);

// Draws a device-pixel image fetched at `scale` so that its pixels land one to one on the
// device, its top-left at `topLeft` in the context's coordinates. Null images draw nothing.
void drawDeviceImage (juce::Graphics& g, const juce::Image& image, float scale, juce::Point<float> topLeft);
} // namespace quorvel::gui::console
