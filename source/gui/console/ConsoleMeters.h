#pragma once

#include "gui/console/PowerUp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace quorvel::gui::console
{
// Two level bars, input left and output right, on a 60 dB scale.
class ConsoleMeters : public juce::Component
{
public:
    // `meterLevels` is the first of four consecutive levels: input L, input R, output L, output R.
    explicit ConsoleMeters (const std::atomic<float>* meterLevels);
    ~ConsoleMeters() override;

    void paint (juce::Graphics& g) override;

    // A linear peak level as a bar height 0 ... 1: -60 dB at 0, 0 dB at 1.
    static float barHeightFor (float peak) noexcept;

    // Stores both bar heights and repaints what they change: for each bar, the strip between
    // its old and its new top.
    void showLevels (float input, float output);

    const PowerUpState* powerUp = nullptr;
    int staggerIndex = 0;
    const std::atomic<float>* const levels;
    float inputLevel = 0.0f;
    float outputLevel = 0.0f;

private:
    void drawBars (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleMeters)
};
} // namespace quorvel::gui::console
