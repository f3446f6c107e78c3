// The decay tail display: its envelope points, its snapshot and repaints, the shared colour
// ramp and glow stroke, and what it draws powered and dark.
#include "DisplayTestSupport.h"

#include "gui/console/ConsoleGeometry.h"
#include "gui/console/ConsoleTail.h"
#include "gui/console/GlowDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace quorvel::testing;
using namespace quorvel::gui::console;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The envelope for a table of settings: the plot's time span, the peak point off the grid,
// silence during the predelay, and where the tail ends at the right edge.
TEST (TailEnvelope, PointsFollowPredelayDecayAndSize)
{
    struct Case
    {
        float predelayMs, decaySeconds, size;
        float span;   // seconds the plot shows
    };

    const Case cases[] {
        { 0.0f, 3.0f, 1.0f, 3.75f },     // the peak nearest the first grid point
        { 0.0f, 1.2f, 1.0f, 1.5f },
        { 0.0f, 0.5f, 1.0f, 1.0f },      // short: a 1 s plot
        { 300.0f, 0.5f, 2.0f, 1.0f },    // predelay + decay 0.8 s: still 1 s
        { 0.0f, 9.6f, 1.0f, 12.0f },     // 9.6 s: 12 s
        { 0.0f, 30.0f, 0.5f, 12.0f },
        { 500.0f, 30.0f, 2.0f, 12.0f },
        { 500.0f, 0.2f, 2.0f, 1.0f },    // the latest peak: 0.53
        { 120.0f, 2.0f, 1.5f, 2.65f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.predelayMs) + " ms, " + juce::String (c.decaySeconds) + " s, size "
                      + juce::String (c.size));
        const auto points = makeEnvelopePoints ({ c.predelayMs, c.decaySeconds, c.size, 6000.0f });
        ASSERT_EQ (points.size(), 64u);

        const float predelay = c.predelayMs * 0.001f;
        const float rise = 0.015f * c.size;
        const float span = juce::jlimit (1.0f, 12.0f, 1.25f * (predelay + c.decaySeconds));
        ASSERT_NEAR (span, c.span, 1e-5f);
        const float peak = (predelay + rise) / span;
        const int peakIndex = std::max (1, (int) std::round (63.0f * peak));
        EXPECT_LE (peak, 0.53f + 1e-6f);

        float highest = 0.0f;
        for (int i = 0; i < 64; ++i)
        {
            const auto& p = points[(size_t) i];
            if (i == peakIndex)
                EXPECT_EQ (p.x, peak) << "the peak lies exactly at g";
            else
                EXPECT_EQ (p.x, (float) i / 63.0f) << i;

            if (c.span * p.x <= predelay)
                EXPECT_EQ (p.level, 0.0f) << "silent during the predelay, point " << i;
            highest = std::max (highest, p.level);
        }

        EXPECT_EQ (points.front().level, 0.0f) << "the curve starts on the bottom edge";
        EXPECT_NEAR (points[(size_t) peakIndex].level, 1.0f, 2e-6f) << "the curve reaches the top at the peak";
        EXPECT_EQ (highest, points[(size_t) peakIndex].level);

        const double fallen = ((double) c.span - predelay - rise) / c.decaySeconds;
        const double lastLevel = std::pow (std::max (0.0, 1.0 - fallen), 1.35);
        EXPECT_NEAR (points.back().level, lastLevel, 1e-4) << "the right edge";
    }
}

TEST (TailEnvelope, LongDecayEndsAboveTheBottomEdge)
{
    const auto points = makeEnvelopePoints ({ 0.0f, 30.0f, 1.0f, 6000.0f });
    EXPECT_NEAR (points.back().level, std::pow (1.0 - (12.0 - 0.015) / 30.0, 1.35), 1e-4);
    EXPECT_GT (points.back().level * kTailPlotRect.height, 30.0f);
}

// Every member counts in the snapshot's change test; a value that is not a number is always
// a change, also against itself.
TEST (TailSnapshot, AnyMemberChangedOrNotANumberIsAChange)
{
    const TailShape base { 20.0f, 3.0f, 1.0f, 6000.0f };

    struct Case
    {
        TailShape shape;
        bool differs;
    };

    const Case cases[] {
        { base, false },
        { { 21.0f, 3.0f, 1.0f, 6000.0f }, true },
        { { 20.0f, 3.5f, 1.0f, 6000.0f }, true },
        { { 20.0f, 3.0f, 1.01f, 6000.0f }, true },
        { { 20.0f, 3.0f, 1.0f, 6001.0f }, true },
        { { kNaN, 3.0f, 1.0f, 6000.0f }, true },
        { { 20.0f, 3.0f, 1.0f, kNaN }, true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.shape.differsFrom (base), c.differs);
        EXPECT_EQ (base.differsFrom (c.shape), c.differs);
    }

    const TailShape notANumber { 20.0f, kNaN, 1.0f, 6000.0f };
    EXPECT_TRUE (notANumber.differsFrom (notANumber));
}

// The tick stores a changed snapshot and repaints the display once, also for a change of
// damping alone, which the picture does not show; at rest it repaints nothing.
TEST (TailSnapshot, TickRepaintsOnceForEachChangedParameter)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& tail = fixture.console().tail;
    auto& repaints = RepaintCounter::attachTo (tail);

    fixture.tick (30);
    EXPECT_EQ (repaints.take(), 0);

    for (const auto* id : { "damping", "predelay", "decay", "size" })
    {
        SCOPED_TRACE (id);
        fixture.setNormalised (id, 0.3f);
        fixture.tick();
        EXPECT_EQ (repaints.take(), 1);
        EXPECT_FALSE (tail.shape.differsFrom (tail.readShape()));
        fixture.tick (5);
        EXPECT_EQ (repaints.take(), 0);
    }

    fixture.setInUnits ("damping", 2500.0f);
    fixture.tick();
    EXPECT_FLOAT_EQ (tail.shape.dampingHz, 2500.0f);
}

TEST (TailSnapshot, ReadShapeTakesEachValueInItsUnits)
{
    EditorFixture fixture;
    fixture.setInUnits ("predelay", 125.0f);
    fixture.setInUnits ("decay", 7.5f);
    fixture.setInUnits ("size", 1.25f);
    fixture.setInUnits ("damping", 4000.0f);
    fixture.openEditor();

    const auto shape = fixture.console().tail.shape;
    EXPECT_NEAR (shape.predelayMs, 125.0f, 1e-3f);
    EXPECT_NEAR (shape.decaySeconds, 7.5f, 1e-4f);
    EXPECT_NEAR (shape.size, 1.25f, 1e-5f);
    EXPECT_NEAR (shape.dampingHz, 4000.0f, 0.05f);
}

// On a stop the ramp gives the stop's colour exactly; between stops it blends the two
// neighbours; outside 0 ... 1 it holds the end colours.
TEST (TailRamp, ColoursAtAndBetweenStops)
{
    struct Case
    {
        float x;
        bool dark;
        juce::uint32 exact;     // 0: compare with the blend below
        int red, green, blue;   // the linear blend of the neighbours
    };

    const Case cases[] {
        { 0.0f, false, 0xFFFFF5E8 }, { 0.25f, false, 0xFFFCD6A0 }, { 0.5f, false, 0xFFF58C32 },
        { 0.75f, false, 0xFFE15014 }, { 1.0f, false, 0xFFBE2808 },
        { 0.0f, true, 0xFFBE5014 }, { 0.25f, true, 0xFFAA3708 }, { 0.5f, true, 0xFF8C1E02 },
        { 0.75f, true, 0xFF640F00 }, { 1.0f, true, 0xFF3C0800 },
        { -0.5f, false, 0xFFFFF5E8 }, { 1.5f, true, 0xFF3C0800 },
        { 0.125f, false, 0, (255 + 252) / 2, (245 + 214) / 2, (232 + 160) / 2 },
        { 0.375f, true, 0, (170 + 140) / 2, (55 + 30) / 2, (8 + 2) / 2 },
        { 0.6f, false, 0, 245 - (245 - 225) * 2 / 5, 140 - (140 - 80) * 2 / 5, 50 - (50 - 20) * 2 / 5 },
        { 0.9f, true, 0, 100 - 40 * 3 / 5, 15 - 7 * 3 / 5, 0 },
        { 0.2f, false, 0, 255 - 3 * 4 / 5, 245 - 31 * 4 / 5, 232 - 72 * 4 / 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + (c.dark ? " dark" : " bright"));
        const auto colour = tailColourAt (c.x, c.dark);
        EXPECT_EQ (colour.getAlpha(), 255);
        if (c.exact != 0)
        {
            EXPECT_EQ (colour.getARGB(), c.exact);
            continue;
        }
        EXPECT_NEAR (colour.getRed(), c.red, 1);
        EXPECT_NEAR (colour.getGreen(), c.green, 1);
        EXPECT_NEAR (colour.getBlue(), c.blue, 1);
    }
}

// A straight line stroked by strokeGlow at ten pixels per unit: the four passes show as
// bands of their widths, the inner two opaque, the outer two at alphas that replace the
// glow colour's own.
TEST (GlowStroke, FourPassesOfTheirWidthsAndAlphas)
{
    constexpr float scale = 10.0f;
    const juce::Colour glow (0x80DC5A1E);   // half transparent: the outer passes ignore that
    const juce::Colour core (0xFFFFF0F0);

    juce::Image image (juce::Image::ARGB, 400, 100, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        juce::Path line;
        line.startNewSubPath (5.0f, 5.0f);
        line.lineTo (35.0f, 5.0f);
        strokeGlow (g, line, glow, core, 1.0f);
    }

    const auto at = [&] (float unitsFromLine) { return image.getPixelAt (200, (int) std::floor ((5.0f + unitsFromLine) * scale)); };

    // Core pass: 0.6 wide.
    EXPECT_EQ (at (0.1f).getARGB(), core.getARGB());
    EXPECT_EQ (at (-0.2f).getARGB(), core.getARGB());

    // Glow pass: 1.3 wide, the glow colour over the two outer passes.
    const auto third = at (0.45f);
    EXPECT_NEAR (third.getRed(), 0xDC, 3);
    EXPECT_NEAR (third.getGreen(), 0x5A, 3);
    EXPECT_NEAR (third.getBlue(), 0x1E, 3);
    const float under = 0x73 / 255.0f + 0x2E / 255.0f * (1.0f - 0x73 / 255.0f);
    EXPECT_NEAR (third.getFloatAlpha(), 0x80 / 255.0f + under * (1.0f - 0x80 / 255.0f), 0.02f);

    // Second pass: 2.4 wide at alpha 0x73 over the first.
    EXPECT_NEAR (at (0.9f).getFloatAlpha(), under, 0.02f);
    EXPECT_NEAR (at (-0.9f).getFloatAlpha(), under, 0.02f);
    EXPECT_NEAR (at (0.9f).getRed(), 0xDC, 3);

    // First pass: 5 wide at alpha 0x2E.
    EXPECT_NEAR (at (1.8f).getAlpha(), 0x2E, 2);
    EXPECT_NEAR (at (-2.3f).getAlpha(), 0x2E, 2);
    EXPECT_NEAR (at (1.8f).getRed(), 0xDC, 2);

    // Nothing beyond.
    EXPECT_EQ (at (2.7f).getAlpha(), 0);
    EXPECT_EQ (at (-2.7f).getAlpha(), 0);

    // Rounded caps: the widest pass reaches 2.5 units past the ends.
    EXPECT_GT (image.getPixelAt ((int) (3.0f * scale), (int) (5.0f * scale)).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt ((int) (2.3f * scale), (int) (5.0f * scale)).getAlpha(), 0);
}

class TailDrawing : public ::testing::Test
{
protected:
    ConsoleTail& tail() { return fixture.console().tail; }

    static constexpr float scale = 4.0f;

    // The tail alone for a decay time with no predelay, at `scale`.
    juce::Image renderTail (float decaySeconds)
    {
        fixture.setInUnits ("decay", decaySeconds);
        fixture.setInUnits ("predelay", 0.0f);
        fixture.openEditor();
        return renderAlone (tail(), scale);
    }

    // Opaque runs along a row of the plot, `unitsAboveBottom` above its bottom edge.
    int opaqueRunsAbove (const juce::Image& image, float unitsAboveBottom, float fromX)
    {
        const auto& display = tail();
        const int y = (int) std::floor ((kTailPlotRect.y + kTailPlotRect.height - unitsAboveBottom - (float) display.getY()) * scale);
        int runs = 0;
        bool inRun = false;
        for (int x = (int) ((fromX - (float) display.getX()) * scale); x < image.getWidth(); ++x)
        {
            const bool opaque = image.getPixelAt (x, y).getAlpha() == 255;
            runs += (opaque && ! inRun) ? 1 : 0;
            inRun = opaque;
        }
        return runs;
    }

    EditorFixture fixture;
};

// A long tail stays high across the whole plot: all 46 light slices stand in it, with the
// translucent fill between them.
TEST_F (TailDrawing, LightSlicesAcrossALongTail)
{
    const auto image = renderTail (30.0f);
    EXPECT_EQ (opaqueRunsAbove (image, 10.0f, kTailPlotRect.x - 1.0f), 46);

    const float gapX = kTailPlotRect.x + 2.3f * 20.0f + 1.15f;
    const auto gap = widgetPixelAt (image, tail(), gapX, kTailPlotRect.y + kTailPlotRect.height - 10.0f, scale);
    EXPECT_EQ (gap.getAlpha(), 0x8C) << "only the fill between slices";
}

// A short tail dies early: no slices and no fill where it has died away.
TEST_F (TailDrawing, NoSlicesWhereTheTailHasDied)
{
    const auto image = renderTail (0.2f);
    const float middle = kTailPlotRect.x + 0.5f * kTailPlotRect.width;
    EXPECT_EQ (opaqueRunsAbove (image, 4.0f, middle), 0);
    EXPECT_EQ (widgetPixelAt (image, tail(), middle + 10.0f, kTailPlotRect.y + kTailPlotRect.height - 4.0f, scale).getAlpha(), 0);
    EXPECT_GE (opaqueRunsAbove (image, 4.0f, kTailPlotRect.x - 1.0f), 3) << "slices where it still sounds";
}

// Dark, the envelope is absent but the decay time is still written.
TEST_F (TailDrawing, DecayTextDrawnWhilePoweredOff)
{
    fixture.setNormalised ("bypass", 1.0f);
    fixture.openEditor();

    for (const float pixelsPerUnit : { 1.0f, 2.0f })
    {
        const auto image = renderAlone (tail(), pixelsPerUnit);
        const auto plot = pixelArea (kTailPlotRect.toRectangle().expanded (2.0f) - tail().getPosition().toFloat(), pixelsPerUnit);
        const auto text = kTailTextArea.toRectangle() - tail().getPosition().toFloat();

        EXPECT_TRUE (isTransparent (image.getClippedImage (plot))) << pixelsPerUnit;
        const int textPixels = countPixelsWhere (image, text, pixelsPerUnit, [] (juce::Colour c) { return c.getAlpha() > 128; });
        EXPECT_GT (textPixels, 20 * pixelsPerUnit * pixelsPerUnit) << pixelsPerUnit;
    }

    fixture.setNormalised ("bypass", 0.0f);
    fixture.tick (60);
    const auto lit = renderAlone (tail(), 1.0f);
    const auto plot = pixelArea (kTailPlotRect.toRectangle() - tail().getPosition().toFloat(), 1.0f);
    EXPECT_FALSE (isTransparent (lit.getClippedImage (plot)));
}
// Half lit, the envelope fades as one layer while the decay time stays at full opacity.
TEST_F (TailDrawing, EnvelopeFadesAsOneLayerTextStays)
{
    const auto full = renderTail (30.0f);
    PowerUpState half { true, 0.5f, 0.91f };
    tail().powerUp = &half;
    const auto faded = renderAlone (tail(), scale);
    tail().powerUp = &fixture.console().powerUp;

    const auto origin = tail().getPosition().toFloat();
    EXPECT_EQ (countChangedPixels (full, faded, kTailTextArea.toRectangle() - origin, scale), 0);

    // An opaque slice pixel comes out at half opacity.
    const float sliceX = kTailPlotRect.x + 2.3f * 10.0f;
    const float y = kTailPlotRect.y + kTailPlotRect.height - 10.0f;
    ASSERT_EQ (widgetPixelAt (full, tail(), sliceX, y, scale).getAlpha(), 255);
    EXPECT_NEAR (widgetPixelAt (faded, tail(), sliceX, y, scale).getAlpha(), 128, 3);
}

} // namespace
