#pragma once

#include "gui/console/ArcProjection.h"
#include "gui/console/ConsoleGeometry.h"

#include <juce_graphics/juce_graphics.h>

namespace quorvel::artgen
{
// Look shared by the background (unlit parts) and the lit art, so both line up.
inline constexpr float kKnobRingWidthFactor = 0.085f;    // core width / face radius (flat)
inline constexpr float kDialRingWidthFactor = 0.05f;
inline constexpr float kKnobBodyFactor = 0.84f;          // knob body radius / face radius
inline constexpr float kKnobFaceFactor = 0.74f;          // dark face radius / face radius
inline constexpr float kDialFaceFactor = 0.905f;

inline const juce::Colour kLitOrange { 0xffff6a14 };
inline const juce::Colour kLitHot { 0xffffa550 };
inline const juce::Colour kGlowOrange { 0xffff6410 };

// Console-unit length of the projected radius at the start of the sweep.
inline float projectedRadius (const float* matrix, juce::Point<float> centre, float radius)
{
    const auto c = gui::console::projectPoint (matrix, centre.x, centre.y);
    const auto rim = gui::console::projectRimPoint (matrix, centre.x, centre.y, radius,
                                                    gui::console::kSweepStartDegrees);
    return c.getDistanceFrom (rim);
}
} // namespace quorvel::artgen
