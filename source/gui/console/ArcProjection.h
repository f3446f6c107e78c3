#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quorvel::gui::console
{
// Rotary controls are drawn in a flat, undistorted plane and carried into console units
// by a fixed projective matrix (row-major 3 x 3, m8 = 1): one for the small knobs, one
// for the decay dial. The values are those the art was drawn with; do not round them.
inline constexpr float kKnobProjection[9] = {
    0.5069959f,     -0.021902775f,   44.330914f,
    -7.201335e-05f, 0.48443192f,     58.544388f,
    -4.139748e-07f, -4.8190042e-05f, 1.0f,
};

inline constexpr float kDialProjection[9] = {
    0.5082657f,     -0.02195763f,    43.305042f,
    -7.21937e-05f,  0.4856452f,      56.911163f,
    -4.150116e-07f, -4.8310736e-05f, 1.0f,
};

// Every sweep starts at 225 degrees (lower left, y up) and runs clockwise on screen
// through the top to -45 degrees.
inline constexpr float kSweepStartDegrees = 225.0f;
inline constexpr float kSweepDegrees = 270.0f;
inline constexpr float kDegreesToRadians = 0.017453292f;

// Maps a flat-plane point to console units.
juce::Point<float> projectPoint (const float* matrix, float x, float y) noexcept;

// The flat-plane point at angleDegrees (y up) on a circle, projected to console units.
juce::Point<float> projectRimPoint (const float* matrix, float centreX, float centreY,
                                    float radius, float angleDegrees) noexcept;

// The projected centre followed by the projected rim from startAngle to endAngle
// (degrees), at most 3 degrees per segment and never fewer than 2 segments.
std::vector<juce::Point<float>> makeWedgePoints (const float* matrix, float centreX, float centreY,
                                                 float radius, float startAngle, float endAngle);
} // namespace quorvel::gui::console
