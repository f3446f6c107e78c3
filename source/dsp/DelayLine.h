#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace quorvel
{
// A circular buffer whose length is a power of two, so every wrap is a mask, with a
// four-point cubic read at fractional delays.
struct DelayLine
{
    std::vector<float> buffer;
    size_t mask = 0;
    size_t writeIndex = 0;

    // Allocates the smallest power-of-two length not below minimumLength, all zeros. Throws
    // std::length_error when no such length exists, std::bad_alloc when memory runs out.
    void allocate (size_t minimumLength)
    {
        constexpr size_t largestPowerOfTwo = (std::numeric_limits<size_t>::max() >> 1) + 1;
        if (minimumLength > largestPowerOfTwo)
            throw std::length_error ("delay line too long");

        size_t length = 1;
        while (length < minimumLength)
            length <<= 1;

        buffer.assign (length, 0.0f);
        mask = length - 1;
        writeIndex = 0;
    }

    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
    }

    size_t size() const noexcept { return buffer.size(); }

    // A delay clamped and split into whole samples and a fraction. A delay that stays the same
    // over many samples is split once and read with readSplit().
    struct Split
    {
        size_t whole;
        float fraction;
    };

    // The delay is kept between 2 and length - 4 so that all four points are real history.
    [[gnu::always_inline]] Split split (float delay) const noexcept
    {
        // Lengths stay far below 2^31: the signed conversion is exact and cheaper.
        const float longest = static_cast<float> (static_cast<int> (mask) - 3);

        if (delay > longest)
            delay = longest;
        else if (delay < 2.0f)
            delay = 2.0f;

        // The delay is at least 2 and below 2^31 here: truncation is the floor.
        const auto whole = static_cast<size_t> (static_cast<int> (delay));
        return { whole, delay - static_cast<float> (whole) };
    }

    // Hermite interpolation between the samples written n and n + 1 writes ago, for a delay
    // of n + t samples.
    [[gnu::always_inline]] float read (float delay) const noexcept
    {
        return readSplit (split (delay));
    }

    [[gnu::always_inline]] float readSplit (Split position) const noexcept
    {
        const size_t whole = position.whole;
        const float t = position.fraction;

        const float* samples = buffer.data();
        const size_t base = writeIndex - whole;
        const float xm1 = samples[(base + 1) & mask];
        const float x0 = samples[base & mask];
        const float x1 = samples[(base - 1) & mask];
        const float x2 = samples[(base - 2) & mask];

        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);

        return ((c3 * t + c2) * t + c1) * t + x0;
    }

    [[gnu::always_inline]] void write (float sample) noexcept
    {
        buffer[writeIndex] = sample;
        writeIndex = (writeIndex + 1) & mask;
    }
};
} // namespace quorvel
