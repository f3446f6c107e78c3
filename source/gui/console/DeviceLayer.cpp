#include "gui/console/DeviceLayer.h"

#include "gui/console/ArcArt.h"

namespace quorvel::gui::console
{
namespace
{
// Small tiles, each trimmed to its pixels that are not transparent: the layers hold thin
// shapes (arcs, the track's ring), and what is copied back is then mostly what was drawn.
constexpr int kTileSize = 32;

// Where a tile is drawn, a thirty-second of a device pixel past its own pixel: the framework
// copies an image whose position is within an eighth of a pixel of whole pixels straight to
// the nearest one, and this keeps rounding errors from ever landing just short of it.
constexpr float kBlitNudge = 1.0f / 32.0f;

// The smallest box holding the pixels of `area` that are not fully transparent; empty if none.
juce::Rectangle<int> drawnPart (const juce::Image::BitmapData& pixels, juce::Rectangle<int> area)
{
    int left = area.getRight(), right = area.getX(), top = area.getBottom(), bottom = area.getY();
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* line = reinterpret_cast<const juce::uint32*> (pixels.getPixelPointer (0, y));
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (line[x] == 0)
                continue;
            left = juce::jmin (left, x);
            right = juce::jmax (right, x + 1);
            top = juce::jmin (top, y);
            bottom = y + 1;
        }
    }
    return left < right ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
}
} // namespace

void DeviceLayer::render (float scale, juce::Point<int> widgetPosition, juce::Rectangle<int> localArea, const Step& step)
{
    tiles.clear();
    const auto device = ((localArea + widgetPosition).toFloat() * scale).getSmallestIntegerContainer();
    if (device.isEmpty())
        return;

    // The context the widget paints in, less a whole number of device pixels.
    juce::Image canvas (juce::Image::ARGB, device.getWidth(), device.getHeight(), true);
    {
        juce::Graphics g (canvas);
        g.setOrigin (-device.getPosition());
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (widgetPosition);
        step (g);
    }

    // Transparent pixels composite to nothing: only the drawn part of each tile is kept.
    const juce::Image::BitmapData pixels (canvas, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < canvas.getHeight(); y += kTileSize)
    {
        for (int x = 0; x < canvas.getWidth(); x += kTileSize)
        {
            const auto cell = juce::Rectangle<int> (x, y, kTileSize, kTileSize).getIntersection (canvas.getBounds());
            if (const auto part = drawnPart (pixels, cell); ! part.isEmpty())
                tiles.push_back ({ canvas.getClippedImage (part).createCopy(), part + device.getPosition() });
        }
    }
}

void DeviceLayer::draw (juce::Graphics& g, float scale, juce::Point<int> widgetPosition) const
{
    const auto clipBounds = g.getClipBounds();

    for (const auto& tile : tiles)
        drawDevicePixels (g, tile.pixels, tile.device.getPosition(), scale, widgetPosition, clipBounds);
}

void drawDevicePixels (juce::Graphics& g, const juce::Image& pixels, juce::Point<int> deviceTopLeft, float scale,
                       juce::Point<int> widgetPosition, juce::Rectangle<int> clipBounds)
{
    const float toLocal = 1.0f / scale;
    const auto local = juce::Rectangle<int> (deviceTopLeft.x, deviceTopLeft.y, pixels.getWidth(), pixels.getHeight())
                           .toFloat() * toLocal - widgetPosition.toFloat();
    const auto box = local.getSmallestIntegerContainer();
    if (! box.intersects (clipBounds) || ! g.clipRegionIntersects (box))
        return;

    const auto nudge = juce::Point<float> (kBlitNudge, kBlitNudge) * toLocal;
    g.drawImageTransformed (pixels, juce::AffineTransform::scale (toLocal).translated (local.getTopLeft() + nudge));
}

bool LayeredSteps::coversPart (juce::Graphics& g, const juce::Component& widget)
{
    return ! g.getClipBounds().contains (widget.getLocalBounds());
}

bool LayeredSteps::matches (juce::Graphics& g, float drawnValue, int count) const
{
    return (int) layers.size() == count && scale == physicalScaleOf (g) && value == drawnValue;
}

void LayeredSteps::rebuild (juce::Graphics& g, const juce::Component& widget, float drawnValue, int count,
                            const std::function<void (juce::Graphics&, int)>& drawStep)
{
    scale = physicalScaleOf (g);
    value = drawnValue;
    layers.resize ((size_t) count);

    // A unit of margin: whatever a step draws just outside the widget is clipped away later.
    const auto area = widget.getLocalBounds().expanded (1);
    for (int i = 0; i < count; ++i)
        layers[(size_t) i].render (scale, widget.getPosition(), area, [&drawStep, i] (juce::Graphics& layer) { drawStep (layer, i); });
}

void LayeredSteps::drawLayers (juce::Graphics& g, const juce::Component& widget) const
{
    for (const auto& layer : layers)
        layer.draw (g, scale, widget.getPosition());
}
} // namespace quorvel::gui::console
