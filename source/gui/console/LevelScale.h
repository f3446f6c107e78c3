#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace quorvel::gui::console
{
// A linear peak level on the console's 60 dB scale: 0 dB gives 1, -60 dB and below 0.
inline float levelOnSixtyDecibelScale (float peak) noexcept
{
    if (! (peak > 0.0f))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (peak) + 60.0f) / 60.0f);
}
} // namespace quorvel::gui::console
