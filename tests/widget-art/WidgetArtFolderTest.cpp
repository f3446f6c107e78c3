// The console's knobs and dial with art from the art folder: a transparent arc for mix, a
// patterned arc for predelay, no visible track and a green ball for the dial.

#include "LitArcSupport.h"
#include "WidgetArt.h"
#include "WidgetTestSupport.h"

#include "gui/console/ArcProjection.h"

namespace quorvel::testing
{
namespace
{
using namespace widgetart;
using gui::console::ConsoleDial;

// A pixel of the solid green ball art. The thresholds allow for edge blending, and they exclude
// the orange lit arc, whose red is well above 40.
bool isBall (juce::Colour c) { return c.getGreen() > 230 && c.getRed() < 40 && c.getBlue() < 40; }

// arc_mix is fully transparent, so mix has no opaque pixel and takes the fallback accent.
// Predelay's accent equals the truncated mean of its sampled pixels, so the white pixels between
// the samples play no part.
TEST (KnobAccentFromTheArtFolder, TransparentArtFallsBackAndPatternedArtIsAveraged)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& console = fixture.console();

    EXPECT_EQ (console.findKnob ("mix")->accent, kFallbackAccent);
    EXPECT_EQ (console.findKnob ("predelay")->accent, kPatternAccent);

    // The others still come from the built-in art.
    for (const auto* id : { "size", "width" })
        EXPECT_NE (console.findKnob (id)->accent, kFallbackAccent) << id;
}

// The value is set before the editor opens, so the knob is built at half. Rendering with and
// without the knob at one pixel per unit isolates what it draws: nothing inside the sweep at 160
// degrees, a cap at the 225-degree start, and changed pixels in a 30 by 12 box around the value
// position.
TEST (KnobAccentFromTheArtFolder, ATransparentArcShowsNoArcButKeepsCapsAndTexts)
{
    EditorFixture fixture;
    fixture.setNormalised ("mix", 0.5f);
    fixture.openEditor();
    auto& mix = *fixture.console().findKnob ("mix");
    const auto picture = contributionOf (fixture, mix, 1.0f);

    EXPECT_LE (picture.differenceAt (gui::console::onMixRing (160.0f)), 3) << "no arc";
    EXPECT_GT (picture.differenceAt (gui::console::onMixRing (225.0f)), 20) << "the start cap";
    EXPECT_GT (picture.changedIn ({ mix.spec->valueX - 15.0f, mix.spec->valueY - 6.0f, 30.0f, 12.0f }), 10) << "the number";
}

// Runs each dial test once per scale from the instantiation below. at() reads a snapshot at
// console coordinates.
class DialArtFolderTest : public ::testing::TestWithParam<float>
{
protected:
    float pixelsPerUnit() const { return GetParam(); }

    juce::Colour at (const juce::Image& image, juce::Point<float> p) const { return pixelAt (image, p.x, p.y, pixelsPerUnit()); }

    EditorFixture fixture;
};

TEST_P (DialArtFolderTest, TheBallSitsOnTheRimAtTheValue)
{
    fixture.openEditor();

    struct Case
    {
        float value;
        juce::Point<float> ball;
    };

    // The expected ball centres at the lowest, middle and highest decay values.
    for (const auto& c : { Case { 0.0f, { 110.40f, 312.94f } }, Case { 0.5f, { 192.68f, 131.57f } },
                           Case { 1.0f, { 265.65f, 312.96f } } })
    {
        SCOPED_TRACE (c.value);
        fixture.setNormalised ("decay", c.value);
        const auto image = fixture.snapshot (pixelsPerUnit());
        const auto p = c.ball;

        // The 30-unit ball box spans about 15 units on each side of its pivot.
        EXPECT_TRUE (isBall (at (image, p)));
        // 13.5 units out must still be ball in all four directions, and 16.5 units out must not
        // be. This holds the box centred on the expected point to within about 1.5 units.
        for (const auto offset : { juce::Point<float> (13.5f, 0.0f), { -13.5f, 0.0f }, { 0.0f, 13.5f }, { 0.0f, -13.5f } })
            EXPECT_TRUE (isBall (at (image, p + offset))) << offset.toString();
        for (const auto offset : { juce::Point<float> (16.5f, 0.0f), { -16.5f, 0.0f }, { 0.0f, 16.5f }, { 0.0f, -16.5f } })
            EXPECT_FALSE (isBall (at (image, p + offset))) << offset.toString();
    }
}

// decay_track is fully transparent. The dial's difference must therefore come from the lit arc,
// the start cap, the ball and the value text. Ring points beyond the half sweep, at 45, 0 and -30
// degrees, must show no change.
TEST_P (DialArtFolderTest, WithoutItsTrackTheDialStillDrawsArcTipBallAndText)
{
    fixture.setNormalised ("decay", 0.5f);
    fixture.openEditor();
    const auto picture = contributionOf (fixture, fixture.console().decayDial, pixelsPerUnit());

    using gui::console::onDialRing;
    EXPECT_TRUE (looksLit (picture.withAt (onDialRing (160.0f)))) << "the lit arc";
    EXPECT_GT (picture.differenceAt (onDialRing (226.5f)), 20) << "the start cap";
    EXPECT_TRUE (isBall (picture.withAt (ConsoleDial::ballCentreFor (0.5f)))) << "the ball";
    EXPECT_GT (picture.changedIn ({ 150.0f, 226.0f, 80.0f, 30.0f }), 40) << "the value text";

    for (const float degrees : { 45.0f, 0.0f, -30.0f })
        EXPECT_LE (picture.differenceAt (onDialRing (degrees)), 3) << "no track at " << degrees;
}

// Names the instances scale1 and scale2, after the integer part of each scale.
INSTANTIATE_TEST_SUITE_P (Scales, DialArtFolderTest, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return "scale" + std::to_string ((int) info.param); });
} // namespace
} // namespace quorvel::testing
