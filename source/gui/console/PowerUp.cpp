/*
 * Turns the shared power-up state into each widget's sweep progress, brightness and eased value; a
 * null state means no sweep, so every widget draws in full.
 */
#include "gui/console/PowerUp.h"

namespace quorvel::gui::console
{
float sweepProgress (const PowerUpState* state, int staggerIndex) noexcept
{
    if (state == nullptr)
        return 1.0f;

    // Each stagger index starts 0.03 s later: index 2 at elapsed 0.2 gives (0.2 - 0.06) / 0.55 ≈
    // 0.25.
    const float u = ((float) staggerIndex * -powerup::kStaggerDelay + state->elapsed) / powerup::kWidgetSweep;
    return juce::jlimit (0.0f, 1.0f, u);
}

float powerUpFactor (const PowerUpState* state, int staggerIndex) noexcept
{
    if (state == nullptr)
        return 1.0f;

    return juce::jmin (1.0f, powerup::kBrightnessSlope * sweepProgress (state, staggerIndex)) * state->level;
}

float easedValue (float value, const PowerUpState* state, int staggerIndex) noexcept
{
    if (state == nullptr)
        return value;

    const float rest = 1.0f - sweepProgress (state, staggerIndex);
    return value * (1.0f - rest * rest * rest);
}
} // namespace quorvel::gui::console
