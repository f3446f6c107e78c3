// The console's layout: which widget sits where, in which drawing order, with which place
// in the power-up sweep; and the editor's life as the processor sees it.
#include "ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace quorvel;
using namespace quorvel::testing;

// One expected child of the console. The component pointer is compared with the child at the same
// index, and `stagger` is the expected sweep index. `powerUp` and `staggerIndex` are copied from
// the widget when the row is built, so they show what the widget held after the editor opened.
struct LayoutRow
{
    const char* widget;
    juce::Component* component;
    juce::Rectangle<int> bounds;
    // With -1 the checks loop skips the sweep fields, and `powerUp` stays null.
    int stagger; // -1: not in the sweep
    const gui::console::PowerUpState* powerUp;
    int staggerIndex;
};

// The console's children in the order they were added (drawing order), with what each
// widget holds of the sweep.
std::vector<LayoutRow> expectedLayout (ConsoleContent& c)
{
    // Dereferences `c.knobs[i]` without a bounds check. The test asserts 11 knobs before it builds
    // this table.
    auto knob = [&c] (size_t i) -> gui::console::ConsoleKnob& { return *c.knobs[i]; };
    // Generic so it reads `powerUp` and `staggerIndex` from any widget type that has them. `fixed`
    // serves the power button and preset display, which are only checked as plain components.
    auto row = [] (const char* name, auto& widget, juce::Rectangle<int> bounds, int stagger)
    {
        return LayoutRow { name, &widget, bounds, stagger, widget.powerUp, widget.staggerIndex };
    };
    auto fixed = [] (const char* name, juce::Component& widget, juce::Rectangle<int> bounds)
    {
        return LayoutRow { name, &widget, bounds, -1, nullptr, 0 };
    };

    // The order here is the expected child order, so ripples is drawn first (beneath) and
    // `presetDisplay` last (on top).
    return {
        row ("ripples", c.ripples, { 97, 259, 183, 74 }, 12),
        row ("tail", c.tail, { 710, 105, 125, 106 }, 10),
        row ("wave", c.wave, { 528, 221, 63, 29 }, 7),
        row ("meters", c.meters, { 632, 343, 34, 55 }, 8),
        row ("mix", knob (0), { 356, 89, 102, 99 }, 5),
        row ("predelay", knob (1), { 467, 89, 104, 100 }, 6),
        row ("size", knob (2), { 598, 102, 106, 103 }, 8),
        row ("mod_rate", knob (3), { 350, 214, 87, 85 }, 5),
        row ("mod_depth", knob (4), { 433, 213, 91, 89 }, 6),
        row ("mod_shape", knob (5), { 535, 248, 47, 46 }, 7),
        row ("low_cut", knob (6), { 340, 327, 88, 87 }, 5),
        row ("damping", knob (7), { 420, 327, 89, 88 }, 6),
        row ("high_cut", knob (8), { 503, 328, 84, 84 }, 7),
        row ("duck", knob (9), { 681, 326, 90, 90 }, 9),
        row ("width", knob (10), { 766, 326, 90, 90 }, 10),
        row ("decayDial", c.decayDial, { 58, 110, 264, 257 }, 12),
        fixed ("powerButton", c.powerButton, { 775, 12, 43, 42 }),
        row ("modSwitch", c.modSwitch, { 441, 199, 18, 19 }, 5),
        fixed ("presetDisplay", c.presetDisplay, { 341, 19, 225, 28 }),
    };
}

TEST (ConsoleLayout, ChildrenBoundsAndSweepPlaces)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& console = fixture.console();

    // The console fills the editor at 900 by 460 from the origin and is not opaque.
    EXPECT_EQ (console.getBounds(), juce::Rectangle<int> (0, 0, 900, 460));
    EXPECT_FALSE (console.isOpaque());
    ASSERT_EQ (console.knobs.size(), 11u);

    const auto layout = expectedLayout (console);
    // A matching count keeps `getChildComponent (i)` in range for every row below.
    ASSERT_EQ (console.getNumChildComponents(), (int) layout.size());

    for (size_t i = 0; i < layout.size(); ++i)
    {
        const auto& row = layout[i];
        SCOPED_TRACE (row.widget);
        // The failure message numbers children from 1.
        EXPECT_EQ (console.getChildComponent ((int) i), row.component) << "child " << i + 1;
        EXPECT_EQ (row.component->getBounds(), row.bounds);
        EXPECT_TRUE (row.component->isVisible());

        // Only sweep widgets are checked against the console's shared `powerUp` and their own
        // stagger index.
        if (row.stagger >= 0)
        {
            EXPECT_EQ (row.powerUp, &console.powerUp);
            EXPECT_EQ (row.staggerIndex, row.stagger);
        }
    }

    // The knobs are bound to their parameters in table order.
    const char* const knobIds[] = { "mix", "predelay", "size", "mod_rate", "mod_depth", "mod_shape",
                                    "low_cut", "damping", "high_cut", "duck", "width" };
    for (size_t i = 0; i < 11; ++i)
    {
        EXPECT_STREQ (console.knobs[i]->spec->id, knobIds[i]);
        // Compares addresses, so each knob must hold the fixture's own parameter object, not an
        // equal copy.
        EXPECT_EQ (&console.knobs[i]->getParameter(), &fixture.parameter (knobIds[i]));
    }
    EXPECT_EQ (&console.decayDial.getParameter(), &fixture.parameter ("decay"));
    EXPECT_EQ (console.bypassParam, &fixture.parameter ("bypass"));
    EXPECT_EQ (console.modOnParam, &fixture.parameter ("mod_on"));
}

TEST (ConsoleLayout, TheSweepRepaintsTheKnobsFirstThenTheDisplaysAndTheSwitch)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& c = fixture.console();

    std::vector<juce::Component*> expected;
    for (auto& knob : c.knobs)
        expected.push_back (knob.get());
    // The expected repaint list is the knobs in table order, then the dial, the four displays and
    // the switch. It differs from the drawing order and leaves out the power button and preset
    // display.
    for (juce::Component* widget : std::initializer_list<juce::Component*> { &c.decayDial, &c.ripples, &c.tail, &c.wave,
                                                                              &c.meters, &c.modSwitch })
        expected.push_back (widget);

    EXPECT_EQ (c.litWidgets, expected);
}

// The displays let clicks through to what lies under them; the dial gets the clicks in the
// ripple area.
TEST (ConsoleLayout, ClicksInTheDisplaysReachWhatLiesUnder)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& c = fixture.console();

    // (190, 300) lies inside both the ripples box (x 97 to 280, y 259 to 333) and the dial box (x
    // 58 to 322, y 110 to 367).
    EXPECT_EQ (c.getComponentAt (190, 300), &c.decayDial);
    for (auto* display : std::initializer_list<juce::Component*> { &c.ripples, &c.tail, &c.wave, &c.meters })
    {
        bool clicks = true, childClicks = true;
        // The getter overwrites both flags; only the display's own flag is checked.
        display->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks);
    }
}

TEST (ConsoleLayout, MetersAreActiveExactlyWhileAnEditorExists)
{
    EditorFixture fixture;
    // With no editor, the meters are off.
    EXPECT_FALSE (fixture.processor->metersActive.load());

    // Destroyed before its first tick.
    fixture.openEditor();
    EXPECT_TRUE (fixture.processor->metersActive.load());
    fixture.closeEditor();
    EXPECT_FALSE (fixture.processor->metersActive.load());

    // Destroyed after ticking.
    fixture.openEditor();
    EXPECT_TRUE (fixture.processor->metersActive.load());
    // Three timer ticks show that activity holds while the editor runs, not only at construction.
    fixture.tick (3);
    EXPECT_TRUE (fixture.processor->metersActive.load());
    fixture.closeEditor();
    EXPECT_FALSE (fixture.processor->metersActive.load());
}

// Destruction clears metersActive before anything of the console is torn down.
TEST (ConsoleLayout, MetersGoInactiveBeforeTheConsoleIsTornDown)
{
    // Records `metersActive` each time a watched component's destructor announces its deletion.
    struct Watcher : juce::ComponentListener
    {
        explicit Watcher (QuorvelVerbProcessor& p) : processor (p) {}
        void componentBeingDeleted (juce::Component&) override { activeWhenRemoved.push_back (processor.metersActive.load()); }
        QuorvelVerbProcessor& processor;
        std::vector<bool> activeWhenRemoved;
    };

    EditorFixture fixture;
    fixture.openEditor();
    Watcher watcher (*fixture.processor);
    // The preset display is the last child added. Its deletion callback runs while the editor is
    // being destroyed, so `front()` is the first recorded state.
    fixture.console().presetDisplay.addComponentListener (&watcher);
    fixture.closeEditor();

    // Guards against the callback never firing, which would make `front()` invalid.
    ASSERT_FALSE (watcher.activeWhenRemoved.empty());
    EXPECT_FALSE (watcher.activeWhenRemoved.front());
}

TEST (ConsoleLayout, TheTimerRunsAtSixtyHertz)
{
    EditorFixture fixture;
    auto& editor = fixture.openEditor();
    EXPECT_TRUE (editor.isTimerRunning());
    // 16 ms is 1000 / 60 = 16.67 truncated.
    EXPECT_EQ (editor.getTimerInterval(), 16);
}
} // namespace
