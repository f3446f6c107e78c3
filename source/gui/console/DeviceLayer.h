#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quorvel::gui::console
{
// One drawing step of a widget kept as device pixels: the step drawn once onto transparent
// pixels, the way the widget draws it at that scale, and later copied back tile by tile where
// a repaint needs it. A step's pixels drawn onto transparency and then composited give what
// the step itself gives, so steps kept this way and drawn in their order give the picture the
// steps give. Tiles that stayed transparent are dropped, since compositing them changes nothing.
class DeviceLayer
{
public:
    using Step = std::function<void (juce::Graphics&)>;

    // Draws `step` (in the widget's own coordinates) for a widget at `widgetPosition` (console
    // units) at `scale` device pixels per unit; `localArea` holds everything the step can touch.
    void render (float scale, juce::Point<int> widgetPosition, juce::Rectangle<int> localArea, const Step& step);

    // Composites the tiles that meet the clip of `g`, a context of the same widget at the same scale.
    void draw (juce::Graphics& g, float scale, juce::Point<int> widgetPosition) const;

    bool isEmpty() const noexcept { return tiles.empty(); }

private:
    struct Tile
    {
        juce::Image pixels;
        juce::Rectangle<int> device;   // where they go, in device pixels from the console's origin
    };

    std::vector<Tile> tiles;
};

// Composites device pixels whose top-left pixel is `deviceTopLeft` (from the console's origin) at
// that very pixel, from the context of a widget at `widgetPosition` and `scale`; nothing when
// they lie outside `clipBounds` (the context's, in the widget's units) or the clip itself.
void drawDevicePixels (juce::Graphics& g, const juce::Image& pixels, juce::Point<int> deviceTopLeft, float scale,
                       juce::Point<int> widgetPosition, juce::Rectangle<int> clipBounds);

// The drawing steps of a widget's lit parts kept as device layers, for the repaints that cover
// only part of the widget (something over or under it moves): built at the first such repaint
// and drawn from then on while the scale and the widget's drawn value stay the same.
class LayeredSteps
{
public:
    // Draws the `count` steps (`drawStep (g, index)` draws one) from their layers and returns
    // true when the repaint of `widget` covers only part of it; otherwise returns false and the
    // caller draws the steps itself.
    template <typename DrawStep>
    bool drawIfPartial (juce::Graphics& g, const juce::Component& widget, float drawnValue, int count, DrawStep&& drawStep)
    {
        if (! coversPart (g, widget))
            return false;

        if (! matches (g, drawnValue, count))
            rebuild (g, widget, drawnValue, count, [&drawStep] (juce::Graphics& layer, int index) { drawStep (layer, index); });

        drawLayers (g, widget);
        return true;
    }

private:
    static bool coversPart (juce::Graphics& g, const juce::Component& widget);
    bool matches (juce::Graphics& g, float drawnValue, int count) const;
    void rebuild (juce::Graphics& g, const juce::Component& widget, float drawnValue, int count,
                  const std::function<void (juce::Graphics&, int)>& drawStep);
    void drawLayers (juce::Graphics& g, const juce::Component& widget) const;

    std::vector<DeviceLayer> layers;
    float scale = 0.0f;
    float value = 0.0f;
};
} // namespace quorvel::gui::console
