// The editor's 60 Hz tick: the power-up sweep and fade, the program follow-up, the
// modulation dimming and the ducking gauge, each repainting only what changed.
#include "ConsoleWidgetTestSupport.h"

#include "gui/console/PowerUp.h"

#include <gtest/gtest.h>

namespace
{
using namespace quorvel;
using namespace quorvel::testing;
using gui::console::PowerUpState;
using gui::console::powerUpFactor;
using Repaints = std::map<std::string, int>;

// Each test gets a fresh EditorFixture; open() must run before knob() or the counters are used,
// since both reach the console that openEditor builds.
class EditorTick : public ::testing::Test
{
protected:
    ConsoleContent& open()
    {
        fixture.openEditor();
        // The counters are attached only after the editor is built, so they start from the opened
        // state and see only what the test causes.
        counters.attachToConsole (fixture.console());
        return fixture.console();
    }

    // Every widget of the sweep repainted exactly once, and nothing else.
    Repaints sweepRepaints() const
    {
        // Children 1 to 19 minus 17 and 19 gives 17 entries, each expected once per tick while a
        // sweep or fade is moving.
        Repaints expected;
        for (int child = 1; child <= 19; ++child)
            if (child != 17 && child != 19) // the power button and the program selector
                expected["child " + std::to_string (child)] = 1;
        return expected;
    }

    gui::console::ConsoleKnob& knob (const char* id) { return *fixture.console().findKnob (id); }

    EditorFixture fixture;
    RepaintCounters counters;
};

TEST_F (EditorTick, PowerOnFromDarkSweepsFor55Ticks)
{
    // With bypass at 1 the editor opens dark: unpowered, level 0 and the clock at 0.
    fixture.setNormalised ("bypass", 1.0f);
    auto& console = open();
    EXPECT_FALSE (console.powerUp.powered);
    EXPECT_EQ (console.powerUp.level, 0.0f);
    EXPECT_EQ (console.powerUp.elapsed, 0.0f);

    fixture.setNormalised ("bypass", 0.0f);
    // Drains the repaints caused by the bypass change itself, so each count below belongs to a
    // single tick.
    counters.takeAll();

    for (int tick = 1; tick <= 60; ++tick)
    {
        SCOPED_TRACE ("tick " + std::to_string (tick));
        fixture.tick();
        EXPECT_TRUE (console.powerUp.powered);

        if (tick < 9)
            EXPECT_LT (console.powerUp.level, 1.0f);
        else
            EXPECT_EQ (console.powerUp.level, 1.0f); // nine steps of 1/9 land exactly on 1

        // At 1/60 s per tick, tick 54 reaches 0.9 and tick 55 would pass 0.91, so the clock is
        // held at 0.91 from tick 55 on.
        if (tick < 55)
            EXPECT_LT (console.powerUp.elapsed, 0.91f);
        else
            EXPECT_EQ (console.powerUp.elapsed, 0.91f);

        // Widgets keep repainting after the level reaches 1 at tick 9, because the staggered sweep
        // is still running until the clock stops.
        EXPECT_EQ (counters.takeAll(), tick <= 55 ? sweepRepaints() : Repaints {});
    }
}

TEST_F (EditorTick, PowerOffFadesEverythingInTenTicks)
{
    auto& console = open();
    // Opening while powered skips the sweep: full level, with the clock already at its end.
    EXPECT_EQ (console.powerUp.level, 1.0f);
    EXPECT_EQ (console.powerUp.elapsed, 0.91f);

    fixture.setNormalised ("bypass", 1.0f);
    counters.takeAll();

    for (int tick = 1; tick <= 15; ++tick)
    {
        SCOPED_TRACE ("tick " + std::to_string (tick));
        fixture.tick();
        EXPECT_FALSE (console.powerUp.powered);

        if (tick < 10)
            EXPECT_EQ (console.powerUp.elapsed, 0.91f); // the clock stands still while fading

        if (tick == 9)
        {
            // At tick 9 the level is tiny but not zero, and every stagger's factor is already at
            // or under 0.002, where drawWithBrightness draws nothing.
            EXPECT_NEAR (console.powerUp.level, 4.47e-8, 0.01e-8);
            for (int stagger = 0; stagger <= 12; ++stagger)
                EXPECT_LE (powerUpFactor (&console.powerUp, stagger), 0.002f);
        }

        // From tick 10 the level is exactly 0 and the clock is back at 0, the dark state the first
        // test starts its sweep from.
        if (tick >= 10)
        {
            EXPECT_EQ (console.powerUp.level, 0.0f);
            EXPECT_EQ (console.powerUp.elapsed, 0.0f);
        }

        EXPECT_EQ (counters.takeAll(), tick <= 10 ? sweepRepaints() : Repaints {});
    }
}

TEST_F (EditorTick, PowerBackOnDuringTheFadeBrightensWithoutASweep)
{
    auto& console = open();
    fixture.setNormalised ("bypass", 1.0f);
    // Five fade ticks leave the level at 4/9.
    fixture.tick (5);
    EXPECT_NEAR (console.powerUp.level, 0.4444444f, 1e-6f);

    fixture.setNormalised ("bypass", 0.0f);
    counters.takeAll();

    for (int tick = 1; tick <= 8; ++tick)
    {
        SCOPED_TRACE ("tick " + std::to_string (tick));
        fixture.tick();
        // The fade never finished, so the clock was never reset and no widget sweeps again.
        EXPECT_EQ (console.powerUp.elapsed, 0.91f);
        // Every widget is past its sweep: brightness is the level alone, and the arcs
        // show their whole value.
        for (const int stagger : { 5, 12 })
        {
            EXPECT_FLOAT_EQ (powerUpFactor (&console.powerUp, stagger), console.powerUp.level);
            EXPECT_FLOAT_EQ (gui::console::easedValue (0.7f, &console.powerUp, stagger), 0.7f);
        }

        // The level climbs 1/9 per tick from 4/9, so tick 5 lands on 4/9 + 5/9 = 1, and repainting
        // stops after it.
        if (tick >= 5)
            EXPECT_EQ (console.powerUp.level, 1.0f);
        else
            EXPECT_NEAR (console.powerUp.level, 0.4444444f + (float) tick / 9.0f, 1e-6f);

        EXPECT_EQ (counters.takeAll(), tick <= 5 ? sweepRepaints() : Repaints {});
    }
}

TEST_F (EditorTick, ModulationOffDimsTheModulationSectionInTwelveTicks)
{
    auto& console = open();
    ASSERT_EQ (console.modAlpha, 1.0f);

    const Repaints modulationSection {
        { "child 3", 1 }, // wave
        { "child 8", 1 }, // mod_rate
        { "child 9", 1 }, // mod_depth
        { "child 10", 1 }, // mod_shape
    };

    fixture.setNormalised ("mod_on", 0.0f);
    // The switch repaints at once on the parameter change, before any tick, so the ticks below
    // count only the dimming.
    EXPECT_EQ (counters.take (console.modSwitch), 1); // the switch's own attachment
    counters.takeAll();

    std::vector<float> seen;
    for (int tick = 1; tick <= 14; ++tick)
    {
        SCOPED_TRACE ("tick " + std::to_string (tick));
        fixture.tick();
        seen.push_back (console.modAlpha);
        EXPECT_EQ (counters.takeAll(), tick <= 12 ? modulationSection : Repaints {});

        for (const auto* id : { "mod_rate", "mod_depth", "mod_shape" })
            EXPECT_EQ (knob (id).alpha, console.modAlpha) << id;
        EXPECT_EQ (console.wave.alpha, console.modAlpha);
    }

    // Each tick moves 0.7/12 ≈ 0.0583 toward 0.3: tick 1 gives 0.9417, tick 11 gives 1 − 11 ×
    // 0.0583 = 0.3583, and tick 12 lands exactly on 0.3.
    EXPECT_FLOAT_EQ (seen[0], 0.94166666f);
    EXPECT_FLOAT_EQ (seen[1], 0.8833333f);
    EXPECT_FLOAT_EQ (seen[10], 0.35833329f);
    EXPECT_EQ (seen[11], 0.3f);
    EXPECT_EQ (seen[13], 0.3f);
    for (size_t i = 1; i < 12; ++i)
        EXPECT_LT (seen[i], seen[i - 1]);

    // The other knobs keep full brightness.
    for (const auto* id : { "mix", "predelay", "size", "low_cut", "damping", "high_cut", "duck", "width" })
        EXPECT_EQ (knob (id).alpha, 1.0f) << id;

    // And back on: twelve ticks again, ending exactly at full brightness.
    fixture.setNormalised ("mod_on", 1.0f);
    counters.takeAll();
    for (int tick = 1; tick <= 14; ++tick)
    {
        SCOPED_TRACE ("on, tick " + std::to_string (tick));
        fixture.tick();
        EXPECT_EQ (counters.takeAll(), tick <= 12 ? modulationSection : Repaints {});
        // Below full for ticks 1 to 11 and exactly 1 at tick 12.
        if (tick < 12)
            EXPECT_LT (console.modAlpha, 1.0f);
    }
    EXPECT_EQ (console.modAlpha, 1.0f);
    for (const auto* id : { "mod_rate", "mod_depth", "mod_shape" })
        EXPECT_EQ (knob (id).alpha, 1.0f) << id;
    EXPECT_EQ (console.wave.alpha, 1.0f);
}

TEST_F (EditorTick, AModulationChangeMidwayTurnsBackFromWhereItIs)
{
    auto& console = open();
    fixture.setNormalised ("mod_on", 0.0f);
    fixture.tick (4);
    const float reached = console.modAlpha;
    // Four falling steps from 1 reach about 0.767.
    EXPECT_NEAR (reached, 1.0f - 4 * 0.058333334f, 1e-6f);

    fixture.setNormalised ("mod_on", 1.0f);
    fixture.tick();
    // The reversal takes effect on the very next tick and starts from the value reached, not from
    // either end.
    EXPECT_NEAR (console.modAlpha, reached + 0.058333334f, 1e-6f);
    fixture.tick (3);
    // Three more rising steps make four, undoing the four falling ones and landing exactly on 1.
    EXPECT_EQ (console.modAlpha, 1.0f);
}

// The brightness handed on: only visible changes, except the last step to full, limited to 0 ... 1.
TEST_F (EditorTick, ModulationBrightnessIsHandedOnInVisibleSteps)
{
    auto& console = open();
    struct Row
    {
        float before, modAlpha, after;
        int repaints;
    };
    // An alpha is replaced only when it moves by at least 0.005: a move from 0.5 to 0.503 or 0.497
    // is ignored, while 0.505 is taken. A target of exactly 1 is always taken, and targets outside
    // 0 to 1 are limited before the comparison.
    const Row rows[] = {
        { 0.5f, 0.503f, 0.5f, 0 },
        { 0.5f, 0.497f, 0.5f, 0 },
        { 0.5f, 0.505f, 0.505f, 1 },
        { 0.998f, 1.0f, 1.0f, 1 },   // the step to exactly 1 always shows
        { 0.998f, 0.999f, 0.998f, 0 },
        { 0.3f, 1.5f, 1.0f, 1 },
        { 0.5f, -1.0f, 0.0f, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::to_string (row.before) + " -> " + std::to_string (row.modAlpha));
        for (const auto* id : { "mod_rate", "mod_depth", "mod_shape" })
            knob (id).alpha = row.before;
        console.wave.alpha = row.before;
        counters.takeAll();

        console.modAlpha = row.modAlpha;
        // Called directly, outside any tick, so the repaints counted below come from this call
        // alone.
        console.applyModulationAlpha();

        for (const auto* id : { "mod_rate", "mod_depth", "mod_shape" })
        {
            EXPECT_EQ (knob (id).alpha, row.after) << id;
            EXPECT_EQ (counters.take (knob (id)), row.repaints) << id;
        }
        EXPECT_EQ (console.wave.alpha, row.after);
        EXPECT_EQ (counters.take (console.wave), row.repaints);
        // With the section's counts already taken, nothing remains: no other widget was repainted.
        EXPECT_EQ (counters.takeAll(), Repaints {});
        EXPECT_EQ (knob ("mix").alpha, 1.0f);
    }
}

TEST_F (EditorTick, AnEditorOpenedWithModulationOffIsDimmedFromTheStart)
{
    fixture.setNormalised ("mod_on", 0.0f);
    auto& console = open();
    // Opening with modulation off sets 0.3 at once, with no dimming fade.
    EXPECT_EQ (console.modAlpha, 0.3f);
    for (const auto* id : { "mod_rate", "mod_depth", "mod_shape" })
        EXPECT_EQ (knob (id).alpha, 0.3f) << id;
    EXPECT_EQ (console.wave.alpha, 0.3f);

    fixture.tick (3);
    // Already at their targets, the ticks change nothing and repaint nothing.
    EXPECT_EQ (counters.takeAll(), (Repaints {}));
}

TEST_F (EditorTick, TheDuckingGaugeFollowsTheReductionInVisibleSteps)
{
    open();
    auto& duck = knob ("duck");

    struct Row
    {
        float reductionDb;
        float fill;
        int repaints;
    };
    // The fill is the reduction over 24 dB, limited to 0 to 1, and it is handed on only on a move
    // of at least 0.01 or on reaching 0. For example, 12.1 dB gives about 0.504, too close to 0.5
    // to show, and 0.1 dB would give 0.0042, a fall under 0.01 from 0.0083.
    const Row rows[] = {
        { 12.0f, 0.5f, 1 },
        { 12.1f, 0.5f, 0 },        // less than 0.01 of the gauge
        { 30.0f, 1.0f, 1 },        // limited to a full gauge
        { 24.0f, 1.0f, 0 },
        { 0.2f, 0.2f / 24.0f, 1 },
        { 0.1f, 0.2f / 24.0f, 0 }, // a small fall shows nothing
        { 0.0f, 0.0f, 1 },         // however small the last level, the gauge empties
        { 0.0f, 0.0f, 0 },
        { -3.0f, 0.0f, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("reduction " + std::to_string (row.reductionDb) + " dB");
        // The next tick reads the reduction from this processor field.
        fixture.processor->duckReductionDb = row.reductionDb;
        fixture.tick();
        EXPECT_FLOAT_EQ (duck.duckFill, row.fill);
        const auto repainted = counters.takeAll();
        EXPECT_EQ (counters.take (duck), 0);
        if (row.repaints == 0)
            EXPECT_TRUE (repainted.empty());
        else
            EXPECT_EQ (repainted, (Repaints { { "child 14", 1 } }));
    }
}

TEST_F (EditorTick, AProgramChangedByALoadedStateShowsWithinOneTick)
{
    // A second processor set to program 3 supplies the saved state; only its bytes outlive the
    // scope.
    juce::MemoryBlock saved;
    {
        QuorvelVerbProcessor other;
        other.setCurrentProgram (3);
        other.getStateInformation (saved);
    }

    auto& console = open();
    ASSERT_EQ (console.presetDisplay.shownProgram, 0);
    // Loading the state changes the program without any call on the editor, so the tick must
    // notice the change itself.
    fixture.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_EQ (fixture.processor->getCurrentProgram(), 3);
    counters.takeAll();

    fixture.tick();
    EXPECT_EQ (console.presetDisplay.shownProgram, 3);
    // The program selector, child 19, repaints once for the change.
    EXPECT_EQ (counters.takeAll()["child 19"], 1);

    fixture.tick();
    EXPECT_EQ (counters.takeAll(), (Repaints {}));
}

// With nothing changing, a tick repaints nothing at all, lit or dark.
TEST_F (EditorTick, AtRestATickRepaintsNothing)
{
    // Checks a powered editor with modulation off and a dark one with modulation on, each already
    // at rest when it opens.
    for (const float bypass : { 0.0f, 1.0f })
    {
        SCOPED_TRACE ("bypass " + std::to_string (bypass));
        EditorFixture rest;
        rest.setNormalised ("bypass", bypass);
        rest.setNormalised ("mod_on", bypass); // modulation off in the lit case
        rest.openEditor();
        RepaintCounters all;
        all.attachToConsole (rest.console());
        // The editor itself is counted too, so a repaint of the whole window would also fail.
        all.attach ("editor", *rest.editor);

        // 120 ticks run well past the 55 a sweep takes.
        for (int tick = 1; tick <= 120; ++tick)
        {
            rest.tick();
            EXPECT_EQ (all.takeAll(), (Repaints {})) << "tick " << tick;
        }
    }
}

TEST (PowerUpFactor, BrightnessAndEasingDuringTheSweep)
{
    // With no state, the factor is 1 and values pass through unchanged.
    EXPECT_EQ (powerUpFactor (nullptr, 5), 1.0f);
    EXPECT_EQ (gui::console::easedValue (0.6f, nullptr, 5), 0.6f);

    PowerUpState state { true, 1.0f, 0.25f };
    // Stagger 5 starts at 0.15 s and its sweep lasts 0.55 s (0.22 s is 0.4 of it), so at 0.25 s it
    // is 0.1 / 0.55 = 0.1818 through; full brightness comes at 0.4, giving 0.1818 / 0.4 = 0.4545.
    EXPECT_NEAR (gui::console::sweepProgress (&state, 5), 0.1818182f, 1e-6f);
    EXPECT_NEAR (powerUpFactor (&state, 5), 0.4545455f, 1e-6f);
    EXPECT_NEAR (gui::console::easedValue (1.0f, &state, 5), 0.4523, 1e-4);
    EXPECT_NEAR (gui::console::easedValue (0.5f, &state, 5), 0.5 * 0.4523, 1e-4);

    state.level = 0.5f;
    // The level scales the factor: 0.5 × 0.4545 = 0.2273.
    EXPECT_NEAR (powerUpFactor (&state, 5), 0.2272727f, 1e-6f);

    // Not started yet: dark and empty; past 0.4 of its sweep: full brightness.
    EXPECT_EQ (powerUpFactor (&state, 12), 0.0f);
    EXPECT_EQ (gui::console::easedValue (1.0f, &state, 12), 0.0f);
    // With the clock at its end, every stagger from 0 to 12 is past its sweep.
    state = { true, 1.0f, 0.91f };
    for (int stagger = 0; stagger <= 12; ++stagger)
    {
        EXPECT_EQ (powerUpFactor (&state, stagger), 1.0f) << stagger;
        EXPECT_FLOAT_EQ (gui::console::easedValue (0.8f, &state, stagger), 0.8f) << stagger;
    }
    state.elapsed = 0.15f + 0.22f; // stagger 5 starts at 0.15 s, full 0.22 s later
    EXPECT_FLOAT_EQ (powerUpFactor (&state, 5), 1.0f);
    state.elapsed = 0.15f + 0.11f;
    // Half of the 0.22 s ramp gives half brightness.
    EXPECT_NEAR (powerUpFactor (&state, 5), 0.5f, 1e-5f);
}

// Under a brightness factor: nothing at or below 0.002, direct at or above 0.998, a layer
// of that opacity between.
TEST (PowerUpFactor, DrawingUnderABrightnessFactor)
{
    struct Row
    {
        float factor;
        bool drawn;
        int alpha;
    };
    // Opacity is the factor times 255, rounded: 0.01 gives 2.55 → 3, 0.5 gives 127.5 → 128 and
    // 0.997 gives 254.2 → 254.
    const Row rows[] = {
        { 0.0f, false, 0 }, { 0.002f, false, 0 }, { 0.01f, true, 3 }, { 0.5f, true, 128 },
        { 0.997f, true, 254 }, { 0.998f, true, 255 }, { 1.0f, true, 255 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.factor);
        // Starts clear, so a pass that draws nothing leaves alpha 0.
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        bool called = false;
        gui::console::drawWithBrightness (g, row.factor, [&]
                                          {
                                              called = true;
                                              g.setColour (juce::Colours::white);
                                              g.fillRect (0, 0, 8, 8);
                                          });
        EXPECT_EQ (called, row.drawn);
        // Sampled at the centre of the filled image, allowing one step of rounding.
        EXPECT_NEAR (image.getPixelAt (4, 4).getAlpha(), row.alpha, 1);
    }
}
} // namespace
