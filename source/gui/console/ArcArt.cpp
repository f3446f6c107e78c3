/*
 * Draws a rotary control's lit arc. The whole lit-ring image is clipped to a projected wedge
 * running from the sweep start to the value. Tip images are then placed on the projected rim, each
 * clipped so it shows only outside a slightly narrowed wedge. Every image is fetched from the art
 * cache at the context's physical pixel scale and drawn scaled by its inverse, so each image pixel
 * lands on one device pixel. drawLitArc runs the same steps that drawLitArcStep offers to callers
 * who interleave them.
 */
#include "gui/console/ArcArt.h"

#include "gui/ArtCache.h"
#include "gui/console/ArcProjection.h"
#include "gui/console/KnobSpecs.h"

namespace quorvel::gui::console
{
namespace
{
// Sweeps shorter than this draw nothing at all.
constexpr float kSmallestSweepDegrees = 0.05f;

// The tip reaches half a console unit of arc into the lit wedge.
constexpr float kTipOverlapUnits = 0.5f;

// Wedge points are shifted by origin, so the path is in the calling component's coordinates rather
// than console units.
void addWedge (juce::Path& path, const ArcArt& art, float startAngle, float endAngle, juce::Point<float> origin)
{
    const auto points = makeWedgePoints (art.projection, art.faceCentre.x, art.faceCentre.y,
                                         kArcWedgeRadiusFactor * art.faceRadius, startAngle, endAngle);
    path.startNewSubPath (points.front() - origin);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i] - origin);
    path.closeSubPath();
}
} // namespace

float physicalScaleOf (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

void drawDeviceImage (juce::Graphics& g, const juce::Image& image, float scale, juce::Point<float> topLeft)
{
    // Scaling by 1 / scale turns image pixels back into console units. For example, at scale 2 a
    // 50-pixel image covers 25 units.
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (topLeft));
}

float projectedStartRadius (const float* matrix, juce::Point<float> faceCentre, float faceRadius) noexcept
{
    const auto centre = projectPoint (matrix, faceCentre.x, faceCentre.y);
    const auto rim = projectRimPoint (matrix, faceCentre.x, faceCentre.y, faceRadius, kSweepStartDegrees);
    return centre.getDistanceFrom (rim);
}

int litArcStepCount (bool bothTips) noexcept
{
    return bothTips ? 3 : 2;
}

void drawLitArcStep (juce::Graphics& g, const ArcArt& art, float value, juce::Point<float> origin, int step)
{
    const float sweep = juce::jlimit (0.0f, 1.0f, value) * kSweepDegrees;
    // The negated comparison also returns for a NaN value, which would fail every comparison.
    if (! (sweep >= kSmallestSweepDegrees))
        return;

    const float scale = physicalScaleOf (g);
    // The end angle is below the start because the sweep runs clockwise with y up. For example,
    // value 0.5 gives a sweep of 135 and an end of 90, the top.
    const float endAngle = kSweepStartDegrees - sweep;

    if (step == 0)
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path wedge;
        addWedge (wedge, art, kSweepStartDegrees, endAngle, origin);
        g.reduceClipRegion (wedge);
        drawDeviceImage (g, getScaledArt (art.arcName, art.arcRect.getWidth(), art.arcRect.getHeight(), scale),
                         scale, art.arcRect.getPosition() - origin);
        return;
    }

    const float radius = projectedStartRadius (art.projection, art.faceCentre, art.faceRadius);
    // The inset is in degrees: half a unit of arc divided by the projected radius gives radians.
    // At radius 100 that is 0.005 rad, about 0.29 degrees. The inset is capped at a quarter of the
    // sweep so that short sweeps keep a wedge. The jmax guards the division when the radius is
    // tiny.
    const float inset = juce::jmin (kTipOverlapUnits / juce::jmax (1.0f, radius) / kDegreesToRadians, sweep * 0.25f);
    const float angle = step == 1 ? kSweepStartDegrees : endAngle;
    // The rim point minus the pivot is the tip image's top-left, so the pivot lands on the rim at
    // the start or end angle.
    const auto p = projectRimPoint (art.projection, art.faceCentre.x, art.faceCentre.y, art.faceRadius, angle)
                   - art.tipPivot - origin;

    // The tip box with the narrowed lit wedge cut out: the cap shows only beyond the arc.
    juce::Path clip;
    // The tip box gets a one-unit margin on every side, so antialiased image edges are not cut
    // off.
    clip.addRectangle (p.x - 1.0f, p.y - 1.0f, art.tipRect.getWidth() + 2.0f, art.tipRect.getHeight() + 2.0f);
    addWedge (clip, art, kSweepStartDegrees - inset, endAngle + inset, origin);
    // With even-odd filling, the area covered by both the box and the wedge becomes a hole, so the
    // tip is hidden over the lit arc.
    clip.setUsingNonZeroWinding (false);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clip);
    drawDeviceImage (g, getScaledArt (art.tipName, art.tipRect.getWidth(), art.tipRect.getHeight(), scale), scale, p);
}

void drawLitArc (juce::Graphics& g, const ArcArt& art, float value, juce::Point<float> origin, bool bothTips)
{
    for (int step = 0; step < litArcStepCount (bothTips); ++step)
        drawLitArcStep (g, art, value, origin, step);
}
} // namespace quorvel::gui::console
