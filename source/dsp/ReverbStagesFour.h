#pragma once

#include "dsp/DelayReads.h"
#include "dsp/PlateEngine.h"
#include "dsp/ReverbBlocks.h"
#include "dsp/TankHalf.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
 #include <emmintrin.h>

namespace quorvel
{
// Stages of the steady block for four consecutive samples at once, lane k being sample k.
// Each lane gets the operations of the single-sample stage in the same order.

// The peak accumulators of the four-sample mix, one lane per sample position.
struct FourPeaks
{
    __m128 inputLeft = _mm_setzero_ps(), inputRight = _mm_setzero_ps();
    __m128 outputLeft = _mm_setzero_ps(), outputRight = _mm_setzero_ps();
    __m128 wet = _mm_setzero_ps();

    // Every value is a magnitude or a NaN, which std::max skips as maxps with the new value
    // first does; the largest magnitude is the same whichever lane it went through.
    static void mergeInto (float& peak, __m128 lanes) noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, lanes);
        for (const float value : values)
            peak = std::max (peak, value);
    }

    void mergeInto (BlockPeaks& peaks) const noexcept
    {
        mergeInto (peaks.inputLeft, inputLeft);
        mergeInto (peaks.inputRight, inputRight);
        mergeInto (peaks.outputLeft, outputLeft);
        mergeInto (peaks.outputRight, outputRight);
        mergeInto (peaks.wet, wet);
    }
};

// mixSample for four consecutive samples.
[[gnu::always_inline]] inline void mixFour (const float* wetLevel, float width, const float* dryGain, const float* wetGain,
                                            const float* reverbLeft, const float* reverbRight, float* left, float* right,
                                            FourPeaks& peaks) noexcept
{
    const __m128 dryLeft = _mm_loadu_ps (left);
    const __m128 dryRight = _mm_loadu_ps (right);
    const __m128 reverbL = _mm_loadu_ps (reverbLeft);
    const __m128 reverbR = _mm_loadu_ps (reverbRight);
    const __m128 level = _mm_loadu_ps (wetLevel);
    const __m128 wetG = _mm_loadu_ps (wetGain);
    const __m128 dryG = _mm_loadu_ps (dryGain);
    const __m128 half = _mm_set1_ps (0.5f);

    const __m128 mid = _mm_mul_ps (_mm_add_ps (reverbL, reverbR), half);
    const __m128 side = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (width), _mm_sub_ps (reverbL, reverbR)), half);
    const __m128 wetLeft = _mm_mul_ps (_mm_mul_ps (_mm_add_ps (mid, side), level), wetG);
    const __m128 wetRight = _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (mid, side), level), wetG);

    const __m128 outLeft = _mm_add_ps (_mm_mul_ps (dryLeft, dryG), wetLeft);
    const __m128 outRight = _mm_add_ps (_mm_mul_ps (dryRight, dryG), wetRight);
    _mm_storeu_ps (left, outLeft);
    _mm_storeu_ps (right, outRight);

    const __m128 signBit = _mm_set1_ps (-0.0f);
    const auto magnitude = [signBit] (__m128 x) { return _mm_andnot_ps (signBit, x); };
    peaks.inputLeft = _mm_max_ps (magnitude (dryLeft), peaks.inputLeft);
    peaks.inputRight = _mm_max_ps (magnitude (dryRight), peaks.inputRight);
    peaks.outputLeft = _mm_max_ps (magnitude (outLeft), peaks.outputLeft);
    peaks.outputRight = _mm_max_ps (magnitude (outRight), peaks.outputRight);
    peaks.wet = _mm_max_ps (magnitude (wetRight), _mm_max_ps (magnitude (wetLeft), peaks.wet));
}

// Four consecutive samples through one tank half, lane k being sample k. Only valid while
// every read reaches back at least five samples: then no lane reads what an earlier lane of
// the same four writes, and all reads can come before the writes.
[[gnu::always_inline]] inline void processHalfFour (TankHalf& half, __m128 input, __m128 modAllpassDelay,
                                                    DelayLine::Split delay1Position, DelayLine::Split allpassPosition,
                                                    float decayGain, float dampingCoefficient) noexcept
{
    const __m128 d0 = readFourAlong (half.modAllpass, half.modAllpass.writeIndex, modAllpassDelay);
    const __m128 feedback = _mm_set1_ps (0.7f);
    const __m128 v = _mm_add_ps (input, _mm_mul_ps (feedback, d0));
    writeFour (half.modAllpass, v);
    const __m128 y = _mm_sub_ps (d0, _mm_mul_ps (feedback, v));

    const __m128 d1 = readFourInTime (half.delay1, half.delay1.writeIndex, delay1Position);
    writeFour (half.delay1, y);

    // The damping low-pass carries its state from sample to sample.
    alignas (16) float delayed[4], damped[4];
    _mm_store_ps (delayed, d1);
    for (size_t k = 0; k < 4; ++k)
    {
        half.dampingState = (half.dampingState - delayed[k]) * dampingCoefficient + delayed[k];
        damped[k] = half.dampingState * decayGain;
    }
    const __m128 z = _mm_load_ps (damped);

    const __m128 d2 = readFourInTime (half.allpass, half.allpass.writeIndex, allpassPosition);
    const __m128 half2 = _mm_set1_ps (0.5f);
    const __m128 v2 = _mm_sub_ps (z, _mm_mul_ps (half2, d2));
    writeFour (half.allpass, v2);
    writeFour (half.delay2, _mm_add_ps (d2, _mm_mul_ps (half2, v2)));
}

// The four input allpasses for four consecutive samples, under the same condition.
[[gnu::always_inline]] inline __m128 diffuseFour (PlateEngine& plate, __m128 x, const std::array<DelayLine::Split, 4>& positions) noexcept
{
    for (size_t d = 0; d < plate.diffusers.size(); ++d)
    {
        DelayLine& line = plate.diffusers[d];
        const __m128 diffused = readFourInTime (line, line.writeIndex, positions[d]);
        const __m128 gain = _mm_set1_ps (kDiffuserGains[d]);
        const __m128 v = _mm_sub_ps (x, _mm_mul_ps (gain, diffused));
        writeFour (line, v);
        x = _mm_add_ps (diffused, _mm_mul_ps (gain, v));
    }
    return x;
}
} // namespace quorvel
#endif
