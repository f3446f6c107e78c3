#pragma once

// Helpers for the knob and dial tests: driving a control with real mouse events, reading
// what the host was told, and measuring what one widget adds to a snapshot of the console.
#include "ConsoleTestSupport.h"
#include "StateTestEvents.h"

#include <gtest/gtest.h>

namespace quorvel::testing
{
// Sends real mouse events to one control, at console positions above or below an anchor
// (dy > 0 is downwards, as on screen).
class KnobDriver
{
public:
    KnobDriver (gui::ParamKnob& knobToDrive, juce::Point<float> consoleAnchor)
        : knob (knobToDrive), anchor (consoleAnchor) {}

    void press (juce::ModifierKeys mods, float dy = 0.0f) { knob.mouseDown (at (dy, mods)); }
    void drag (float dy, juce::ModifierKeys mods, float dx = 0.0f) { knob.mouseDrag (at (dy, mods, 1, true, dx)); }
    void release (float dy = 0.0f) { knob.mouseUp (at (dy, noButtons)); }
    void doubleClick (juce::ModifierKeys mods = leftButton) { knob.mouseDoubleClick (at (0.0f, mods, 2)); }

    void turnWheel (const juce::MouseWheelDetails& details, juce::ModifierKeys mods = noButtons)
    {
        knob.mouseWheelMove (at (0.0f, mods), details);
    }

private:
    juce::MouseEvent at (float dy, juce::ModifierKeys mods, int clicks = 1, bool dragged = false, float dx = 0.0f)
    {
        return mouseEventAt (knob, anchor.translated (dx, dy), mods, clicks, dragged);
    }

    gui::ParamKnob& knob;
    juce::Point<float> anchor;
};

// What the host saw for one parameter, as "begin 0.5000 1.0000 end"; events of any other
// parameter show as "other".
inline std::string describeHostEvents (const HostEventLog& log, int parameterIndex)
{
    juce::StringArray words;
    for (const auto& e : log.events)
    {
        if (e.kind == HostEventLog::Kind::processorChanged)
            continue;
        if (e.index != parameterIndex)
            words.add ("other");
        else if (e.kind == HostEventLog::Kind::gestureBegin)
            words.add ("begin");
        else if (e.kind == HostEventLog::Kind::gestureEnd)
            words.add ("end");
        else
            words.add (juce::String (e.value, 4));
    }
    return words.joinIntoString (" ").toStdString();
}

// The accent of a knob whose arc art gives none (no art, or no opaque pixel).
inline const juce::Colour kFallbackAccent { 0xFFFF781E };

// A clearly lit arc pixel: bright and orange.
inline bool looksLit (juce::Colour c)
{
    return c.getRed() > 150 && c.getRed() > c.getGreen() + 40 && c.getGreen() > c.getBlue();
}

// The console rendered twice, with and without one widget: what the widget draws is
// where the two differ by more than rendering noise.
struct WidgetContribution
{
    static constexpr int kNoise = 3;

    juce::Image with, without;
    float pixelsPerUnit;

    juce::Colour withAt (juce::Point<float> p) const { return pixelAt (with, p.x, p.y, pixelsPerUnit); }
    juce::Colour withoutAt (juce::Point<float> p) const { return pixelAt (without, p.x, p.y, pixelsPerUnit); }
    int differenceAt (juce::Point<float> p) const { return colourDistance (withAt (p), withoutAt (p)); }
    int changedIn (juce::Rectangle<float> area) const { return countChangedPixels (with, without, area, pixelsPerUnit, kNoise); }
};

inline WidgetContribution contributionOf (EditorFixture& fixture, juce::Component& widget, float pixelsPerUnit)
{
    WidgetContribution result { fixture.snapshot (pixelsPerUnit), {}, pixelsPerUnit };
    widget.setVisible (false);
    result.without = fixture.snapshot (pixelsPerUnit);
    widget.setVisible (true);
    return result;
}

// Console parts of the whole console area except the given boxes: where a widget must
// not draw anything.
inline int changedOutside (const WidgetContribution& c, juce::Rectangle<float> widgetArea,
                           const std::vector<juce::Rectangle<float>>& allowed)
{
    juce::RectangleList<float> rest (widgetArea);
    for (const auto& box : allowed)
        rest.subtract (box);

    int changed = 0;
    for (const auto& r : rest)
        changed += c.changedIn (r);
    return changed;
}
} // namespace quorvel::testing
