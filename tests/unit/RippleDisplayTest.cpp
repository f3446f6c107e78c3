// The ripple display driven by the editor's tick: ring life, births, brightness, the ring
// store's bound, its repaints and what it draws.
#include "DisplayTestSupport.h"

#include "gui/console/ConsoleFace.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using namespace quorvel::testing;
using quorvel::gui::console::ConsoleRipples;

// An open editor whose ripple display the tick drives.
struct RippleConsole
{
    RippleConsole() { fixture.openEditor(); }

    ConsoleRipples& ripples() { return fixture.console().ripples; }

    void setWet (float peak) { fixture.processor->wetPeak.store (peak); }

    EditorFixture fixture;
};

class RippleTest : public ::testing::Test, protected RippleConsole
{
};

// One ring, born at full level, then silence: the ticks after its birth until it is gone.
TEST_F (RippleTest, RingLivesAsLongAsTheDecayAllows)
{
    struct Case
    {
        float decayNormalised;
        int droppedOnTick;
    };

    for (const auto& c : { Case { 0.0f, 49 }, Case { 1.0f, 360 } })
    {
        SCOPED_TRACE (c.decayNormalised);
        RippleConsole console;
        auto& display = console.ripples();
        console.fixture.setNormalised ("decay", c.decayNormalised);

        console.setWet (1.0f);
        console.fixture.tick();
        ASSERT_EQ (display.getRingCount(), 1);
        console.setWet (0.0f);

        console.fixture.tick (c.droppedOnTick - 1);
        EXPECT_EQ (display.getRingCount(), 1);
        EXPECT_GT (display.getShape (0).alpha, 0.0f);
        console.fixture.tick();
        EXPECT_EQ (display.getRingCount(), 0);
    }
}

// With a steady wet level a new ring starts once the newest has spread by the spacing
// that size sets; every ring carries the level's brightness.
TEST_F (RippleTest, BirthsFollowSizeAtASteadyLevel)
{
    struct Case
    {
        float sizeNormalised;
        int ticksBetweenBirths;
    };

    const float expectedAmplitude = (20.0f * std::log10 (0.5f) + 60.0f) / 60.0f;

    for (const auto& c : { Case { 0.0f, 23 }, Case { 1.0f, 53 } })
    {
        SCOPED_TRACE (c.sizeNormalised);
        RippleConsole console;
        auto& display = console.ripples();
        console.fixture.setNormalised ("size", c.sizeNormalised);
        console.fixture.setNormalised ("decay", 1.0f);
        console.setWet (0.5f);

        std::vector<int> births;
        for (int tick = 1; tick <= 300; ++tick)
        {
            const int before = display.getRingCount();
            console.fixture.tick();
            if (display.getRingCount() > before)
            {
                births.push_back (tick);
                EXPECT_EQ (display.getRing (display.getRingCount() - 1).age, 0.0f);
            }
        }

        ASSERT_GE (births.size(), 5u);
        EXPECT_EQ (births.front(), 1);
        for (size_t i = 1; i < births.size(); ++i)
            EXPECT_EQ (births[i] - births[i - 1], c.ticksBetweenBirths) << "birth " << i;

        for (int i = 0; i < display.getRingCount(); ++i)
            EXPECT_FLOAT_EQ (display.getRing (i).amplitude, expectedAmplitude);
    }
}

// The densest rings the parameters allow (longest life, smallest spacing) never pass 16.
TEST_F (RippleTest, LongestLifeAndClosestSpacingKeepSixteenRings)
{
    fixture.setNormalised ("decay", 1.0f);
    fixture.setNormalised ("size", 0.0f);
    setWet (1.0f);

    int most = 0;
    for (int tick = 0; tick < 1000; ++tick)
    {
        fixture.tick();
        most = std::max (most, ripples().getRingCount());
    }
    EXPECT_EQ (most, 16);
}

// A decay that is not a number gives rings that never die; the store still holds 24 and
// starts no 25th.
TEST_F (RippleTest, RingStoreHoldsAtMostTwentyFour)
{
    fixture.setNormalised ("size", 0.0f);
    fixture.setNormalised ("decay", std::numeric_limits<float>::quiet_NaN());
    setWet (1.0f);

    int most = 0;
    for (int tick = 0; tick < 30 * 23; ++tick)
    {
        fixture.tick();
        most = std::max (most, ripples().getRingCount());
    }
    EXPECT_EQ (most, ConsoleRipples::kMaxRings);
    EXPECT_EQ (ripples().getRingCount(), 24);
    EXPECT_GT (ripples().getRing (23).age, 0.0f);
}

// A ring's brightness is fixed at birth by the wet level on a 60 dB scale.
TEST_F (RippleTest, AmplitudeFollowsTheWetLevelInDecibels)
{
    struct Case
    {
        float wetPeak;
        float amplitude;   // < 0: no ring
    };

    const Case cases[] {
        { 1.0f, 1.0f },
        { 2.0f, 1.0f },
        { 0.0316f, 0.49990f },  // -30 dB
        { 0.001f, -1.0f },      // -60 dB
        { 0.0005f, -1.0f },
        { 0.0f, -1.0f },
        { -0.5f, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wetPeak);
        RippleConsole console;
        auto& display = console.ripples();
        console.setWet (c.wetPeak);
        console.fixture.tick();

        if (c.amplitude < 0.0f)
        {
            EXPECT_EQ (display.getRingCount(), 0);
            continue;
        }
        ASSERT_EQ (display.getRingCount(), 1);
        EXPECT_NEAR (display.getRing (0).amplitude, c.amplitude, 1e-5f);
        EXPECT_EQ (display.getShape (0).alpha, display.getRing (0).amplitude);
        EXPECT_EQ (display.getShape (0).radius, 0.0f);
    }
}

// The display repaints on every tick while a ring is visible, exactly once more after the
// last ring is gone, and never at rest.
TEST_F (RippleTest, RepaintsWhileVisibleThenOnceToClear)
{
    auto& repaints = RepaintCounter::attachTo (ripples());
    fixture.setNormalised ("decay", 0.0f);

    fixture.tick (100);
    EXPECT_EQ (repaints.take(), 0) << "at rest";

    setWet (1.0f);
    fixture.tick();
    EXPECT_EQ (repaints.take(), 1) << "birth";
    setWet (0.0f);

    for (int tick = 1; tick <= 48; ++tick)
    {
        fixture.tick();
        ASSERT_EQ (repaints.take(), 1) << "tick " << tick;
    }

    fixture.tick();
    ASSERT_EQ (ripples().getRingCount(), 0);
    EXPECT_EQ (repaints.take(), 1) << "the clearing repaint";

    fixture.tick (200);
    EXPECT_EQ (repaints.take(), 0) << "after clearing";
}

// While the console is dark the rings are born, age and die as usual, but the display asks for
// no repaint; when the light returns it is repainted, and again on each tick while rings show.
TEST_F (RippleTest, NoRepaintWhileDarkUntilTheLightReturns)
{
    struct Case
    {
        const char* what;
        float decayNormalised;
        int wetTicks, silentTicks;   // while dark
        bool ringsWhenLightReturns;
    };
    const Case cases[] {
        { "rings still alive", 1.0f, 120, 0, true },
        { "rings born and gone", 0.0f, 60, 100, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RippleConsole console;
        auto& fixture = console.fixture;
        fixture.setNormalised ("decay", c.decayNormalised);
        fixture.setNormalised ("bypass", 1.0f);
        fixture.tick (10);
        ASSERT_EQ (fixture.console().powerUp.level, 0.0f) << "dark";

        auto& repaints = RepaintCounter::attachTo (console.ripples());
        console.setWet (1.0f);
        fixture.tick (c.wetTicks);
        EXPECT_GE (console.ripples().getRingCount(), 1) << "rings are born while dark";
        console.setWet (0.0f);
        fixture.tick (c.silentTicks);
        EXPECT_EQ (console.ripples().getRingCount() > 0, c.ringsWhenLightReturns);
        EXPECT_EQ (repaints.take(), 0) << "while dark";

        fixture.setNormalised ("bypass", 0.0f);
        fixture.tick();
        EXPECT_GE (repaints.take(), 1) << "the light returns";
        fixture.tick();
        EXPECT_GE (repaints.take(), 1) << "the sweep goes on";
    }
}

// The display is opaque: under its rings it draws the console's face. That face alone, at
// `scale`, as the widget's own picture would be without rings.
juce::Image faceUnder (const juce::Component& display, float scale)
{
    juce::Image face (juce::Image::ARGB, juce::roundToInt ((float) display.getWidth() * scale),
                      juce::roundToInt ((float) display.getHeight() * scale), true);
    juce::Graphics g (face);
    g.addTransform (juce::AffineTransform::scale (scale));
    quorvel::gui::console::drawConsoleFace (g, display.getPosition().toFloat());
    return face;
}

// Rings are born and age while the console is dark, but nothing of them is drawn: the display
// shows the console's face alone.
TEST (RippleDrawing, NothingDrawnWhilePoweredOffThoughRingsAreBorn)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        EditorFixture fixture;
        fixture.setNormalised ("bypass", 1.0f);
        fixture.openEditor();
        auto& display = fixture.console().ripples;
        const auto rest = renderAlone (display, scale);

        fixture.processor->wetPeak.store (1.0f);
        fixture.tick (40);
        ASSERT_GE (display.getRingCount(), 2);

        const auto face = faceUnder (display, scale);
        EXPECT_TRUE (sameImage (renderAlone (display, scale), face));
        EXPECT_TRUE (sameImage (rest, face));
    }
}

// Powered, the rings and the centre spot light the ripple window and nothing outside its
// clip path: outside it the display shows the console's face alone.
TEST (RippleDrawing, RingsAreDrawnInsideTheClip)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& display = fixture.console().ripples;
    fixture.setNormalised ("decay", 1.0f);
    fixture.processor->wetPeak.store (1.0f);
    fixture.tick (120);
    ASSERT_GE (display.getRingCount(), 3);

    constexpr float scale = 2.0f;
    const auto image = renderAlone (display, scale);
    const auto face = faceUnder (display, scale);
    const auto spot = widgetPixelAt (image, display, 188.787f, 296.659f, scale);
    EXPECT_GT (spot.getGreen(), 200) << "the spot's centre is nearly white";
    EXPECT_GT (spot.getRed(), 200);

    const auto clip = quorvel::gui::console::makeRippleClip (display.getPosition().toFloat());
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt (x, y) == face.getPixelAt (x, y))
                continue;
            ++lit;
            const juce::Point<float> centre (((float) x + 0.5f) / scale, ((float) y + 0.5f) / scale);
            juce::Point<float> nearest;
            clip.getNearestPoint (centre, nearest);
            EXPECT_TRUE (clip.contains (centre) || centre.getDistanceFrom (nearest) <= 1.0f)
                << "lit pixel outside the clip at " << x << ", " << y;
        }
    EXPECT_GT (lit, 500);
}
} // namespace
