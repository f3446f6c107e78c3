/*
 * Paints a component offscreen. `WindowRepaints` places the content in a private `window`
 * component, scales it, and installs an `AreaCollector` as the window's cached image, so repaint
 * requests are recorded instead of going to a peer. `paintPending` and `paintAll` take the
 * collected areas and send them through `paintAreas`. `paintAreas` renders them into a reusable
 * scratch image and copies them row by row into `picture`. `paintPendingInPlace` draws the areas
 * straight into `picture`, and `paintWhole` renders a separate full image.
 */
#include "WindowRepaints.h"

#include <cstring>

namespace quorvel::bench
{
// Installed on the window in place of a peer: keeps every area a repaint reaches it with.
class WindowRepaints::AreaCollector : public juce::CachedComponentImage
{
public:
    explicit AreaCollector (juce::Component& windowToWatch) : window (windowToWatch) {}

    // Nothing is drawn through the cache; the renderers in this file call the component's own
    // painting.
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate (window.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        // Each area is clipped to the window, so `paintAreas` never addresses pixels outside
        // `picture`. Returning false keeps the request from being passed on to the framework.
        pending.add (area.getIntersection (window.getLocalBounds()));
        return false;
    }
    void releaseResources() override {}

    juce::RectangleList<int> take() { return std::exchange (pending, {}); }

private:
    juce::Component& window;
    juce::RectangleList<int> pending;
};

WindowRepaints::WindowRepaints (juce::Component& contentToShow, float scale)
    : content (contentToShow)
{
    content.setTransform (juce::AffineTransform::scale (scale));
    const auto deviceBounds = content.getBoundsInParent();
    // The window is sized from the origin to the content's far edge in device pixels; for example,
    // content of 100×50 at (0,0) with scale 2 gives a 200×100 window.
    window.setBounds (0, 0, deviceBounds.getRight(), deviceBounds.getBottom());
    window.setVisible (true);
    window.addAndMakeVisible (content);
    collector = new AreaCollector (window);
    // The window takes ownership of the collector; it is deleted when the destructor resets the
    // cached image.
    window.setCachedComponentImage (collector);
    picture = juce::Image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    // Discards the areas queued while the window was being built, so the first `paintPending` sees
    // only later requests.
    collector->take();
}

WindowRepaints::~WindowRepaints()
{
    window.setCachedComponentImage (nullptr);
    window.removeChildComponent (&content);
    // The content outlives this object, so it is detached and its transform cleared.
    content.setTransform ({});
}

void WindowRepaints::paintAll()
{
    // Pending areas are dropped because the whole window is about to be painted.
    collector->take();
    paintAreas (window.getLocalBounds());
}

juce::Image WindowRepaints::paintWhole()
{
    juce::Image whole (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    paintInto (whole, {}, window.getLocalBounds());
    return whole;
}

void WindowRepaints::paintInto (juce::Image& target, juce::Point<int> origin, const juce::RectangleList<int>& clip)
{
    juce::LowLevelGraphicsSoftwareRenderer context (target, origin, clip);
    juce::Graphics g (context);
    window.paintEntireComponent (g, true);
}

long WindowRepaints::paintPending()
{
    const auto areas = collector->take();
    if (areas.isEmpty())
        return 0;

    paintAreas (areas);
    long pixels = 0;
    for (const auto& area : areas)
        pixels += (long) area.getWidth() * area.getHeight();
    return pixels;
}

void WindowRepaints::paintPendingInPlace()
{
    const auto areas = collector->take();
    // Each area is cleared first because painting composites over what is already in the image.
    for (const auto& area : areas)
        picture.clear (area);
    if (! areas.isEmpty())
        paintInto (picture, {}, areas);
}

void WindowRepaints::paintAreas (const juce::RectangleList<int>& areas)
{
    const auto total = areas.getBounds();
    // The scratch image only grows, and is reused while it is large enough for the bounding box.
    if (scratch.isNull() || scratch.getWidth() < total.getWidth() || scratch.getHeight() < total.getHeight())
        scratch = juce::Image (juce::Image::ARGB, total.getWidth(), total.getHeight(), true);

    auto inScratch = areas;
    // Moves the areas into scratch coordinates. For example, with bounds at (30,40), the area
    // (30,40,10,10) becomes (0,0,10,10), and the origin −(30,40) makes window point (30,40) draw
    // at scratch point (0,0).
    inScratch.offsetAll (-total.getPosition());
    for (const auto& area : inScratch)
        scratch.clear (area);

    paintInto (scratch, -total.getPosition(), inScratch);

    // What the peer's blit to the window does.
    const juce::Image::BitmapData from (scratch, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (picture, juce::Image::BitmapData::writeOnly);
    // Both images are ARGB, so one pixel stride serves for both, and each row copy is the area's
    // width times that stride.
    for (const auto& area : areas)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (area.getX(), y),
                         from.getPixelPointer (area.getX() - total.getX(), y - total.getY()),
                         (size_t) area.getWidth() * (size_t) to.pixelStride);
}
} // namespace quorvel::bench
