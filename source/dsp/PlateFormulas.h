#pragma once

#include "dsp/PlateEngine.h"

#include <algorithm>
#include <math.h>

namespace quorvel
{
// The reverb's per-sample coefficient formulas, in 32-bit float with the C library's float
// functions. The operand order is part of the result: keep it when editing.

// Predelay in samples for a time in milliseconds.
inline float predelaySamples (float milliseconds, float sampleRate) noexcept
{
    return milliseconds * 0.001f * sampleRate;
}

// The size factor, kept within 0.5 to 2 so that every tank delay fits its line.
inline float clampedSize (float size) noexcept
{
    return size > 2.0f ? 2.0f : std::max (0.5f, size);
}

// Coefficient of a one-pole low-pass at the cutoff, the cutoff kept below Nyquist.
inline float lowPassCoefficient (float cutoffHz, float sampleRate) noexcept
{
    return expf (std::min (0.49f * sampleRate, cutoffHz) * -6.2831855f / sampleRate);
}

// Gain per pass round the tank: -60 dB after the decay time, never 1 or more.
inline float tankDecayGain (float clampedSizeFactor, float decaySeconds) noexcept
{
    const float gain = powf (10.0f, clampedSizeFactor * kTankLoopLength / kReferenceRate * -3.0f
                                        / (std::max (0.05f, decaySeconds) * 4.0f));
    return std::min (0.9995f, gain);
}

// Ducking amount from the envelope: 0 at -50 dB or below, 1 at -20 dB or above, linear in dB between.
inline float duckingAmount (float envelope) noexcept
{
    return std::clamp ((20.0f * log10f (std::max (1.0e-6f, envelope)) + 50.0f) / 30.0f, 0.0f, 1.0f);
}

// The fixed wet level, lowered by the ducking reduction.
inline float duckedWetLevel (float reductionDb) noexcept
{
    return reductionDb < 1.0e-4f ? 0.6f : 0.6f * powf (10.0f, reductionDb / -20.0f);
}

// Per-sample coefficient of a one-pole glide with the given time constant.
inline float glideCoefficient (float seconds, float sampleRate) noexcept
{
    return 1.0f - expf (-1.0f / (sampleRate * seconds));
}
} // namespace quorvel
