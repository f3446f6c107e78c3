// The level meters: the tick's mapping of published peaks to bar heights with its one-unit
// threshold, and the bars as drawn.
#include "DisplayTestSupport.h"

#include "gui/console/ConsoleGeometry.h"
#include "gui/console/ConsoleMeters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace quorvel::testing;
using namespace quorvel::gui::console;

class MeterTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.openEditor(); }

    ConsoleMeters& meters() { return fixture.console().meters; }

    void publish (float inputL, float inputR, float outputL, float outputR)
    {
        auto& levels = fixture.processor->meterLevels;
        levels[0].store (inputL);
        levels[1].store (inputR);
        levels[2].store (outputL);
        levels[3].store (outputR);
    }

    EditorFixture fixture;
};

// Peaks on a 60 dB scale: 0 dB fills the bar, -60 dB and below leave it empty; each bar
// takes the louder channel.
TEST_F (MeterTest, PeaksMapToBarHeights)
{
    struct Case
    {
        float peak;
        float height;
    };

    const Case cases[] {
        { 1.0f, 1.0f }, { 0.5f, 0.89966f }, { 0.1f, 2.0f / 3.0f }, { 0.0316f, 0.49990f }, { 0.001f, 0.0f },
        { 0.0001f, 0.0f }, { 0.0f, 0.0f }, { -1.0f, 0.0f }, { 2.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        publish (0.0f, 0.0f, 0.0f, 0.0f);
        fixture.tick();
        publish (0.0f, c.peak, c.peak, 0.0f);
        fixture.tick();
        EXPECT_NEAR (meters().inputLevel, c.height, 1e-5f);
        EXPECT_NEAR (meters().outputLevel, c.height, 1e-5f);
        EXPECT_NEAR (ConsoleMeters::barHeightFor (c.peak), c.height, 1e-5f);
    }
}

// A bar moves on screen only by a whole unit of its 54.31-unit height; when one bar moves,
// both take their new values and the display repaints once.
TEST_F (MeterTest, OneUnitThreshold)
{
    auto& repaints = RepaintCounter::attachTo (meters());

    fixture.tick (10);
    EXPECT_EQ (repaints.take(), 0) << "silent at rest";

    publish (0.5f, 0.0f, 0.5f, 0.0f);
    fixture.tick();
    EXPECT_EQ (repaints.take(), 1);
    EXPECT_NEAR (meters().inputLevel, 0.89966f, 1e-5f);

    publish (0.505f, 0.0f, 0.505f, 0.0f);
    fixture.tick (3);
    EXPECT_EQ (repaints.take(), 0);
    EXPECT_NEAR (meters().inputLevel, 0.89966f, 1e-5f) << "0.90110 is less than a unit away";

    publish (0.505f, 0.0f, 1.0f, 0.0f);
    fixture.tick();
    EXPECT_EQ (repaints.take(), 1);
    EXPECT_NEAR (meters().inputLevel, 0.90110f, 1e-5f) << "taken along with the output bar";
    EXPECT_EQ (meters().outputLevel, 1.0f);

    publish (0.0f, 0.0f, 0.0f, 0.0f);
    fixture.tick();
    EXPECT_EQ (repaints.take(), 1);
    EXPECT_EQ (meters().inputLevel, 0.0f);
    EXPECT_EQ (meters().outputLevel, 0.0f);
}

// A bar lower than one unit is still drawn (from half a unit up), so silence empties it at
// once however small its last level was; a small fall that is not to silence changes nothing.
TEST_F (MeterTest, SilenceEmptiesABarSmallerThanAUnit)
{
    auto& repaints = RepaintCounter::attachTo (meters());
    const float belowOneUnit = std::pow (10.0f, (0.015f * 60.0f - 60.0f) / 20.0f); // bar height 0.015

    publish (belowOneUnit, 0.0f, belowOneUnit, 0.0f);
    fixture.tick();
    EXPECT_EQ (repaints.take(), 0) << "less than a unit from empty";

    publish (0.5f, 0.0f, belowOneUnit, 0.0f);
    fixture.tick();
    EXPECT_EQ (repaints.take(), 1);
    ASSERT_NEAR (meters().outputLevel, 0.015f, 1e-4f);
    ASSERT_GE (meters().outputLevel * kMeterHeight, 0.5f) << "drawn";

    publish (0.5f, 0.0f, belowOneUnit * 0.99f, 0.0f);
    fixture.tick();
    EXPECT_EQ (repaints.take(), 0);

    publish (0.5f, 0.0f, 0.0f, 0.0f);
    fixture.tick();
    EXPECT_EQ (repaints.take(), 1);
    EXPECT_EQ (meters().outputLevel, 0.0f);
    EXPECT_NEAR (meters().inputLevel, 0.89966f, 1e-5f);

    fixture.tick (5);
    EXPECT_EQ (repaints.take(), 0);
}

class MeterDrawing : public MeterTest
{
protected:
    static constexpr float scale = 4.0f;

    juce::Colour barPixel (const juce::Image& image, float left, float y)
    {
        return widgetPixelAt (image, meters(), left + 0.5f * kMeterBarWidth, y, scale);
    }

    static constexpr float bottom = kMeterTop + kMeterHeight;
};

// A full bar runs from the bottom line to the top of the bar area, its top in 0xFFFA903C,
// its bottom in the same colour at 0.85 brightness.
TEST_F (MeterDrawing, FullBarAndItsGradient)
{
    EXPECT_EQ (juce::Colour (0xFFFA903C).withMultipliedBrightness (0.85f).getARGB(), 0xFFD57A33u);

    meters().inputLevel = 1.0f;
    meters().outputLevel = 1.0f;
    const auto image = renderAlone (meters(), scale);

    for (const float left : { kMeterInputLeft, kMeterOutputLeft })
    {
        SCOPED_TRACE (left);
        // The renderer's gradient table reaches the end colour only at the very end, so the
        // first whole pixel row below the top may sit one step short of it.
        const auto top = barPixel (image, left, kMeterTop + 1.5f / scale);
        EXPECT_EQ (top.getAlpha(), 255);
        EXPECT_NEAR (top.getRed(), 0xFA, 1) << "top";
        EXPECT_NEAR (top.getGreen(), 0x90, 1) << "top";
        EXPECT_NEAR (top.getBlue(), 0x3C, 1) << "top";
        EXPECT_EQ (barPixel (image, left, bottom - 1.5f / scale).getARGB(), 0xFFD57A33u) << "bottom";
        EXPECT_EQ (barPixel (image, left, bottom + 1.5f / scale).getAlpha(), 0) << "below";
        EXPECT_EQ (widgetPixelAt (image, meters(), left - 0.3f, 370.0f, scale).getAlpha(), 0) << "left of it";
        EXPECT_EQ (widgetPixelAt (image, meters(), left + kMeterBarWidth + 0.3f, 370.0f, scale).getAlpha(), 0)
            << "right of it";
    }
}

// The gradient spans the whole area, so a low bar shows only its darker lower part.
TEST_F (MeterDrawing, LowBarShowsTheLowerGradient)
{
    meters().inputLevel = 0.2f;
    const auto image = renderAlone (meters(), scale);
    const float top = bottom - 0.2f * kMeterHeight;

    const auto nearTop = barPixel (image, kMeterInputLeft, top + 1.5f / scale);
    EXPECT_EQ (nearTop.getAlpha(), 255);
    EXPECT_LT (nearTop.getRed(), 0xDE);
    EXPECT_EQ (barPixel (image, kMeterInputLeft, top - 1.5f / scale).getAlpha(), 0);
}

// Each bar draws its own level; one below half a unit of height is not drawn.
TEST_F (MeterDrawing, BarsAreIndependentAndTinyOnesAreNotDrawn)
{
    struct Case
    {
        float input, output;
        bool inputDrawn, outputDrawn;
    };

    const float smallest = 0.5f / kMeterHeight;
    const Case cases[] {
        { 0.0f, 0.7f, false, true },
        { 0.7f, 0.0f, true, false },
        { smallest * 0.99f, smallest * 1.02f, false, true },
        { 0.0f, 0.0f, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.input) + " / " + juce::String (c.output));
        meters().inputLevel = c.input;
        meters().outputLevel = c.output;
        const auto image = renderAlone (meters(), scale);
        EXPECT_EQ (barPixel (image, kMeterInputLeft, bottom - 0.5f / scale).getAlpha() == 255, c.inputDrawn);
        EXPECT_EQ (barPixel (image, kMeterOutputLeft, bottom - 0.5f / scale).getAlpha() == 255, c.outputDrawn);
    }
}

// Dark, no bar is drawn whatever the levels; the tick still follows them.
TEST (MeterPower, NothingDrawnWhilePoweredOff)
{
    EditorFixture fixture;
    fixture.setNormalised ("bypass", 1.0f);
    fixture.openEditor();
    for (auto& level : fixture.processor->meterLevels)
        level.store (1.0f);
    fixture.tick();

    auto& meters = fixture.console().meters;
    EXPECT_EQ (meters.inputLevel, 1.0f);
    EXPECT_TRUE (isTransparent (renderAlone (meters, 2.0f)));

    fixture.setNormalised ("bypass", 0.0f);
    fixture.tick (55);
    EXPECT_FALSE (isTransparent (renderAlone (meters, 2.0f)));
}
} // namespace
