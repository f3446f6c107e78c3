#pragma once

#include "dsp/DelayLine.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace quorvel
{
namespace detail
{
#if defined(__SSE2__)
// The Hermite step of DelayLine::readSplit on four lanes, points oldest first: x2, x1, x0, x-1.
[[gnu::always_inline]] inline __m128 hermite (__m128 x2, __m128 x1, __m128 x0, __m128 xm1, __m128 t) noexcept
{
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (x1, xm1));
    const __m128 c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (xm1, _mm_mul_ps (_mm_set1_ps (2.5f), x0)),
                                              _mm_mul_ps (_mm_set1_ps (2.0f), x1)),
                                  _mm_mul_ps (half, x2));
    const __m128 c3 = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (x2, xm1)),
                                  _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (x0, x1)));

    return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, t), c2), t), c1), t), x0);
}

// The four points of the read at base (the line's write index less the whole delay), oldest
// first: x2, x1, x0, x-1.
[[gnu::always_inline]] inline __m128 pointsAt (const DelayLine& line, size_t base) noexcept
{
    const float* samples = line.buffer.data();
    const size_t mask = line.mask;
    const size_t oldest = (base - 2) & mask;

    if (oldest + 3 <= mask)
        return _mm_loadu_ps (samples + oldest);
    return _mm_setr_ps (samples[oldest], samples[(base - 1) & mask], samples[base & mask], samples[(base + 1) & mask]);
}

// Four reads, one per line, read k at bases[k] with fraction lane k of t.
[[gnu::always_inline]] inline __m128 interpolateFour (const DelayLine* const (&lines)[4], const std::array<size_t, 4>& bases, __m128 t) noexcept
{
    __m128 points[4];
    for (size_t k = 0; k < 4; ++k)
        points[k] = pointsAt (*lines[k], bases[k]);
    _MM_TRANSPOSE4_PS (points[0], points[1], points[2], points[3]);
    return hermite (points[0], points[1], points[2], points[3], t);
}

// The clamp of DelayLine::read on four delays (delay > longest ? longest : (delay < 2 ? 2 : delay)),
// split into whole samples and the fractions it returns.
[[gnu::always_inline]] inline __m128 clampAndSplit (__m128 delay, __m128 longest, std::array<size_t, 4>& wholeSamples) noexcept
{
    const __m128 two = _mm_set1_ps (2.0f);
    const __m128 tooShort = _mm_cmplt_ps (delay, two);
    const __m128 raised = _mm_or_ps (_mm_and_ps (tooShort, two), _mm_andnot_ps (tooShort, delay));
    const __m128 tooLong = _mm_cmpgt_ps (delay, longest);
    const __m128 clamped = _mm_or_ps (_mm_and_ps (tooLong, longest), _mm_andnot_ps (tooLong, raised));

    const __m128i whole = _mm_cvttps_epi32 (clamped);
    alignas (16) std::int32_t truncated[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (truncated), whole);
    for (size_t k = 0; k < 4; ++k)
        wholeSamples[k] = static_cast<size_t> (truncated[k]);

    return _mm_sub_ps (clamped, _mm_cvtepi32_ps (whole));
}

// The longest delay DelayLine::read allows on the line.
[[gnu::always_inline]] inline float longestDelay (const DelayLine& line) noexcept
{
    return static_cast<float> (static_cast<int> (line.mask) - 3);
}
#endif
} // namespace detail

// Four independent DelayLine::read calls at once. Every lane performs exactly the same
// single-precision operations in the same order as DelayLine::read, so each result has the
// same bits; only the four reads share their instructions.
[[gnu::always_inline]] inline std::array<float, 4> readFour (const DelayLine& line0, const DelayLine& line1,
                                                              const DelayLine& line2, const DelayLine& line3,
                                                              float delay0, float delay1, float delay2, float delay3) noexcept
{
    const DelayLine* const lines[4] { &line0, &line1, &line2, &line3 };
    std::array<float, 4> results;
#if defined(__SSE2__)
    // Built in registers: a vector load of freshly stored floats would stall on store forwarding.
    const __m128 delay = _mm_setr_ps (delay0, delay1, delay2, delay3);
    const __m128 longest = _mm_setr_ps (detail::longestDelay (line0), detail::longestDelay (line1), detail::longestDelay (line2),
                                        detail::longestDelay (line3));
    std::array<size_t, 4> wholeSamples;
    const __m128 t = detail::clampAndSplit (delay, longest, wholeSamples);

    std::array<size_t, 4> bases;
    for (size_t k = 0; k < 4; ++k)
        bases[k] = lines[k]->writeIndex - wholeSamples[k];
    const __m128 result = detail::interpolateFour (lines, bases, t);
    _mm_storeu_ps (results.data(), result);
#else
    const float delays[4] { delay0, delay1, delay2, delay3 };
    for (size_t k = 0; k < 4; ++k)
        results[k] = lines[k]->read (delays[k]);
#endif
    return results;
}

// Four reads from four lines at positions split beforehand (DelayLine::split), the same bits
// as four DelayLine::readSplit calls.
[[gnu::always_inline]] inline std::array<float, 4> readFourSplit (const DelayLine& line0, const DelayLine& line1,
                                                                   const DelayLine& line2, const DelayLine& line3,
                                                                   const std::array<DelayLine::Split, 4>& positions) noexcept
{
    std::array<float, 4> results;
#if defined(__SSE2__)
    const DelayLine* const lines[4] { &line0, &line1, &line2, &line3 };
    const __m128 t = _mm_setr_ps (positions[0].fraction, positions[1].fraction, positions[2].fraction, positions[3].fraction);
    std::array<size_t, 4> bases;
    for (size_t k = 0; k < 4; ++k)
        bases[k] = lines[k]->writeIndex - positions[k].whole;
    _mm_storeu_ps (results.data(), detail::interpolateFour (lines, bases, t));
#else
    results = { line0.readSplit (positions[0]), line1.readSplit (positions[1]), line2.readSplit (positions[2]),
                line3.readSplit (positions[3]) };
#endif
    return results;
}

#if defined(__SSE2__)
namespace detail
{
// The seven samples from position oldest on, as four overlapping windows: x2, x1, x0, x-1.
[[gnu::always_inline]] inline void loadWindows (const DelayLine& line, size_t oldest, __m128& x2, __m128& x1, __m128& x0,
                                                __m128& xm1) noexcept
{
    const float* samples = line.buffer.data();
    const size_t mask = line.mask;
    oldest &= mask;
    if (oldest + 6 <= mask)
    {
        x2 = _mm_loadu_ps (samples + oldest);
        x1 = _mm_loadu_ps (samples + oldest + 1);
        x0 = _mm_loadu_ps (samples + oldest + 2);
        xm1 = _mm_loadu_ps (samples + oldest + 3);
    }
    else
    {
        float window[7];
        for (size_t k = 0; k < 7; ++k)
            window[k] = samples[(oldest + k) & mask];
        x2 = _mm_loadu_ps (window);
        x1 = _mm_loadu_ps (window + 1);
        x0 = _mm_loadu_ps (window + 2);
        xm1 = _mm_loadu_ps (window + 3);
    }
}
} // namespace detail

// The reads of one line at one split delay for four consecutive samples: lane k is
// DelayLine::readSplit made when the line's write index was firstWriteIndex + k. The caller
// makes sure that every sample these reads need already holds what it held at that moment.
[[gnu::always_inline]] inline __m128 readFourInTime (const DelayLine& line, size_t firstWriteIndex, DelayLine::Split position) noexcept
{
    __m128 x2, x1, x0, xm1;
    detail::loadWindows (line, firstWriteIndex - position.whole - 2, x2, x1, x0, xm1);
    return detail::hermite (x2, x1, x0, xm1, _mm_set1_ps (position.fraction));
}

// Four reads of one line at four delays, lane k made when the line's write index was
// firstWriteIndex + k: the same clamps and steps as DelayLine::read in every lane.
[[gnu::always_inline]] inline __m128 readFourAlong (const DelayLine& line, size_t firstWriteIndex, __m128 delay) noexcept
{
    std::array<size_t, 4> wholeSamples;
    const __m128 t = detail::clampAndSplit (delay, _mm_set1_ps (detail::longestDelay (line)), wholeSamples);

    const DelayLine* const lines[4] { &line, &line, &line, &line };
    std::array<size_t, 4> bases;
    for (size_t k = 0; k < 4; ++k)
        bases[k] = firstWriteIndex + k - wholeSamples[k];
    return detail::interpolateFour (lines, bases, t);
}

// Four consecutive writes.
[[gnu::always_inline]] inline void writeFour (DelayLine& line, __m128 samples) noexcept
{
    if (line.writeIndex + 3 <= line.mask)
    {
        _mm_storeu_ps (line.buffer.data() + line.writeIndex, samples);
        line.writeIndex = (line.writeIndex + 4) & line.mask;
    }
    else
    {
        alignas (16) float values[4];
        _mm_store_ps (values, samples);
        for (const float value : values)
            line.write (value);
    }
}
#endif

// The reads of one line at one split delay for four consecutive samples, each as if made right
// after that sample's write: writeIndexAfterFirst is the line's write index after the first of
// the four writes. The four writes must all be in the line already, and none of the read
// positions overwritten since (delay + 3 + samples written later <= length). Lane k gets the
// same bits as DelayLine::readSplit at that moment.
[[gnu::always_inline]] inline void readFourInTime (const DelayLine& line, size_t writeIndexAfterFirst, DelayLine::Split position,
                                                   float* results) noexcept
{
#if defined(__SSE2__)
    _mm_storeu_ps (results, readFourInTime (line, writeIndexAfterFirst, position));
#else
    const float* samples = line.buffer.data();
    const size_t mask = line.mask;
    const size_t base = writeIndexAfterFirst - position.whole;
    for (size_t k = 0; k < 4; ++k)
    {
        const size_t at = base + k;
        const float xm1 = samples[(at + 1) & mask];
        const float x0 = samples[at & mask];
        const float x1 = samples[(at - 1) & mask];
        const float x2 = samples[(at - 2) & mask];
        const float t = position.fraction;
        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
        results[k] = ((c3 * t + c2) * t + c1) * t + x0;
    }
#endif
}
} // namespace quorvel
