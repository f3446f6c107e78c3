// The decay dial in a real console: its hit area, the ball on the rim, and what it draws
// lit, fading and bypassed, in offscreen snapshots at scales 1 and 2.

#include "LitArcSupport.h"
#include "WidgetTestSupport.h"

namespace quorvel::testing
{
namespace
{
using gui::console::ConsoleDial;
using gui::console::onDialRing;

// The value text's box around its anchor (190.247, 239.812), shadow-free but generous.
const juce::Rectangle<float> kValueTextBox { 190.247f - 40.0f, 239.812f - 14.0f, 80.0f, 30.0f };

TEST (ConsoleDialBall, SitsOnTheRimAtTheDrawnValue)
{
    struct Case
    {
        float value, x, y;
    };

    for (const auto& c : { Case { 0.0f, 110.40f, 312.94f }, Case { 0.5f, 192.68f, 131.57f }, Case { 1.0f, 265.65f, 312.96f } })
    {
        const auto p = ConsoleDial::ballCentreFor (c.value);
        EXPECT_NEAR (p.x, c.x, 0.01f) << c.value;
        EXPECT_NEAR (p.y, c.y, 0.01f) << c.value;
    }
}

TEST (ConsoleDialHits, TheFaceEllipseAndNotTheCornersOfTheBounds)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& console = fixture.console();
    auto& dial = console.decayDial;
    ASSERT_EQ (dial.getBounds(), juce::Rectangle<int> (58, 110, 264, 257));

    struct Case
    {
        int x, y;
        bool hits;
    };

    // The ellipse: centre (189.925, 238.582), radii (131.234, 128.292).
    const Case cases[] {
        { 190, 239, true },  { 58, 110, false }, { 321, 110, false }, { 58, 366, false }, { 321, 366, false },
        { 60, 239, true },   { 58, 239, false }, { 320, 239, true },  { 322, 239, false },
        { 190, 112, true },  { 190, 110, false }, { 190, 366, true }, { 80, 160, false }, { 100, 160, true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (dial.hitTest (c.x - dial.getX(), c.y - dial.getY()), c.hits) << c.x << ", " << c.y;
        // A click there reaches the dial only when it hits; the ripples below never take it.
        EXPECT_EQ (console.getComponentAt (juce::Point<int> (c.x, c.y)) == &dial, c.hits) << c.x << ", " << c.y;
    }
}

class DialPictureTest : public ::testing::TestWithParam<float>
{
protected:
    float pixelsPerUnit() const { return GetParam(); }

    void open (float decay, bool bypassed)
    {
        fixture.setNormalised ("decay", decay);
        fixture.setNormalised ("bypass", bypassed ? 1.0f : 0.0f);
        fixture.openEditor();
    }

    WidgetContribution dialPicture() { return contributionOf (fixture, fixture.console().decayDial, pixelsPerUnit()); }

    EditorFixture fixture;
};

TEST_P (DialPictureTest, AtHalfTheArcIsLitToTheTopAndTheTrackShowsBeyond)
{
    open (0.5f, false);
    const auto picture = dialPicture();

    for (const float degrees : { 200.0f, 160.0f, 120.0f })
        EXPECT_TRUE (looksLit (picture.withAt (onDialRing (degrees)))) << degrees;

    for (const float degrees : { 60.0f, 20.0f, -20.0f })
    {
        // Only the unlit track: drawn, but not the lit orange.
        EXPECT_GT (picture.differenceAt (onDialRing (degrees)), 10) << degrees;
        EXPECT_FALSE (looksLit (picture.withAt (onDialRing (degrees)))) << degrees;
    }

    EXPECT_GT (picture.changedIn (kValueTextBox), 40);
}

TEST_P (DialPictureTest, AtTheMinimumOnlyTrackBallAndText)
{
    open (0.0f, false);
    const auto picture = dialPicture();

    for (const float degrees : { 180.0f, 90.0f, 0.0f })
    {
        EXPECT_GT (picture.differenceAt (onDialRing (degrees)), 10) << degrees;
        EXPECT_FALSE (looksLit (picture.withAt (onDialRing (degrees)))) << degrees;
    }

    const auto ball = ConsoleDial::ballCentreFor (0.0f);
    EXPECT_GT (picture.changedIn ({ ball.x - 5.0f, ball.y - 5.0f, 10.0f, 10.0f }), 20);
    EXPECT_GT (picture.changedIn (kValueTextBox), 40);
}

TEST_P (DialPictureTest, BypassedShowsOnlyTheValueText)
{
    open (0.5f, true);
    const auto picture = dialPicture();

    EXPECT_GT (picture.changedIn (kValueTextBox), 40);
    EXPECT_EQ (changedOutside (picture, fixture.console().decayDial.getBounds().toFloat(), { kValueTextBox }), 0);
}

TEST_P (DialPictureTest, TheValueTextStaysOpaqueWhileTheLitPartsFade)
{
    open (0.5f, false);
    const auto lit = fixture.snapshot (pixelsPerUnit());
    fixture.setNormalised ("bypass", 1.0f);
    fixture.tick (4);
    const auto fading = fixture.snapshot (pixelsPerUnit());

    const auto ring = onDialRing (180.0f);
    EXPECT_GT (colourDistance (pixelAt (lit, ring.x, ring.y, pixelsPerUnit()), pixelAt (fading, ring.x, ring.y, pixelsPerUnit())), 20)
        << "the arc fades";
    EXPECT_EQ (countChangedPixels (lit, fading, kValueTextBox, pixelsPerUnit(), 0), 0);
}

TEST_P (DialPictureTest, MidSweepTheDialDrawsItsEasedValue)
{
    // At 0.61 s the dial (stagger index 12) is 0.4545 through its sweep: fully bright, and
    // a full-range value drawn as 0.8377 of the sweep, to -1 degree.
    open (1.0f, false);
    fixture.console().powerUp = { true, 1.0f, 0.61f };
    const auto picture = dialPicture();

    for (const float degrees : { 200.0f, 90.0f, 10.0f })
        EXPECT_TRUE (looksLit (picture.withAt (onDialRing (degrees)))) << degrees;
    for (const float degrees : { -12.0f, -30.0f })
        EXPECT_FALSE (looksLit (picture.withAt (onDialRing (degrees)))) << degrees;

    // The ball travels with the drawn value.
    const auto ball = ConsoleDial::ballCentreFor (0.8377f);
    EXPECT_GT (picture.changedIn ({ ball.x - 4.0f, ball.y - 4.0f, 8.0f, 8.0f }), 20);
}

INSTANTIATE_TEST_SUITE_P (Scales, DialPictureTest, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return "scale" + std::to_string ((int) info.param); });
} // namespace
} // namespace quorvel::testing
