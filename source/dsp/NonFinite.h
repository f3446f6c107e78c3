#pragma once

#include <cstdint>
#include <cstring>

namespace quorvel
{
// Tests on the exponent bits, which the compiler turns into a few vector compares per block:
// cheap enough to run over every block's input and output.
[[gnu::always_inline]] inline bool isNonFinite (float sample) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &sample, sizeof (bits));
    return (bits & 0x7f800000u) == 0x7f800000u;
}

inline bool allFinite (const float* samples, int count) noexcept
{
    std::uint32_t nonFinite = 0;
    for (int i = 0; i < count; ++i)
        nonFinite |= isNonFinite (samples[i]) ? 1u : 0u;
    return nonFinite == 0;
}

inline bool allFinite (const float* left, const float* right, int count) noexcept
{
    std::uint32_t nonFinite = 0;
    for (int i = 0; i < count; ++i)
        nonFinite |= (isNonFinite (left[i]) ? 1u : 0u) | (isNonFinite (right[i]) ? 1u : 0u); // no branch: vectorises
    return nonFinite == 0;
}

// True when every left + right sum is a number: false for a NaN or infinity on either side,
// and for two finite samples whose sum overflows.
inline bool allSumsFinite (const float* left, const float* right, int count) noexcept
{
    std::uint32_t nonFinite = 0;
    for (int i = 0; i < count; ++i)
        nonFinite |= isNonFinite (left[i] + right[i]) ? 1u : 0u;
    return nonFinite == 0;
}

// Replaces every NaN and infinity with silence.
inline void silenceNonFinite (float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (isNonFinite (samples[i]))
            samples[i] = 0.0f;
}
} // namespace quorvel
