// The lit arc as it lands in pixels: the real knob and dial art drawn by drawLitArc into
// a small image the size of the control, probed where the sweep must and must not show.

#include "LitArcSupport.h"

#include <gtest/gtest.h>

namespace quorvel::gui::console
{
namespace
{
bool lit (juce::Colour c) { return c.getAlpha() > 128; }

TEST (LitArcWedge, SegmentCountsFollowTheSweep)
{
    struct Case
    {
        float start, end;
        size_t points;
    };

    // n = max (2, ceil (|sweep| / 3)) segments, n + 2 points with the centre.
    const Case cases[] {
        { 225.0f, -45.0f, 92 }, { 225.0f, 90.0f, 47 }, { -45.0f, 225.0f, 92 },
        { 225.0f, 225.0f, 4 }, { 225.0f, 224.9f, 4 }, { 225.0f, 222.0f, 4 },
        { 225.0f, 219.0f, 4 }, { 225.0f, 218.5f, 5 }, { 225.0f, 216.0f, 5 }, { 225.0f, 215.5f, 6 },
    };

    for (const auto& c : cases)
    {
        const auto points = makeWedgePoints (kKnobProjection, 715.071f, 162.02f, 74.41f, c.start, c.end);
        EXPECT_EQ (points.size(), c.points) << c.start << " to " << c.end;
        EXPECT_EQ (points.front(), projectPoint (kKnobProjection, 715.071f, 162.02f));
        EXPECT_LT (points[1].getDistanceFrom (onMixRing (c.start)), 1.0e-3f);
        EXPECT_LT (points.back().getDistanceFrom (onMixRing (c.end)), 1.0e-3f);
    }
}

TEST (LitArcTips, InsetIsHalfAUnitOfArcAtTheProjectedRadius)
{
    const auto& s = mixSpec();
    const float mixRadius = projectedStartRadius (kKnobProjection, s.faceCentre.toPoint(), s.faceRadius);
    EXPECT_NEAR (mixRadius, 37.6f, 0.1f);
    EXPECT_NEAR (0.5f / mixRadius / kDegreesToRadians, 0.76f, 0.01f);

    const float dialRadius = projectedStartRadius (kDialProjection, kDialFaceCentre.toPoint(), kDialFaceRadius);
    EXPECT_NEAR (dialRadius, 110.0f, 0.5f);
    EXPECT_NEAR (0.5f / dialRadius / kDegreesToRadians, 0.26f, 0.005f);
}

TEST (LitArcTips, StartTipBoxesSitWhereTheArtExpectsThem)
{
    // The tip's top-left is the projected rim point at the start minus its pivot.
    const auto mixTip = onMixRing (225.0f) - mixSpec().tipPivot.toPoint();
    EXPECT_NEAR (mixTip.x, 371.5f, 0.02f);
    EXPECT_NEAR (mixTip.y, 156.0f, 0.02f);

    const auto dialTip = onDialRing (225.0f) - kDialTipPivot.toPoint();
    EXPECT_NEAR (dialTip.x, 98.0f, 0.02f);
    EXPECT_NEAR (dialTip.y, 300.5f, 0.02f);

    // A full sweep ends at the lower right of the face.
    const auto centre = projectPoint (kKnobProjection, mixSpec().faceCentre.x, mixSpec().faceCentre.y);
    const auto end = onMixRing (-45.0f);
    EXPECT_GT (end.x, centre.x + 20.0f);
    EXPECT_GT (end.y, centre.y + 20.0f);
}

TEST (LitArcDrawing, NothingAtAllBelowAFiftiethOfADegree)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        for (const float value : { -1.0f, 0.0f, 0.000184f, std::numeric_limits<float>::quiet_NaN() })
            EXPECT_EQ (ArcPicture (mixArt(), value, true, kMixArea, scale).countVisible(), 0) << value;

        // Just above the threshold the wedge is a sliver but both caps show.
        EXPECT_GT (ArcPicture (mixArt(), 0.000186f, true, kMixArea, scale).countVisible(), 50);
    }
}

TEST (LitArcDrawing, TheWedgeShowsTheArcFromTheStartToTheValue)
{
    struct Probe
    {
        float degrees;
        bool lit;
    };

    struct Case
    {
        float value;
        std::vector<Probe> probes;
    };

    // The sweep runs clockwise from 225 degrees; 0.5 ends at the top, 1 at -45 degrees.
    const Case cases[] {
        { 0.25f, { { 200.0f, true }, { 170.0f, true }, { 140.0f, false }, { 90.0f, false }, { 0.0f, false } } },
        { 0.5f, { { 200.0f, true }, { 100.0f, true }, { 75.0f, false }, { 0.0f, false }, { -30.0f, false } } },
        { 1.0f, { { 200.0f, true }, { 90.0f, true }, { 0.0f, true }, { -30.0f, true }, { 270.0f, false } } },
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        for (const auto& c : cases)
        {
            const ArcPicture picture (mixArt(), c.value, true, kMixArea, scale);
            for (const auto& probe : c.probes)
                EXPECT_EQ (lit (picture.at (onMixRing (probe.degrees))), probe.lit)
                    << "value " << c.value << " at " << probe.degrees << " degrees, scale " << scale;
        }
    }
}

TEST (LitArcDrawing, ValuesAboveOneDrawTheFullSweep)
{
    EXPECT_TRUE (ArcPicture (mixArt(), 1.5f, true, kMixArea, 2.0f).sameAs (ArcPicture (mixArt(), 1.0f, true, kMixArea, 2.0f)));
}

TEST (LitArcDrawing, TheDialDrawsOnlyItsStartTip)
{
    // At value 0.5 the dial's arc ends at the top; the knob style would cap it there.
    const ArcPicture startOnly (dialArt(), 0.5f, false, kDialArea, 1.0f);
    const ArcPicture bothCaps (dialArt(), 0.5f, true, kDialArea, 1.0f);
    const auto beyondEnd = onDialRing (89.0f);

    EXPECT_TRUE (lit (bothCaps.at (beyondEnd)));
    EXPECT_FALSE (lit (startOnly.at (beyondEnd)));
    EXPECT_TRUE (lit (startOnly.at (onDialRing (226.0f)))) << "the start cap reaches beyond the arc";
    EXPECT_TRUE (lit (startOnly.at (onDialRing (180.0f))));
    EXPECT_FALSE (lit (startOnly.at (onDialRing (45.0f))));
}

TEST (LitArcDrawing, MissingArtLeavesTheRestAndTheContextAlone)
{
    const ArcPicture full (mixArt(), 0.5f, true, kMixArea, 1.0f);
    const ArcPicture noArc (mixArt ("no_such_arc"), 0.5f, true, kMixArea, 1.0f);
    const ArcPicture noTip (mixArt ("arc_mix", "no_such_tip"), 0.5f, true, kMixArea, 1.0f);

    EXPECT_FALSE (lit (noArc.at (onMixRing (160.0f))));
    EXPECT_TRUE (lit (noArc.at (onMixRing (227.0f)))) << "caps without the arc";
    EXPECT_TRUE (lit (noTip.at (onMixRing (160.0f))));
    EXPECT_FALSE (lit (noTip.at (onMixRing (227.0f)))) << "no cap beyond the start";
    EXPECT_TRUE (lit (full.at (onMixRing (227.0f))));

    // Whatever it drew, the clip and the transform are as they were before.
    juce::Image image (juce::Image::ARGB, 40, 30, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (0.25f));
    const auto clipBefore = g.getClipBounds();
    for (const auto* name : { "arc_mix", "no_such_arc" })
        drawLitArc (g, mixArt (name), 0.7f, kMixArea.getPosition().toFloat(), true);
    EXPECT_EQ (g.getClipBounds(), clipBefore);
    g.fillAll (juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (39, 29), juce::Colour (juce::Colours::white));
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (juce::Colours::white));
}
} // namespace
} // namespace quorvel::gui::console
