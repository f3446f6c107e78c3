#pragma once

#include "dsp/DelayLine.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace quorvel
{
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
    auto longest = [] (const DelayLine& line) { return static_cast<float> (static_cast<int> (line.mask) - 3); };

    // Built in registers: a vector load of freshly stored floats would stall on store forwarding.
    const __m128 delay = _mm_setr_ps (delay0, delay1, delay2, delay3);
    const __m128 upper = _mm_setr_ps (longest (line0), longest (line1), longest (line2), longest (line3));
    const __m128 two = _mm_set1_ps (2.0f);

    // delay > longest ? longest : (delay < 2 ? 2 : delay)
    const __m128 tooShort = _mm_cmplt_ps (delay, two);
    const __m128 raised = _mm_or_ps (_mm_and_ps (tooShort, two), _mm_andnot_ps (tooShort, delay));
    const __m128 tooLong = _mm_cmpgt_ps (delay, upper);
    const __m128 clamped = _mm_or_ps (_mm_and_ps (tooLong, upper), _mm_andnot_ps (tooLong, raised));

    const __m128i whole = _mm_cvttps_epi32 (clamped);
    const __m128 t = _mm_sub_ps (clamped, _mm_cvtepi32_ps (whole));

    alignas (16) std::int32_t wholeSamples[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (wholeSamples), whole);

    // Each line's four points, oldest first: x2, x1, x0, x-1.
    __m128 points[4];
    for (int k = 0; k < 4; ++k)
    {
        const DelayLine& line = *lines[k];
        const float* samples = line.buffer.data();
        const size_t mask = line.mask;
        const size_t base = line.writeIndex - static_cast<size_t> (wholeSamples[k]);
        const size_t oldest = (base - 2) & mask;

        if (oldest + 3 <= mask)
            points[k] = _mm_loadu_ps (samples + oldest);
        else
            points[k] = _mm_setr_ps (samples[oldest], samples[(base - 1) & mask], samples[base & mask],
                                     samples[(base + 1) & mask]);
    }
    _MM_TRANSPOSE4_PS (points[0], points[1], points[2], points[3]);
    const __m128 x2 = points[0], x1 = points[1], x0 = points[2], xm1 = points[3];

    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (x1, xm1));
    const __m128 c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (xm1, _mm_mul_ps (_mm_set1_ps (2.5f), x0)),
                                              _mm_mul_ps (_mm_set1_ps (2.0f), x1)),
                                  _mm_mul_ps (half, x2));
    const __m128 c3 = _mm_add_ps (_mm_mul_ps (half, _mm_sub_ps (x2, xm1)),
                                  _mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (x0, x1)));

    const __m128 result = _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, t), c2), t), c1), t), x0);
    _mm_storeu_ps (results.data(), result);
#else
    const float delays[4] { delay0, delay1, delay2, delay3 };
    for (size_t k = 0; k < 4; ++k)
        results[k] = lines[k]->read (delays[k]);
#endif
    return results;
}
} // namespace quorvel
