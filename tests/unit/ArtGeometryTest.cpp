// The art is drawn from the same geometry tables the widgets use; these cases pin the
// tables and the projection to the positions the console layout relies on.
#include "gui/console/ArcProjection.h"
#include "gui/console/ConsoleGeometry.h"
#include "gui/console/KnobSpecs.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace quorvel::gui::console;

// For each knob and then for the dial, the rim point at the sweep start minus the tip pivot must
// equal the tip rect's origin to within 0.02 units, so a tip image placed at tipRect has its pivot
// exactly on the rim where the sweep begins.
TEST (ArtGeometry, TipBoxesSitOnTheProjectedStartOfTheSweep)
{
    for (const auto& spec : kKnobSpecs)
    {
        const auto rim = projectRimPoint (kKnobProjection, spec.faceCentre.x, spec.faceCentre.y,
                                          spec.faceRadius, kSweepStartDegrees);
        EXPECT_NEAR (rim.x - spec.tipPivot.x, spec.tipRect.x, 0.02f) << spec.id;
        EXPECT_NEAR (rim.y - spec.tipPivot.y, spec.tipRect.y, 0.02f) << spec.id;
    }

    const auto dialRim = projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y,
                                          kDialFaceRadius, kSweepStartDegrees);
    EXPECT_NEAR (dialRim.x - kDialTipPivot.x, kDialTipRect.x, 0.02f);
    EXPECT_NEAR (dialRim.y - kDialTipPivot.y, kDialTipRect.y, 0.02f);
}

TEST (ArtGeometry, KnobBoundsAndStaggerFollowTheLayout)
{
    struct Expected { int x, y, w, h, stagger; };
    // One row per entry of kKnobSpecs, in that order: the whole-unit bounds of arc and hit box
    // together, then the stagger index.
    const Expected expected[] = { { 356, 89, 102, 99, 5 }, { 467, 89, 104, 100, 6 }, { 598, 102, 106, 103, 8 },
                                  { 350, 214, 87, 85, 5 }, { 433, 213, 91, 89, 6 },  { 535, 248, 47, 46, 7 },
                                  { 340, 327, 88, 87, 5 }, { 420, 327, 89, 88, 6 },  { 503, 328, 84, 84, 7 },
                                  { 681, 326, 90, 90, 9 }, { 766, 326, 90, 90, 10 } };

    for (size_t i = 0; i < kKnobSpecs.size(); ++i)
    {
        const auto& spec = kKnobSpecs[i];
        const auto arc = spec.arcRect.toRectangle();
        // The hit ellipse's bounding box: centre minus radius on each axis, with twice the radius
        // as width and height.
        const juce::Rectangle<float> hit (spec.hitCentre.x - spec.hitRadius.x, spec.hitCentre.y - spec.hitRadius.y,
                                          spec.hitRadius.x * 2.0f, spec.hitRadius.y * 2.0f);
        EXPECT_TRUE (arc.contains (hit)) << spec.id;

        // getSmallestIntegerContainer rounds the left and top down and the right and bottom up, so
        // fractional spec geometry becomes whole-unit bounds.
        const auto bounds = arc.getUnion (hit).getSmallestIntegerContainer();
        EXPECT_EQ (bounds, juce::Rectangle<int> (expected[i].x, expected[i].y, expected[i].w, expected[i].h)) << spec.id;

        // The hit centre's x as a share of the 900-unit console width picks one of twelve slots,
        // clamped to 0..11; for example a centre at x = 407 gives 407 / 900 * 12 = 5.43, truncated
        // to 5.
        const int stagger = juce::jlimit (0, 11, (int) (spec.hitCentre.x / 900.0f * 12.0f));
        EXPECT_EQ (stagger, expected[i].stagger) << spec.id;
    }
}

// The counts fit the centre plus one more rim point than segments: 270 degrees in 3-degree steps
// is 90 segments and 92 points, 135 degrees is 45 segments and 47 points, and even a 0.1-degree
// sweep gives four points.
TEST (ArtGeometry, WedgesUseAtMostThreeDegreesPerSegment)
{
    EXPECT_EQ (makeWedgePoints (kKnobProjection, 715.071f, 162.02f, 74.41f, 225.0f, -45.0f).size(), 92u);
    EXPECT_EQ (makeWedgePoints (kKnobProjection, 715.071f, 162.02f, 74.41f, 225.0f, 90.0f).size(), 47u);
    EXPECT_EQ (makeWedgePoints (kKnobProjection, 715.071f, 162.02f, 74.41f, 225.0f, 224.9f).size(), 4u);

    const auto points = makeWedgePoints (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, 100.0f, 225.0f, -45.0f);
    // The fan starts at the projected centre and ends on the projected rim at the end angle.
    EXPECT_EQ (points.front(), projectPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y));
    EXPECT_EQ (points.back(), projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, 100.0f, -45.0f));
}

TEST (ArtGeometry, DialBallTravelsAlongTheProjectedRim)
{
    struct Case { float value, x, y; };
    // The angle falls from the sweep start as the value rises: value 0 puts the ball lower left,
    // 0.5 at the top, 1 lower right.
    for (const auto& c : { Case { 0.0f, 110.40f, 312.94f }, Case { 0.5f, 192.68f, 131.57f }, Case { 1.0f, 265.65f, 312.96f } })
    {
        const auto p = projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, kDialBallRadius,
                                        kSweepStartDegrees - kSweepDegrees * c.value);
        EXPECT_NEAR (p.x, c.x, 0.01f) << c.value;
        EXPECT_NEAR (p.y, c.y, 0.01f) << c.value;
    }
}

TEST (ArtGeometry, RippleWindowLiesOnTheDialFace)
{
    std::vector<juce::Point<float>> outline;
    // Running i up to kRippleClipSegments inclusive repeats the 0-degree point, closing the
    // outline.
    for (int i = 0; i <= kRippleClipSegments; ++i)
        outline.push_back (projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, kRippleClipRadius,
                                            (float) i * 360.0f / (float) kRippleClipSegments));
    const auto box = juce::Rectangle<float>::findAreaContainingPoints (outline.data(), (int) outline.size());
    // The outline's box, grown by 2 units and cut to this fixed rectangle, rounded outward must
    // equal kRippleBounds and lie within the dial's bounds.
    const auto window = box.expanded (2.0f).getIntersection (
        juce::Rectangle<float>::leftTopRightBottom (97.812f, 259.7275f, 279.762f, 333.5905f));
    EXPECT_EQ (window.getSmallestIntegerContainer().toFloat(), kRippleBounds.toRectangle());
    EXPECT_TRUE (kDialBounds.toRectangle().contains (window));
}
} // namespace
