// The power button and the modulation switch: toggles as one complete gesture on a left
// press, their hit circles, what they tell accessibility, and what they draw.
#include "ConsoleWidgetTestSupport.h"

#include "StateTestEvents.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

namespace
{
using namespace quorvel;
using namespace quorvel::testing;
using Kind = HostEventLog::Kind;

// One row per switch, so each test runs the same steps on both widgets; parameterIndex is the
// index the host log reports for that parameter, and pressAt lies inside the hit circle checked in
// HitCircles.
struct SwitchCase
{
    const char* name;
    const char* parameterId;
    int parameterIndex;
    // A plain function pointer rather than a reference, so the table can be built before any
    // editor exists; each test calls it on its own fixture's console, and the non-capturing
    // lambdas below convert to it.
    juce::Component& (*widget) (ConsoleContent&);
    juce::Point<float> pressAt; // console units, inside the hit circle
};

const SwitchCase switchCases[] = {
    { "power button", ids::bypass, 11, [] (ConsoleContent& c) -> juce::Component& { return c.powerButton; }, { 796.0f, 33.0f } },
    { "modulation switch", ids::modOn, 13, [] (ConsoleContent& c) -> juce::Component& { return c.modSwitch; }, { 450.0f, 208.0f } },
};

class ConsoleSwitches : public ::testing::Test
{
protected:
    ConsoleSwitches() { fixture.openEditor(); }


    // The host's view of the events: (kind, parameter index, value).
    static std::vector<std::tuple<Kind, int, float>> seen (const HostEventLog& log)
    {
        std::vector<std::tuple<Kind, int, float>> events;
        for (const auto& e : log.events)
            if (e.kind != Kind::processorChanged)
                events.emplace_back (e.kind, e.index, e.value);
        return events;
    }

    EditorFixture fixture;
};

TEST_F (ConsoleSwitches, ALeftPressTogglesAsOneCompleteGesture)
{
    for (const auto& c : switchCases)
    {
        SCOPED_TRACE (c.name);
        auto& widget = c.widget (fixture.console());
        auto& param = fixture.parameter (c.parameterId);
        const float start = param.getValue();
        // The opposite end of the range, with 0.5 and above counting as on: a start of 1 gives 0,
        // a start of 0 gives 1, and a start of 0.5 gives 0.
        const float toggled = start >= 0.5f ? 0.0f : 1.0f;
        // Attached before the click so that the click's repaint requests are counted; attachTo
        // already zeroes the one repaint its own installation causes.
        auto& repaints = RepaintCounter::attachTo (widget);

        // Created just before the click so the log holds only the click's events.
        HostEventLog log (*fixture.processor);
        click (widget, c.pressAt, leftButton);
        EXPECT_EQ (param.getValue(), toggled);
        // Exactly three events, in this order and all for the same parameter index: a second value
        // event or a stray gesture would fail this.
        EXPECT_EQ (seen (log), (std::vector<std::tuple<Kind, int, float>> {
                                   { Kind::gestureBegin, c.parameterIndex, 0.0f },
                                   { Kind::value, c.parameterIndex, toggled },
                                   { Kind::gestureEnd, c.parameterIndex, 0.0f } }));
        EXPECT_GE (repaints.take(), 1); // shows the new state at once

        log.events.clear();
        click (widget, c.pressAt, leftButton);
        EXPECT_EQ (param.getValue(), start);
        EXPECT_EQ (log.count (Kind::gestureBegin), 1);
        EXPECT_EQ (log.count (Kind::gestureEnd), 1);

        // The second press of a double click toggles again.
        log.events.clear();
        click (widget, c.pressAt, leftButton, 2);
        EXPECT_EQ (param.getValue(), toggled);
        EXPECT_EQ (log.count (Kind::gestureBegin), 1);
        // A double-click callback alone must not toggle again; the value stays where the two-click
        // press left it, and the next single click returns it to the start.
        widget.mouseDoubleClick (mouseEventAt (widget, c.pressAt, leftButton, 2));
        EXPECT_EQ (param.getValue(), toggled);
        click (widget, c.pressAt, leftButton);
        EXPECT_EQ (param.getValue(), start);
    }
}

TEST_F (ConsoleSwitches, OtherButtonsAndDragsDoNothing)
{
    // noButtons is a press with no button modifier at all, which must be ignored like the right
    // and middle buttons.
    const juce::ModifierKeys otherButtons[] = { rightButton, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier),
                                                noButtons };
    for (const auto& c : switchCases)
    {
        SCOPED_TRACE (c.name);
        auto& widget = c.widget (fixture.console());
        const float start = fixture.parameter (c.parameterId).getValue();
        HostEventLog log (*fixture.processor);

        for (const auto& mods : otherButtons)
            click (widget, c.pressAt, mods);
        // A drag with the left button and the dragged flag set, five units below the press point,
        // sent without a press before it; it must change nothing.
        widget.mouseDrag (mouseEventAt (widget, c.pressAt + juce::Point<float> (0.0f, 5.0f), leftButton, 1, true));

        EXPECT_EQ (fixture.parameter (c.parameterId).getValue(), start);
        EXPECT_TRUE (log.events.empty());
    }
}

TEST_F (ConsoleSwitches, HalfWayCountsAsOn)
{
    for (const auto& c : switchCases)
    {
        SCOPED_TRACE (c.name);
        auto& widget = c.widget (fixture.console());
        auto& param = fixture.parameter (c.parameterId);
        param.setValueNotifyingHost (0.5f);
        // Guards that the parameter keeps exactly 0.5, so the press really starts half way.
        ASSERT_EQ (param.getValue(), 0.5f);

        click (widget, c.pressAt, leftButton);
        EXPECT_EQ (param.getValue(), 0.0f);
    }
}

TEST_F (ConsoleSwitches, HitCircles)
{
    auto& console = fixture.console();
    struct Row
    {
        juce::Point<int> at;
        juce::Component* expected; // null: not this widget
        juce::Component* widget;
    };
    // (779, 33) is 17.92 units from the power button's centre and falls outside, while (780, 33),
    // a unit closer, falls inside; for the modulation switch, (443, 208) is inside and (442, 208)
    // is outside.
    const Row rows[] = {
        { { 796, 50 }, &console.powerButton, &console.powerButton },
        { { 796, 51 }, nullptr, &console.powerButton },
        { { 797, 33 }, &console.powerButton, &console.powerButton },
        { { 779, 33 }, nullptr, &console.powerButton },   // 17.92 from the centre
        { { 780, 33 }, &console.powerButton, &console.powerButton },
        { { 776, 13 }, nullptr, &console.powerButton },   // a corner of the bounds
        { { 450, 215 }, &console.modSwitch, &console.modSwitch },
        { { 450, 216 }, nullptr, &console.modSwitch },
        { { 443, 208 }, &console.modSwitch, &console.modSwitch },
        { { 442, 208 }, nullptr, &console.modSwitch },
        { { 442, 200 }, nullptr, &console.modSwitch },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.at.toString());
        // hitTest takes coordinates relative to the widget, so the console point is shifted by the
        // widget's position.
        const auto local = row.at - row.widget->getPosition();
        EXPECT_EQ (row.widget->hitTest (local.x, local.y), row.expected != nullptr);
        // For an outside point, only the widget itself is ruled out, because another component may
        // sit there.
        if (row.expected != nullptr)
            EXPECT_EQ (console.getComponentAt (row.at), row.expected);
        else
            EXPECT_NE (console.getComponentAt (row.at), row.widget);
    }
}

TEST_F (ConsoleSwitches, TitlesHelpAndCursors)
{
    auto& console = fixture.console();
    const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor);

    EXPECT_EQ (console.powerButton.getTitle(), "Power");
    EXPECT_EQ (console.modSwitch.getTitle(), "Modulation");
    EXPECT_EQ (console.modSwitch.getHelpText(), "Modulation on / off");
    EXPECT_TRUE (console.powerButton.getMouseCursor() == hand);
    EXPECT_TRUE (console.modSwitch.getMouseCursor() == hand);
}

// The switch alone rendered offscreen at `scale`.
juce::Image switchImage (ConsoleContent& console, float scale = 2.0f)
{
    return renderAlone (console.modSwitch, scale);
}

TEST_F (ConsoleSwitches, TheSwitchLedGlowsOnlyWhileModulationIsOnAndTheConsoleIsLit)
{
    auto& console = fixture.console();
    // LED centre at (449.999, 208.583): (8.999, 9.583) in the switch, doubled.
    const juce::Point<int> centre { 18, 19 };
    const juce::Point<int> glow { 18 + 11, 19 }; // 5.5 units right: outside the well, in the glow

    const auto lit = switchImage (console);
    // Lit means a bright red LED centre and visible glow alpha 5.5 units to its right.
    EXPECT_GT (lit.getPixelAt (centre.x, centre.y).getRed(), 0xE0);
    EXPECT_GT (lit.getPixelAt (glow.x, glow.y).getAlpha(), 0x10);

    fixture.setNormalised ("mod_on", 0.0f);
    const auto off = switchImage (console);
    // With modulation off, the centre shows the exact well colour and the glow point is fully
    // transparent.
    EXPECT_EQ (off.getPixelAt (centre.x, centre.y), juce::Colour (0xFF221812)); // the well
    EXPECT_EQ (off.getPixelAt (glow.x, glow.y).getAlpha(), 0);

    // Modulation on, console dark: the same well and highlight as with modulation off.
    fixture.setNormalised ("mod_on", 1.0f);
    fixture.setNormalised ("bypass", 1.0f);
    // Ten ticks with bypass on bring powerUp.level to 0, which the next line asserts, so the dark
    // console can be compared with the modulation-off image.
    fixture.tick (10);
    ASSERT_EQ (console.powerUp.level, 0.0f);
    EXPECT_TRUE (sameImage (switchImage (console), off));

    // Early in its sweep (elapsed 0.2 s, 0.05 s after the switch's start), the LED shows faintly.
    fixture.setNormalised ("bypass", 0.0f);
    // Twelve ticks make the 0.2 s elapsed named above, putting the LED's glow between none and the
    // fully lit alpha.
    fixture.tick (12);
    const auto rising = switchImage (console);
    EXPECT_GT (rising.getPixelAt (glow.x, glow.y).getAlpha(), 0);
    EXPECT_LT (rising.getPixelAt (glow.x, glow.y).getAlpha(), lit.getPixelAt (glow.x, glow.y).getAlpha());
}

TEST_F (ConsoleSwitches, ThePowerButtonStaysFullyOpaqueWhileTheConsoleFades)
{
    auto& console = fixture.console();
    auto button = [&console] (float scale) { return renderAlone (console.powerButton, scale); };

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        fixture.setNormalised ("bypass", 0.0f);
        // Sixty ticks so the console is fully lit before the fade starts.
        fixture.tick (60);
        const auto on = button (scale);

        fixture.setNormalised ("bypass", 1.0f);
        // Four ticks with bypass on put the level near half way, asserted next, so the fading
        // image is taken mid-fade.
        fixture.tick (4);
        ASSERT_GT (console.powerUp.level, 0.4f);
        ASSERT_LT (console.powerUp.level, 0.6f);
        const auto fading = button (scale);
        fixture.tick (10);
        const auto dark = button (scale);

        EXPECT_FALSE (sameImage (on, dark)); // "power_on" and "power_off" differ
        // The button is drawn the same at half level as when dark, so its art switches rather than
        // blending with the level, and it stays opaque.
        EXPECT_TRUE (sameImage (fading, dark));

        // The art covers the button: opaque pixels at its centre.
        const auto centre = fading.getBounds().getCentre();
        EXPECT_EQ (fading.getPixelAt (centre.x, centre.y).getAlpha(), 255);
    }
}
} // namespace
