// What the console draws, probed on offscreen renderings of the real editor at scales 1
// and 2: the background, the version text, the lit arcs and what stays while bypassed.
#include "ConsoleWidgetTestSupport.h"

#include "gui/ArtCache.h"
#include "gui/console/ConsoleGeometry.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using namespace quorvel;
using namespace quorvel::testing;

// The glowing orange of a lit arc.
bool isLitOrange (juce::Colour c)
{
    return c.getRed() > 200 && c.getRed() > c.getGreen() + 70 && c.getBlue() < 100;
}

// The near-white of printed text.
bool isLightText (juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150;
}

// Pixels of a rendering that differ clearly from the background art, in a box.
int countOverBackground (const juce::Image& image, juce::Rectangle<float> consoleBox, float scale)
{
    const auto background = gui::getScaledArt ("background", 900.0f, 460.0f, scale);
    return countPixelPairsWhere (image, background, consoleBox, scale, [] (juce::Colour a, juce::Colour b)
                                 {
                                     return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                                                + std::abs (a.getBlue() - b.getBlue()) > 60;
                                 });
}

using gui::console::KnobSpec;
using gui::console::kKnobSpecs;

juce::Rectangle<float> arcBox (const KnobSpec& spec)
{
    return spec.arcRect.toRectangle();
}

juce::Rectangle<float> arcBox (const gui::console::ConsoleKnob& knob)
{
    return arcBox (*knob.spec);
}

// Around a knob's value text.
juce::Rectangle<float> valueTextBox (const KnobSpec& spec)
{
    return { spec.valueX - 14.0f, spec.valueY - 9.0f, 28.0f, 12.0f };
}

const float scales[] = { 1.0f, 2.0f };

// Every knob and the dial at a value that lights a good part of its arc (some rest at 0).
void setVisibleValues (EditorFixture& fixture)
{
    for (const auto* id : { "mix", "predelay", "decay", "size", "mod_rate", "mod_depth", "mod_shape", "low_cut",
                            "damping", "high_cut", "duck", "width" })
        fixture.setNormalised (id, 0.6f);
}

// Two editors with visible values rendered at `scale`: as usual, and with one parameter changed.
std::pair<juce::Image, juce::Image> renderUsualAndChanged (float scale, const char* id, float value)
{
    EditorFixture usual, changed;
    setVisibleValues (usual);
    setVisibleValues (changed);
    changed.setNormalised (id, value);
    usual.openEditor();
    changed.openEditor();
    return { usual.snapshot (scale), changed.snapshot (scale) };
}

TEST (ConsolePaint, TheBackgroundArtMapsOneToOneOntoDevicePixels)
{
    EditorFixture fixture;
    fixture.openEditor();

    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        const auto image = fixture.snapshot (scale);
        const auto background = gui::getScaledArt ("background", 900.0f, 460.0f, scale);
        ASSERT_TRUE (background.isValid());
        ASSERT_EQ (background.getBounds(), image.getBounds());

        // Places where no widget draws.
        for (const auto at : { juce::Point<float> (20, 20), juce::Point<float> (880, 440), juce::Point<float> (330, 430),
                               juce::Point<float> (620, 60), juce::Point<float> (150, 440) })
        {
            const auto p = (at * scale).toInt();
            const auto drawn = image.getPixelAt (p.x, p.y), art = background.getPixelAt (p.x, p.y);
            EXPECT_EQ (drawn.getAlpha(), 255);
            EXPECT_NEAR (drawn.getRed(), art.getRed(), 1) << at.toString();
            EXPECT_NEAR (drawn.getGreen(), art.getGreen(), 1) << at.toString();
            EXPECT_NEAR (drawn.getBlue(), art.getBlue(), 1) << at.toString();
            EXPECT_NE (drawn, juce::Colour (0xFF141414));
        }
    }
}

TEST (ConsolePaint, TheVersionTextIsDrawn)
{
    EditorFixture fixture;
    fixture.openEditor();

    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        const auto image = fixture.snapshot (scale);
        const juce::Rectangle<float> text { 722.0f, 28.0f, 32.0f, 10.0f };
        EXPECT_GT (countPixelsWhere (image, text, scale, isLightText), 8 * scale * scale);
        EXPECT_GT (countOverBackground (image, text, scale), 8 * scale * scale);
        // Centred on x 738: as much ink left as right of it.
        const int left = countOverBackground (image, { 722.0f, 28.0f, 16.0f, 10.0f }, scale);
        const int right = countOverBackground (image, { 738.0f, 28.0f, 16.0f, 10.0f }, scale);
        EXPECT_NEAR (left, right, 0.35 * (left + right));
        // Nothing below the baseline at 37 (no descenders in "v0.3.0").
        EXPECT_EQ (countOverBackground (image, { 722.0f, 38.5f, 32.0f, 4.0f }, scale), 0);
    }
}

TEST (ConsolePaint, PoweredTheArcsAreLitAndBypassedOnlyTheTextsRemain)
{
    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        const auto [lit, dark] = renderUsualAndChanged (scale, "bypass", 1.0f);
        const float area = scale * scale;

        for (const auto& spec : kKnobSpecs)
        {
            SCOPED_TRACE (spec.id);
            EXPECT_GT (countPixelsWhere (lit, arcBox (spec), scale, isLitOrange), 40 * area);
            EXPECT_EQ (countPixelsWhere (dark, arcBox (spec), scale, isLitOrange), 0);
            if (spec.valueSize > 0.0f)
                EXPECT_GT (countOverBackground (dark, valueTextBox (spec), scale), 5 * area);
        }

        const auto dialArc = gui::console::kDialBounds.toRectangle();
        EXPECT_GT (countPixelsWhere (lit, dialArc, scale, isLitOrange), 400 * area);
        EXPECT_EQ (countPixelsWhere (dark, dialArc, scale, isLitOrange), 0);
        // The dial's value text and the program name stay.
        EXPECT_GT (countOverBackground (dark, { 160.0f, 228.0f, 60.0f, 18.0f }, scale), 20 * area);
        EXPECT_GT (countOverBackground (dark, { 400.0f, 24.0f, 106.0f, 16.0f }, scale), 20 * area);
        // The power button shows its art either way.
        EXPECT_GT (countOverBackground (dark, { 780.0f, 16.0f, 34.0f, 34.0f }, scale), 100 * area);
        EXPECT_GT (countPixelsWhere (lit, { 780.0f, 16.0f, 34.0f, 34.0f }, scale, isLitOrange), 20 * area);
    }
}

TEST (ConsolePaint, WithModulationOffTheModulationKnobsAreDimmed)
{
    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        const auto [bright, dimmed] = renderUsualAndChanged (scale, "mod_on", 0.0f);

        for (const auto& spec : kKnobSpecs)
        {
            SCOPED_TRACE (spec.id);
            const int brightCount = countPixelsWhere (bright, arcBox (spec), scale, isLitOrange);
            const int dimmedCount = countPixelsWhere (dimmed, arcBox (spec), scale, isLitOrange);
            const juce::String id (spec.id);
            if (id == "mod_rate" || id == "mod_depth" || id == "mod_shape")
                EXPECT_LT (dimmedCount, brightCount / 5);
            else
                EXPECT_EQ (dimmedCount, brightCount);
        }
    }
}

// Opened while the effect runs, the console is lit from the first paint: ticks change nothing.
TEST (ConsolePaint, OpenedPoweredThereIsNoSweep)
{
    EditorFixture fixture;
    fixture.openEditor();
    const auto first = fixture.snapshot (1.0f);
    fixture.tick (60);
    EXPECT_TRUE (sameImage (first, fixture.snapshot (1.0f)));
}

// During the sweep the knobs light up from left to right, the dial last.
TEST (ConsolePaint, TheSweepLightsTheKnobsFromLeftToRight)
{
    EditorFixture fixture;
    setVisibleValues (fixture);
    fixture.setNormalised ("bypass", 1.0f);
    fixture.openEditor();
    const auto dark = fixture.snapshot (1.0f);

    fixture.setNormalised ("bypass", 0.0f);
    fixture.tick (8); // elapsed 0.133 s: no widget has started (the first index is 5, at 0.15 s)
    auto& console = fixture.console();
    const auto arc = [&] (const char* id) { return arcBox (*console.findKnob (id)); };
    const auto notStarted = fixture.snapshot (1.0f);
    EXPECT_EQ (countChangedPixels (notStarted, dark, { 0.0f, 60.0f, 900.0f, 400.0f }, 1.0f), 0);
    EXPECT_GT (countChangedPixels (notStarted, dark, console.powerButton.getBounds().toFloat(), 1.0f), 0);

    fixture.tick (9); // elapsed 0.283 s: index 5 at 0.24 of its sweep, index 10 not started
    const auto sweeping = fixture.snapshot (1.0f);
    EXPECT_GT (countChangedPixels (sweeping, dark, arc ("mix"), 1.0f), 100);
    EXPECT_GT (countChangedPixels (sweeping, dark, arc ("low_cut"), 1.0f), 100);
    EXPECT_EQ (countChangedPixels (sweeping, dark, arc ("width"), 1.0f), 0);
    EXPECT_EQ (countChangedPixels (sweeping, dark, console.decayDial.getBounds().toFloat(), 1.0f), 0);
    // The arc is still short of its value: fewer lit pixels than when the sweep is over.
    const int partway = countPixelsWhere (sweeping, arc ("mix"), 1.0f, isLitOrange);
    fixture.tick (60);
    EXPECT_LT (partway, countPixelsWhere (fixture.snapshot (1.0f), arc ("mix"), 1.0f, isLitOrange));
}

// The art folder variable is read once per process, so these cases render in a child process.
class ConsoleArtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("quorvel-console-" + juce::String ((int) ::getpid()) + "-", "", false);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::Image render (float scale, const juce::String& artFolder, bool missingBackground)
    {
        const auto probe = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getSiblingFile ("quorvel_console_probe");
        EXPECT_TRUE (probe.existsAsFile()) << probe.getFullPathName();
        const auto out = folder.getChildFile ("console.png");
        juce::StringArray command { "/usr/bin/env", "QUORVEL_ART_DIR=" + artFolder, probe.getFullPathName(),
                                    out.getFullPathName(), juce::String (scale) };
        if (missingBackground)
            command.add ("--missing-background");

        juce::ChildProcess child;
        EXPECT_TRUE (child.start (command, 0));
        EXPECT_TRUE (child.waitForProcessToFinish (60000));
        EXPECT_EQ (child.getExitCode(), 0u);
        return juce::ImageFileFormat::loadFrom (out);
    }

    juce::File folder;
};

TEST_F (ConsoleArtTest, WithoutBackgroundArtTheFaceIsAPlainFill)
{
    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        const auto image = render (scale, {}, true);
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getWidth(), (int) (900 * scale));

        for (const auto at : { juce::Point<float> (20, 20), juce::Point<float> (880, 440), juce::Point<float> (330, 430),
                               juce::Point<float> (620, 60) })
            EXPECT_EQ (pixelAt (image, at.x, at.y, scale), juce::Colour (0xFF141414)) << at.toString();

        // Everything else as usual: the version text, the lit arcs, the program name.
        EXPECT_GT (countPixelsWhere (image, { 722.0f, 28.0f, 32.0f, 10.0f }, scale, isLightText), 8 * scale * scale);
        EXPECT_GT (countPixelsWhere (image, { 356.0f, 89.0f, 101.5f, 98.5f }, scale, isLitOrange), 40 * scale * scale);
        EXPECT_GT (countPixelsWhere (image, { 400.0f, 24.0f, 106.0f, 16.0f }, scale, isLightText), 20 * scale * scale);
    }
}

TEST_F (ConsoleArtTest, TheArtFolderReplacesTheBackground)
{
    juce::Image plain (juce::Image::RGB, 90, 46, false);
    plain.clear (plain.getBounds(), juce::Colour (0xFF2060A0));
    {
        juce::FileOutputStream stream (folder.getChildFile ("background.png"));
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (plain, stream));
    }

    for (const float scale : scales)
    {
        SCOPED_TRACE (scale);
        const auto image = render (scale, folder.getFullPathName(), false);
        ASSERT_TRUE (image.isValid());
        for (const auto at : { juce::Point<float> (20, 20), juce::Point<float> (880, 440), juce::Point<float> (330, 430) })
            EXPECT_EQ (pixelAt (image, at.x, at.y, scale), juce::Colour (0xFF2060A0)) << at.toString();
    }
}
} // namespace
