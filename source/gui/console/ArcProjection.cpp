/*
 * Maps flat-plane points into console units through a 3 x 3 projective matrix and builds wedge
 * outlines from a projected centre and projected rim points. Angles are measured with y up, so rim
 * points subtract the sine term from the flat y.
 */
#include "ArcProjection.h"

#include <cmath>

namespace quorvel::gui::console
{
juce::Point<float> projectPoint (const float* m, float x, float y) noexcept
{
    // Homogeneous divide: both coordinates are divided by the third row's result.
    const float w = m[6] * x + m[7] * y + m[8];
    return { (m[0] * x + m[1] * y + m[2]) / w,
             (m[3] * x + m[4] * y + m[5]) / w };
}

juce::Point<float> projectRimPoint (const float* matrix, float centreX, float centreY,
                                    float radius, float angleDegrees) noexcept
{
    const float a = angleDegrees * kDegreesToRadians;
    return projectPoint (matrix, centreX + radius * std::cos (a), centreY - radius * std::sin (a));
}

std::vector<juce::Point<float>> makeWedgePoints (const float* matrix, float centreX, float centreY,
                                                 float radius, float startAngle, float endAngle)
{
    const float span = endAngle - startAngle;
    // Segments are at most 3 degrees wide. A span of -135 gives 45 segments, while a span of 4
    // still gets 2.
    const int segments = std::max (2, (int) std::ceil (std::abs (span) / 3.0f));

    std::vector<juce::Point<float>> points;
    // The vector holds the centre plus segments + 1 rim points, from the start angle through the
    // end angle inclusive.
    points.reserve ((size_t) segments + 2);
    points.push_back (projectPoint (matrix, centreX, centreY));

    for (int i = 0; i <= segments; ++i)
    {
        const float a = (float) i * span / (float) segments + startAngle;
        points.push_back (projectRimPoint (matrix, centreX, centreY, radius, a));
    }
    return points;
}
} // namespace quorvel::gui::console
