#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorvel::bench
{
// A component painted offscreen the way the framework's X11 window peer paints a window: the
// areas its components ask to repaint are collected; each paint clears them in a scratch image
// as large as their bounding box, paints the whole component once into it, clipped to them,
// and copies them into the window's picture. While it lives the component sits inside it,
// scaled to `scale` device pixels per unit.
class WindowRepaints
{
public:
    WindowRepaints (juce::Component& content, float scale);
    ~WindowRepaints();

    WindowRepaints (const WindowRepaints&) = delete;
    WindowRepaints& operator= (const WindowRepaints&) = delete;

    // Paints the whole window, as on its first appearance.
    void paintAll();

    // A new picture of the whole window, leaving the window's own picture as it is.
    juce::Image paintWhole();

    // Paints what was asked for since the last paint; returns the device pixels painted.
    long paintPending();

    // Paints what was asked for straight into the window's picture rather than through a
    // scratch image placed at the areas: every pixel is then drawn with the arithmetic of a
    // whole paint, which the framework's rounding otherwise makes depend on where the scratch
    // image lies.
    void paintPendingInPlace();

    const juce::Image& image() const noexcept { return picture; }

private:
    class AreaCollector;

    void paintAreas (const juce::RectangleList<int>& areas);
    void paintInto (juce::Image& target, juce::Point<int> origin, const juce::RectangleList<int>& clip);

    juce::Component& content;
    juce::Component window;
    AreaCollector* collector; // owned by `window`
    juce::Image scratch;
    juce::Image picture;
};
} // namespace quorvel::bench
