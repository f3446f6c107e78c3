#pragma once

#include <cstdint>
#include <cstring>
#include <math.h>

namespace quorvel
{
// Results recomputed only when the bits of their inputs change. Bits rather than values:
// -0 stays apart from 0 and a NaN input always recomputes, so a stored result is exactly what
// the formula gives for these inputs.

inline std::uint32_t bitsOf (float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

inline bool sameBits (float a, float b) noexcept
{
    return bitsOf (a) == bitsOf (b);
}

// A coefficient of one input.
struct CachedCoefficient
{
    template <typename Compute>
    float get (float input, Compute&& compute) noexcept
    {
        const std::uint32_t bits = bitsOf (input);

        if (! valid || bits != inputBits)
        {
            value = compute (input);
            inputBits = bits;
            valid = true;
        }
        return value;
    }

    float value = 0.0f;
    std::uint32_t inputBits = 0;
    bool valid = false;
};

// A coefficient of two inputs.
struct CachedPair
{
    template <typename Compute>
    float get (float first, float second, Compute&& compute) noexcept
    {
        const std::uint32_t bits[2] { bitsOf (first), bitsOf (second) };

        if (! valid || bits[0] != inputBits[0] || bits[1] != inputBits[1])
        {
            value = compute (first, second);
            inputBits[0] = bits[0];
            inputBits[1] = bits[1];
            valid = true;
        }
        return value;
    }

    float value = 0.0f;
    std::uint32_t inputBits[2] {};
    bool valid = false;
};

// The dry and wet gains of the equal-power crossfade at one angle.
struct EqualPowerGains
{
    float dry = 1.0f;
    float wet = 0.0f;
    std::uint32_t angleBits = 0;
    bool valid = false;

    void update (float angle) noexcept
    {
        const std::uint32_t bits = bitsOf (angle);

        if (! valid || bits != angleBits)
        {
            dry = cosf (angle);
            wet = sinf (angle);
            angleBits = bits;
            valid = true;
        }
    }
};
} // namespace quorvel
