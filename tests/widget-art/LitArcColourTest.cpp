// Where drawLitArc puts the arc and the caps, seen with solid test art: red for the arc,
// blue for the tips, so every pixel tells which of the two (or neither) landed on it.

#include "LitArcSupport.h"
#include "WidgetArt.h"

#include <gtest/gtest.h>

namespace quorvel::gui::console
{
namespace
{
enum class Seen
{
    nothing,
    arc,
    tip,
    blend
};

Seen seen (juce::Colour c)
{
    if (c.getAlpha() < 10)
        return Seen::nothing;
    if (c.getAlpha() > 245 && c.getRed() > 240 && c.getBlue() < 15)
        return Seen::arc;
    if (c.getAlpha() > 245 && c.getBlue() > 240 && c.getRed() < 15)
        return Seen::tip;
    return Seen::blend;
}

const char* nameOf (Seen s)
{
    switch (s)
    {
        case Seen::nothing: return "nothing";
        case Seen::arc: return "arc";
        case Seen::tip: return "tip";
        case Seen::blend: return "blend";
    }
    return "";
}

ArcArt probeMix() { return mixArt ("probe_arc", "probe_tip"); }
ArcArt probeDial() { return dialArt ("probe_dial_arc", "probe_dial_tip"); }

struct Probe
{
    const char* where;
    juce::Point<float> console;
    Seen expected;
};

void expectProbes (const ArcPicture& picture, const std::vector<Probe>& probes)
{
    for (const auto& p : probes)
        EXPECT_STREQ (nameOf (seen (picture.at (p.console))), nameOf (p.expected)) << p.where;
}

TEST (LitArcColours, ArcInsideTheWedgeCapsBeyondItsEnds)
{
    const auto startTip = mixSpec().tipRect.toRectangle().getPosition();   // (371.5, 156)
    const auto startRim = onMixRing (225.0f);

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const ArcPicture half (probeMix(), 0.5f, true, kMixArea, scale);
        expectProbes (half, {
            { "on the ring inside the sweep", onMixRing (160.0f), Seen::arc },
            { "inside the face, inside the sweep", onMixRing (160.0f, 0.5f), Seen::arc },
            { "beyond the ring, inside the sweep", onMixRing (135.0f, 1.25f), Seen::arc },
            { "on the ring past the end", onMixRing (60.0f), Seen::nothing },
            { "in the gap at the bottom", onMixRing (270.0f), Seen::nothing },
            { "just before the start", onMixRing (228.0f), Seen::tip },
            { "tip box, outside the wedge", startRim.translated (0.0f, 6.0f), Seen::tip },
            { "tip box, well inside the arc", onMixRing (219.0f), Seen::arc },
            { "below the tip box", { startRim.x, startTip.y + 16.5f }, Seen::nothing },
            { "just past the end", onMixRing (87.0f), Seen::tip },
            { "end tip box, well inside the arc", onMixRing (96.0f), Seen::arc },
        });

        const ArcPicture full (probeMix(), 1.0f, true, kMixArea, scale);
        expectProbes (full, {
            { "right side", onMixRing (0.0f), Seen::arc },
            { "just past the full sweep", onMixRing (-48.0f), Seen::tip },
            { "bottom gap", onMixRing (270.0f), Seen::nothing },
        });

        const ArcPicture startOnly (probeMix(), 0.5f, false, kMixArea, scale);
        expectProbes (startOnly, {
            { "start cap", onMixRing (228.0f), Seen::tip },
            { "no end cap", onMixRing (87.0f), Seen::nothing },
        });
    }
}

// The angle on the ring, scanned from outside the sweep inwards, where the arc first wins
// over the cap: the cap reaches that far into the lit arc.
float capReach (const ArcArt& art, float value, float fromDegrees, float step, float scale,
                std::function<juce::Point<float> (float)> ring)
{
    const auto rim = ring (fromDegrees);
    const juce::Rectangle<int> area (juce::roundToInt (rim.x) - 14, juce::roundToInt (rim.y) - 14, 28, 28);
    const ArcPicture picture (art, value, true, area, scale);

    for (float a = fromDegrees; std::abs (a - fromDegrees) < 3.0f; a += step)
    {
        const auto c = picture.at (ring (a));
        if (c.getRed() > c.getBlue())
            return a;
    }
    return fromDegrees;
}

TEST (LitArcColours, CapsReachHalfAUnitIntoTheArc)
{
    // Half a console unit along the rim: about 0.76 degrees on the mix knob, 0.26 on the dial.
    const auto mixRing = [] (float a) { return onMixRing (a); };
    const auto dialRing = [] (float a) { return onDialRing (a); };

    // One pixel at these scales is about 0.1 degree on the knob and 0.07 on the dial.
    EXPECT_NEAR (capReach (probeMix(), 0.5f, 226.0f, -0.01f, 16.0f, mixRing), 225.0f - 0.76f, 0.12f);
    EXPECT_NEAR (capReach (probeMix(), 0.5f, 89.0f, 0.01f, 16.0f, mixRing), 90.0f + 0.76f, 0.12f);
    EXPECT_NEAR (capReach (probeDial(), 0.5f, 225.5f, -0.005f, 8.0f, dialRing), 225.0f - 0.26f, 0.07f);
}

TEST (LitArcColours, ShortSweepsKeepHalfTheirArcBetweenTheCaps)
{
    // A sweep of 1.6 degrees narrows by a quarter (0.4 degrees) at each end, keeping the arc
    // from 224.6 to 223.8 degrees; the usual 0.76 degrees would keep only 224.24 to 224.16.
    const float value = 1.6f / 270.0f;
    const auto rim = onMixRing (224.2f);
    const juce::Rectangle<int> area (juce::roundToInt (rim.x) - 8, juce::roundToInt (rim.y) - 8, 16, 16);
    const ArcPicture picture (probeMix(), value, true, area, 24.0f);

    expectProbes (picture, {
        { "middle of the sweep", onMixRing (224.2f), Seen::arc },
        { "a quarter in from the start", onMixRing (224.45f), Seen::arc },
        { "a quarter in from the end", onMixRing (223.95f), Seen::arc },
        { "start cap", onMixRing (224.8f), Seen::tip },
        { "end cap", onMixRing (223.6f), Seen::tip },
    });
}

TEST (LitArcColours, MissingArcOrTipArtDrawsTheOtherAlone)
{
    const ArcPicture noArc (mixArt ("no_such_arc", "probe_tip"), 0.5f, true, kMixArea, 2.0f);
    EXPECT_EQ (noArc.countWhere ([] (juce::Colour c) { return c.getRed() > 0; }), 0);
    EXPECT_GT (noArc.countWhere ([] (juce::Colour c) { return seen (c) == Seen::tip; }), 200);

    const ArcPicture noTip (mixArt ("probe_arc", "no_such_tip"), 0.5f, true, kMixArea, 2.0f);
    EXPECT_EQ (noTip.countWhere ([] (juce::Colour c) { return c.getBlue() > 0; }), 0);
    EXPECT_STREQ (nameOf (seen (noTip.at (onMixRing (228.0f)))), "nothing");
    EXPECT_STREQ (nameOf (seen (noTip.at (onMixRing (160.0f)))), "arc");
}
} // namespace
} // namespace quorvel::gui::console
