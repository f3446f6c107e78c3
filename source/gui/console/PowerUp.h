#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvel::gui::console
{
// The console's one power-up state. The editor's tick moves it; every animated widget
// reads it while painting.
struct PowerUpState
{
    bool powered = false;   // bypass was off at the last tick
    float level = 0.0f;     // overall brightness of the sweep, 0 ... 1
    float elapsed = 0.0f;   // sweep clock in seconds, 0 ... kSweepEnd
};

namespace powerup
{
inline constexpr float kLevelStep = 0.11111111f;    // per tick, up and down (1/9)
inline constexpr float kTickSeconds = 0.016666668f; // 1/60
inline constexpr float kSweepEnd = 0.91f;           // the last stagger index has finished
inline constexpr float kStaggerDelay = 0.03f;
inline constexpr float kWidgetSweep = 0.55f;
inline constexpr float kBrightnessSlope = 2.5f;
inline constexpr float kInvisible = 0.002f;         // at or below: nothing is drawn
inline constexpr float kOpaque = 0.998f;            // at or above: drawn without a layer
} // namespace powerup

// Brightness of the modulation section: dimmed while modulation is off.
namespace modulation
{
inline constexpr float kDimmed = 0.3f;
inline constexpr float kFull = 1.0f;
inline constexpr float kStep = 0.058333334f;    // twelve ticks between the two
inline constexpr float kArrived = 0.000001f;
} // namespace modulation

// A widget's progress through its own part of the sweep, 0 ... 1 (1 without a state).
float sweepProgress (const PowerUpState* state, int staggerIndex) noexcept;

// A widget's brightness in the sweep, 0 ... 1; 1 without a state.
float powerUpFactor (const PowerUpState* state, int staggerIndex) noexcept;

// The value a knob or the dial draws while its sweep runs: the arc grows fast and settles.
float easedValue (float value, const PowerUpState* state, int staggerIndex) noexcept;

// Draws the animated part of a widget under brightness f: not at all at or below 0.002,
// directly at or above 0.998, otherwise inside one transparency layer of opacity f.
template <typename DrawFunction>
void drawWithBrightness (juce::Graphics& g, float f, DrawFunction&& draw)
{
    if (f <= powerup::kInvisible)
        return;

    if (f >= powerup::kOpaque)
    {
        draw();
        return;
    }

    g.beginTransparencyLayer (f);
    draw();
    g.endTransparencyLayer();
}
} // namespace quorvel::gui::console
