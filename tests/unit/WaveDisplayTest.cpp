// The modulation wave display: cycles, height and bend of the wave, the shape marker, and
// its dimming with the modulation switch and the power-up level.
#include "DisplayTestSupport.h"

#include "gui/console/ConsoleGeometry.h"
#include "gui/console/ConsoleWave.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace quorvel::testing;
using namespace quorvel::gui::console;

std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
    return points;
}

class WaveTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture.openEditor(); }

    ConsoleWave& wave() { return fixture.console().wave; }

    // The wave's value at each point, -1 ... 1 (up positive), at depth 1.
    std::vector<float> samples()
    {
        std::vector<float> values;
        for (const auto& p : pointsOf (wave().makeWavePath ({})))
            values.push_back ((kWaveCentreY - p.y) / kWaveHalfHeight);
        return values;
    }

    EditorFixture fixture;
};

// The rate sets the cycles shown: 1.05 at 0.05 Hz, rate + 1 in between, 4 from 3 Hz up.
// Counted as crossings of the centre line inside the plot and the place of the first
// upward crossing, one cycle in.
TEST_F (WaveTest, CyclesFollowTheRate)
{
    struct Case
    {
        float rateHz;
        int crossings;
        float cycles;
    };

    const Case cases[] {
        { 0.05f, 2, 1.05f }, { 0.5f, 2, 1.5f }, { 1.0f, 3, 2.0f }, { 2.0f, 5, 3.0f },
        { 3.0f, 7, 4.0f }, { 4.0f, 7, 4.0f }, { 5.0f, 7, 4.0f },
    };

    fixture.setNormalised ("mod_depth", 1.0f);
    fixture.setNormalised ("mod_shape", 0.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rateHz);
        fixture.setInUnits ("mod_rate", c.rateHz);
        const auto s = samples();
        ASSERT_EQ (s.size(), 161u);
        EXPECT_NEAR (s[0], 0.0f, 1e-6f) << "starts on the centre line";
        EXPECT_GT (s[1], 0.0f) << "and rises first";

        int crossings = 0;
        float lastSign = 0.0f;
        float firstUpward = -1.0f;
        for (size_t i = 1; i < s.size(); ++i)
        {
            if (std::abs (s[i]) < 1e-3f)
                continue;
            const float sign = s[i] > 0.0f ? 1.0f : -1.0f;
            if (lastSign != 0.0f && sign != lastSign)
            {
                ++crossings;
                if (sign > 0.0f && firstUpward < 0.0f)
                    firstUpward = (float) i / 160.0f;
            }
            lastSign = sign;
        }
        EXPECT_EQ (crossings, c.crossings);
        EXPECT_NEAR (firstUpward, 1.0f / c.cycles, 1.5f / 160.0f);
    }
}

// Depth scales the height: 0 gives a flat line on the centre, 1 peaks 5.977 units out.
// Shape bends the sine toward a square with the same peak.
TEST_F (WaveTest, DepthAndShapeSetHeightAndBend)
{
    fixture.setInUnits ("mod_rate", 1.0f);

    fixture.setNormalised ("mod_depth", 0.0f);
    for (const auto& p : pointsOf (wave().makeWavePath ({})))
        ASSERT_EQ (p.y, kWaveCentreY);

    fixture.setNormalised ("mod_depth", 1.0f);
    const auto nearPeak = [this]
    {
        const auto s = samples();
        float highest = 0.0f;
        int high = 0;
        for (const float v : s)
        {
            highest = std::max (highest, std::abs (v));
            high += std::abs (v) > 0.9f ? 1 : 0;
        }
        return std::pair { highest, (float) high / (float) s.size() };
    };

    fixture.setNormalised ("mod_shape", 0.0f);
    const auto sine = nearPeak();
    fixture.setNormalised ("mod_shape", 1.0f);
    const auto square = nearPeak();

    EXPECT_NEAR (sine.first, 1.0f, 1e-3f);
    EXPECT_NEAR (square.first, 1.0f, 1e-3f);
    EXPECT_LT (sine.second, 0.35f);
    EXPECT_GT (square.second, 0.6f);

    const auto box = wave().makeWavePath (wave().getPosition().toFloat()).getBounds();
    EXPECT_NEAR (box.getX(), kWaveLeft - 528.0f, 1e-3f);
    EXPECT_NEAR (box.getRight(), kWaveLeft + kWaveWidth - 528.0f, 1e-3f);
}

TEST (WaveMarker, MovesInFiveSteps)
{
    struct Case
    {
        float shape;
        int index;
    };

    const Case cases[] {
        { 0.0f, 0 }, { 0.1249f, 0 }, { 0.125f, 1 }, { 0.25f, 1 }, { 0.3749f, 1 }, { 0.375f, 2 },
        { 0.5f, 2 }, { 0.625f, 3 }, { 0.8749f, 3 }, { 0.875f, 4 }, { 1.0f, 4 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ConsoleWave::markerIndexFor (c.shape), c.index) << c.shape;
}

// The marker is drawn at its tick, and only there; also over a flat line.
TEST_F (WaveTest, MarkerIsDrawnAtItsTick)
{
    constexpr float scale = 4.0f;
    fixture.setNormalised ("mod_depth", 0.0f);

    for (const float shape : { 0.0f, 0.125f, 0.5f, 0.8f, 1.0f })
    {
        SCOPED_TRACE (shape);
        fixture.setNormalised ("mod_shape", shape);
        const auto image = renderAlone (wave(), scale);
        const int expected = ConsoleWave::markerIndexFor (shape);

        for (int k = 0; k < 5; ++k)
        {
            const auto pixel = widgetPixelAt (image, wave(), kWaveTicks[k].x, kWaveTicks[k].y, scale);
            if (k == expected)
                EXPECT_EQ (pixel.getARGB(), 0xFFFAAA50);
            else
                EXPECT_EQ (pixel.getAlpha(), 0) << k;
        }

        const auto line = widgetPixelAt (image, wave(), 560.0f, kWaveCentreY, scale);
        EXPECT_EQ (line.getARGB(), 0xFFF0A537) << "the flat line's core";
    }
}

// Modulation switched off dims the whole picture, marker included, to 0.3; a product of
// the brightness and the power-up factor at or below 0.002 draws nothing.
TEST_F (WaveTest, DimmedWithModulationOffAndInvisibleAtTheFloor)
{
    constexpr float scale = 2.0f;
    fixture.setNormalised ("mod_depth", 1.0f);
    const auto full = renderAlone (wave(), scale);

    fixture.setNormalised ("mod_on", 0.0f);
    fixture.tick (12);
    ASSERT_EQ (wave().alpha, 0.3f);
    const auto dimmed = renderAlone (wave(), scale);

    int compared = 0;
    for (int y = 0; y < full.getHeight(); ++y)
        for (int x = 0; x < full.getWidth(); ++x)
        {
            const auto a = full.getPixelAt (x, y);
            const auto b = dimmed.getPixelAt (x, y);
            ASSERT_NEAR (b.getAlpha(), a.getAlpha() * 0.3f, 2.0f) << x << ", " << y;
            if (a.getAlpha() == 255)
            {
                ++compared;
                EXPECT_NEAR (b.getRed(), a.getRed(), 4);
                EXPECT_NEAR (b.getGreen(), a.getGreen(), 4);
            }
        }
    EXPECT_GT (compared, 100);
    const auto marker = widgetPixelAt (dimmed, wave(), kWaveTicks[0].x, kWaveTicks[0].y, scale);
    EXPECT_NEAR (marker.getAlpha(), 77, 3);

    PowerUpState dim { true, 0.004f, 0.91f };
    wave().powerUp = &dim;
    wave().alpha = 0.5f;
    EXPECT_TRUE (isTransparent (renderAlone (wave(), scale)));
    wave().alpha = 0.3f;
    EXPECT_TRUE (isTransparent (renderAlone (wave(), scale)));
    dim.level = 0.1f;
    EXPECT_FALSE (isTransparent (renderAlone (wave(), scale)));
    wave().powerUp = &fixture.console().powerUp;
}

// The attachments repaint the wave on a change of any of its three parameters.
TEST_F (WaveTest, RepaintsOnItsParameters)
{
    auto& repaints = RepaintCounter::attachTo (wave());
    fixture.tick (5);
    EXPECT_EQ (repaints.take(), 0);

    for (const auto* id : { "mod_shape", "mod_rate", "mod_depth" })
    {
        fixture.setNormalised (id, 0.42f);
        EXPECT_GE (repaints.take(), 1) << id;
    }
}
} // namespace
