// The four displays in the console: their places, and offscreen snapshots of the whole
// console at an editor 675 wide and at 900 wide rendered at one and two pixels per unit,
// where each lights its own place and nothing else, and none shows while the console is
// dark (texts excepted).
#include "DisplayTestSupport.h"

#include "gui/console/ConsoleGeometry.h"

#include <gtest/gtest.h>

namespace
{
using namespace quorvel::testing;
using namespace quorvel::gui::console;

struct View
{
    float editorScale;     // the editor's width / 900
    float snapshotScale;   // pixels per editor pixel

    float pixelsPerUnit() const { return editorScale * snapshotScale; }
};

const View kViews[] { { 0.75f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 2.0f } };

struct Console
{
    Console (const View& view, bool bypassed)
    {
        fixture.processor->uiScale.store (view.editorScale);
        if (bypassed)
            fixture.setNormalised ("bypass", 1.0f);
        fixture.openEditor();
    }

    // The reverb sounding: wet level and both meters up.
    void play()
    {
        fixture.processor->wetPeak.store (0.8f);
        auto& levels = fixture.processor->meterLevels;
        levels[0].store (0.9f);
        levels[1].store (0.3f);
        levels[2].store (0.2f);
        levels[3].store (0.5f);
    }

    EditorFixture fixture;
};

juce::Rectangle<float> boxOf (const SpecBox& box) { return box.toRectangle(); }

// Pixels of a console area bright enough to be display light: orange or near white.
int litPixels (const juce::Image& image, juce::Rectangle<float> area, float pixelsPerUnit)
{
    return countPixelsWhere (image, area, pixelsPerUnit,
                             [] (juce::Colour c) { return looksOrange (c) || c.getBrightness() > 0.8f; });
}

// The displays are the console's first four children, under the knobs and the dial, take
// no clicks and join the power-up sweep after the knobs and the dial.
TEST (DisplayPlaces, ChildOrderBoundsAndSweep)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& console = fixture.console();

    struct Place
    {
        juce::Component* widget;
        juce::Rectangle<int> bounds;
        int stagger;
        const quorvel::gui::console::PowerUpState* powerUp;
    };

    const Place places[] {
        { &console.ripples, { 97, 259, 183, 74 }, console.ripples.staggerIndex, console.ripples.powerUp },
        { &console.tail, { 710, 105, 125, 106 }, console.tail.staggerIndex, console.tail.powerUp },
        { &console.wave, { 528, 221, 63, 29 }, console.wave.staggerIndex, console.wave.powerUp },
        { &console.meters, { 632, 343, 34, 55 }, console.meters.staggerIndex, console.meters.powerUp },
    };
    const int staggers[] { 12, 10, 7, 8 };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        const auto& place = places[i];
        EXPECT_EQ (console.getIndexOfChildComponent (place.widget), i);
        EXPECT_EQ (place.widget->getBounds(), place.bounds);
        EXPECT_TRUE (place.widget->isVisible());
        EXPECT_EQ (place.stagger, staggers[i]);
        EXPECT_EQ (place.powerUp, &console.powerUp);
        ASSERT_GT (console.litWidgets.size(), (size_t) 12 + (size_t) i);
        EXPECT_EQ (console.litWidgets[12 + (size_t) i], place.widget);

        bool self = true, children = true;
        place.widget->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }
    EXPECT_EQ (console.litWidgets[11], &console.decayDial);

    // The ripple window: 96 straight segments around the dial face, closed.
    const auto clip = makeRippleClip ({});
    int starts = 0, lines = 0, closes = 0;
    for (juce::Path::Iterator it (clip); it.next();)
    {
        starts += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
        lines += it.elementType == juce::Path::Iterator::lineTo ? 1 : 0;
        closes += it.elementType == juce::Path::Iterator::closePath ? 1 : 0;
    }
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (lines, 96);
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (makeRippleClip ({ 97.0f, 259.0f }).getBounds(),
               makeRippleClip ({}).getBounds().translated (-97.0f, -259.0f));
}

// Sound changes only the rings and the bars, each in its own place.
TEST (DisplaySnapshots, RingsAndBarsWhereTheyBelong)
{
    for (const auto& view : kViews)
    {
        const float ppu = view.pixelsPerUnit();
        SCOPED_TRACE (ppu);
        Console rest (view, false);
        Console playing (view, false);
        playing.play();
        rest.fixture.tick (90);
        playing.fixture.tick (90);

        const auto quiet = rest.fixture.snapshot (view.snapshotScale);
        const auto loud = playing.fixture.snapshot (view.snapshotScale);
        ASSERT_EQ (loud.getWidth(), juce::roundToInt (900.0f * ppu));

        const auto ripples = playing.fixture.console().ripples.getBounds().toFloat();
        const auto meters = boxOf (kMeterBounds);
        int outside = 0;
        for (int y = 0; y < loud.getHeight(); ++y)
            for (int x = 0; x < loud.getWidth(); ++x)
            {
                const juce::Point<float> p (((float) x + 0.5f) / ppu, ((float) y + 0.5f) / ppu);
                if (ripples.expanded (1.0f).contains (p) || meters.expanded (1.0f).contains (p))
                    continue;
                outside += loud.getPixelAt (x, y) != quiet.getPixelAt (x, y) ? 1 : 0;
            }
        EXPECT_EQ (outside, 0);

        // The input bar at 0.9 (-0.9 dB) and the output bar at 0.5 (-6 dB): both nearly full.
        for (const float left : { kMeterInputLeft, kMeterOutputLeft })
        {
            const float x = left + 0.5f * kMeterBarWidth;
            EXPECT_TRUE (looksOrange (pixelAt (loud, x, 392.0f, ppu))) << left;
            EXPECT_TRUE (looksOrange (pixelAt (loud, x, 352.0f, ppu))) << left;
            EXPECT_FALSE (looksOrange (pixelAt (quiet, x, 392.0f, ppu))) << left;
        }
        const float outputTop = kMeterTop + kMeterHeight * (1.0f - ConsoleMeters::barHeightFor (0.5f));
        EXPECT_FALSE (looksOrange (pixelAt (loud, kMeterOutputLeft + 3.0f, outputTop - 2.0f, ppu)));

        // The rings and the bright spot at their centre.
        const auto spot = pixelAt (loud, 188.787f, 296.659f, ppu);
        EXPECT_GT (spot.getBrightness(), 0.8f);
        EXPECT_LT (pixelAt (quiet, 188.787f, 296.659f, ppu).getBrightness(), 0.3f);
        EXPECT_GT (litPixels (loud, ripples, ppu), litPixels (quiet, ripples, ppu) + (int) (150 * ppu * ppu));
    }
}

// The envelope and the wave are drawn in their windows while powered, not while dark; the
// decay time text is the same in both.
TEST (DisplaySnapshots, EnvelopeAndWaveWhereTheyBelong)
{
    for (const auto& view : kViews)
    {
        const float ppu = view.pixelsPerUnit();
        SCOPED_TRACE (ppu);
        Console powered (view, false);
        Console dark (view, true);
        const auto lit = powered.fixture.snapshot (view.snapshotScale);
        const auto unlit = dark.fixture.snapshot (view.snapshotScale);

        const auto plot = boxOf (kTailPlotRect);
        EXPECT_GT (litPixels (lit, plot, ppu), (int) (0.15f * plot.getWidth() * plot.getHeight() * ppu * ppu));
        EXPECT_EQ (litPixels (unlit, plot, ppu), 0);

        const juce::Rectangle<float> waveArea (kWaveLeft, kWaveCentreY - 7.0f, kWaveWidth, 14.0f);
        EXPECT_GT (litPixels (lit, waveArea, ppu), (int) (40 * ppu * ppu));
        EXPECT_EQ (litPixels (unlit, waveArea, ppu), 0);
        if (ppu >= 1.0f)   // the marker is one unit wide: a whole pixel from scale 1 up
            EXPECT_TRUE (looksOrange (pixelAt (lit, kWaveTicks[0].x, kWaveTicks[0].y, ppu)));
        EXPECT_FALSE (looksOrange (pixelAt (unlit, kWaveTicks[0].x, kWaveTicks[0].y, ppu)));

        EXPECT_EQ (countChangedPixels (lit, unlit, boxOf (kTailTextArea), ppu), 0);
        EXPECT_GT (litPixels (unlit, boxOf (kTailTextArea), ppu), (int) (15 * ppu * ppu));
    }
}

// Dark, sound changes nothing on screen: rings are born and the bars follow the levels,
// but the snapshot equals that of a silent dark console.
TEST (DisplaySnapshots, NothingOfThemWhilePoweredOff)
{
    for (const auto& view : kViews)
    {
        SCOPED_TRACE (view.pixelsPerUnit());
        Console silent (view, true);
        Console playing (view, true);
        playing.play();
        silent.fixture.tick (90);
        playing.fixture.tick (90);
        ASSERT_GT (playing.fixture.console().ripples.getRingCount(), 0);
        ASSERT_GT (playing.fixture.console().meters.inputLevel, 0.9f);

        EXPECT_EQ (countChangedPixels (silent.fixture.snapshot (view.snapshotScale),
                                       playing.fixture.snapshot (view.snapshotScale)), 0);
    }
}
} // namespace
