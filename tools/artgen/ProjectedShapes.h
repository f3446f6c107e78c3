#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvel::artgen
{
// Shapes are built in a control's flat art plane and carried to console units point by
// point through the control's projection, so the art shows the same perspective as the
// geometry the widgets use.
juce::Path projectPath (const juce::Path& flat, const float* matrix);

juce::Path projectedCircle (const float* matrix, juce::Point<float> centre, float radius);

// The outline of a ring segment of the given width, from startDegrees to endDegrees
// (y up, clockwise on screen for decreasing angles), in console units.
juce::Path projectedArcBand (const float* matrix, juce::Point<float> centre, float radius,
                             float width, float startDegrees, float endDegrees,
                             bool roundEnds = false);

// Flat-plane angle (y up, degrees) to juce's clockwise-from-top radians.
float juceAngle (float degrees);
} // namespace quorvel::artgen
