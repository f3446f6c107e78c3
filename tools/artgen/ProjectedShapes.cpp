/*
 * Builds outlines in a control's flat plane with JUCE paths, then carries them into console units
 * by projecting flattened points through the control's matrix. projectedCircle and
 * projectedArcBand both end in projectPath, and juceAngle converts the plane's y-up degrees into
 * the angles JUCE's arcs take.
 */
#include "ProjectedShapes.h"

#include "gui/console/ArcProjection.h"

namespace quorvel::artgen
{
using gui::console::projectPoint;

juce::Path projectPath (const juce::Path& flat, const float* matrix)
{
    juce::Path out;
    out.setUsingNonZeroWinding (flat.isUsingNonZeroWinding());
    // Curves are first flattened into segments within 0.05 units, because only points pass through
    // the projection. A subPathIndex of 0 marks each subpath's first segment.
    juce::PathFlatteningIterator it (flat, {}, 0.05f);
    while (it.next())
    {
        if (it.subPathIndex == 0)
            out.startNewSubPath (projectPoint (matrix, it.x1, it.y1));
        out.lineTo (projectPoint (matrix, it.x2, it.y2));
        if (it.closesSubPath)
            out.closeSubPath();
    }
    return out;
}

juce::Path projectedCircle (const float* matrix, juce::Point<float> centre, float radius)
{
    juce::Path flat;
    flat.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    return projectPath (flat, matrix);
}

float juceAngle (float degrees)
{
    // For example, 90 degrees (straight up) gives 0, and 0 degrees (right) gives pi/2.
    return juce::degreesToRadians (90.0f - degrees);
}

juce::Path projectedArcBand (const float* matrix, juce::Point<float> centre, float radius,
                             float width, float startDegrees, float endDegrees, bool roundEnds)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                       juceAngle (startDegrees), juceAngle (endDegrees), true);
    juce::Path band;
    // The stroked outline of the flat arc becomes the band, with square ends unless roundEnds is
    // set.
    juce::PathStrokeType (width, juce::PathStrokeType::curved,
                          roundEnds ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath (band, arc);
    return projectPath (band, matrix);
}
} // namespace quorvel::artgen
