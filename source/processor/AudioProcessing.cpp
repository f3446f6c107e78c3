#include "processor/QuorvelVerbProcessor.h"

#include "dsp/PlateEngine.h"
#include "dsp/PlateFormulas.h"

#include <cstdint>
#include <cstring>
#include <math.h>

namespace quorvel
{
namespace
{
// A coefficient together with the input it was computed from. When the next sample's input
// has the same bits the stored result is reused: the same inputs give the same result.
struct CachedCoefficient
{
    template <typename Compute>
    float get (float input, Compute&& compute) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &input, sizeof bits);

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

struct CachedPair
{
    template <typename Compute>
    float get (float first, float second, Compute&& compute) noexcept
    {
        std::uint32_t bits[2];
        std::memcpy (&bits[0], &first, sizeof (float));
        std::memcpy (&bits[1], &second, sizeof (float));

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

struct EqualPowerGains
{
    float dry = 1.0f;
    float wet = 0.0f;
    std::uint32_t angleBits = 0;
    bool valid = false;

    void update (float angle) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &angle, sizeof bits);

        if (! valid || bits != angleBits)
        {
            dry = cosf (angle);
            wet = sinf (angle);
            angleBits = bits;
            valid = true;
        }
    }
};

// Index of each smoother in QuorvelVerbProcessor::smoothers.
enum SmootherIndex
{
    mixIndex,
    predelayIndex,
    decayIndex,
    sizeIndex,
    dampingIndex,
    modDepthIndex,
    modRateIndex,
    lowCutIndex,
    highCutIndex,
    widthIndex,
    duckIndex,
    modShapeIndex
};

inline bool sameBits (float a, float b) noexcept
{
    std::uint32_t bitsA, bitsB;
    std::memcpy (&bitsA, &a, sizeof bitsA);
    std::memcpy (&bitsB, &b, sizeof bitsB);
    return bitsA == bitsB;
}

// The block's largest levels, for the meters.
struct BlockPeaks
{
    float inputLeft = 0.0f, inputRight = 0.0f;
    float outputLeft = 0.0f, outputRight = 0.0f;
    float wet = 0.0f, reduction = 0.0f;
};

// One-pole glide of the bypass crossfade, snapping onto its target once close.
struct BypassGlide
{
    float target;
    float coefficient;

    [[gnu::always_inline]] void step (float& fade) const noexcept
    {
        fade = fade + (target - fade) * coefficient;
        if (std::abs (target - fade) < 1.0e-4f)
            fade = target;
    }
};

// Angle of the equal-power dry/wet crossfade.
[[gnu::always_inline]] inline float mixAngle (float bypassFade, float mix) noexcept
{
    const float audible = (1.0f - bypassFade) * mix;
    return std::clamp (audible, 0.0f, 1.0f) * 0.5f * 3.1415927f;
}

// High cut, then a high-pass made by subtracting a second low-pass.
[[gnu::always_inline]] inline float filterInput (PlateEngine& plate, float predelayed, float highCut, float lowCut) noexcept
{
    plate.highCutState = (plate.highCutState - predelayed) * highCut + predelayed;
    plate.lowCutState = (plate.lowCutState - plate.highCutState) * lowCut + plate.highCutState;
    return plate.highCutState - plate.lowCutState;
}

// The four input allpasses. Each reads its line before writing it, so the four reads come first.
[[gnu::always_inline]] inline float diffuse (PlateEngine& plate, float x, const std::array<DelayLine::Split, 4>& positions) noexcept
{
    const auto diffused = readFourSplit (plate.diffusers[0], plate.diffusers[1], plate.diffusers[2], plate.diffusers[3], positions);
    for (size_t d = 0; d < plate.diffusers.size(); ++d)
    {
        const float gain = kDiffuserGains[d];
        const float v = x - gain * diffused[d];
        plate.diffusers[d].write (v);
        x = diffused[d] + gain * v;
    }
    return x;
}

[[gnu::always_inline]] inline void advanceOscillator (PlateEngine& plate, float increment, float& sine, float& cosine) noexcept
{
    plate.lfoPhase = plate.lfoPhase + increment;
    if (plate.lfoPhase >= 1.0f)
        plate.lfoPhase = plate.lfoPhase - 1.0f;
    sine = sinf (plate.lfoPhase * 6.2831855f);
    cosine = cosf (plate.lfoPhase * 6.2831855f);
}

// The envelope of the dry level that the ducking follows.
[[gnu::always_inline]] inline void followDryLevel (PlateEngine& plate, float dryLeft, float dryRight) noexcept
{
    const float level = std::max (std::abs (dryRight), std::abs (dryLeft));
    plate.duckEnvelope = plate.duckEnvelope
                       + (level - plate.duckEnvelope) * (level > plate.duckEnvelope ? plate.envAttack : plate.envRelease);
}

// The most the ducking takes off, in dB.
[[gnu::always_inline]] inline float duckingRange (float duck) noexcept
{
    return duck > 1.0f ? 24.0f : std::max (0.0f, duck) * 24.0f;
}

// Follows the dry level and returns the ducked wet level of one sample: the louder the dry
// input, the quieter the reverb.
[[gnu::always_inline]] inline float duckSample (PlateEngine& plate, float duck, float dryLeft, float dryRight) noexcept
{
    followDryLevel (plate, dryLeft, dryRight);

    const float duckRange = duckingRange (duck);
    // With no range the target is 0 whatever the envelope, so the logarithm can be skipped.
    const float targetReduction = duckRange == 0.0f ? 0.0f : duckRange * duckingAmount (plate.duckEnvelope);
    plate.reductionDb = plate.reductionDb
                      + (targetReduction - plate.reductionDb)
                            * (targetReduction > plate.reductionDb ? plate.reductionAttack : plate.reductionRelease);
    return duckedWetLevel (plate.reductionDb);
}

// Width and the dry/wet mix of one sample, written over its dry input; then the peaks.
[[gnu::always_inline]] inline void mixSample (float wetLevel, float width, float dryGain, float wetGain, float reverbLeft,
                                              float reverbRight, float& left, float& right, BlockPeaks& peaks) noexcept
{
    const float dryLeft = left;
    const float dryRight = right;

    const float mid = (reverbLeft + reverbRight) * 0.5f;
    const float side = width * (reverbLeft - reverbRight) * 0.5f;
    const float wetLeft = (mid + side) * wetLevel * wetGain;
    const float wetRight = (mid - side) * wetLevel * wetGain;

    const float outLeft = dryLeft * dryGain + wetLeft;
    const float outRight = dryRight * dryGain + wetRight;
    left = outLeft;
    right = outRight;

    peaks.inputLeft = std::max (peaks.inputLeft, std::abs (dryLeft));
    peaks.inputRight = std::max (peaks.inputRight, std::abs (dryRight));
    peaks.outputLeft = std::max (peaks.outputLeft, std::abs (outLeft));
    peaks.outputRight = std::max (peaks.outputRight, std::abs (outRight));
    peaks.wet = std::max ({ peaks.wet, std::abs (wetLeft), std::abs (wetRight) });
}

#if defined(__SSE2__)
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
#endif

#if defined(__SSE2__)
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
#endif

// Samples per stretch of the block at rest: the tank runs over a stretch first, then the
// output taps are read for four samples at a time.
constexpr int kStretch = 64;

// A block in which no ramp moves: every parameter value, and so every delay except the
// modulated ones and every coefficient except the oscillator's, holds for the whole block.
// Each sample gets exactly the operations of the sample-by-sample path; only values that are
// the same for every sample are computed once, and the output taps of a stretch are read after
// the tank has run through it, from the same line contents that each sample saw.
void processSteadyBlock (PlateEngine& plate, const std::array<float, 12>& value, float modOn, const BypassGlide& bypass,
                         float& bypassFade, const std::array<DelayLine::Split, 4>& diffuserPositions,
                         float* channelLeft, float* channelRight, int numSamples, BlockPeaks& peaks) noexcept
{
    const float sr = plate.sampleRate;
    TankHalf& a = plate.tankA;
    TankHalf& b = plate.tankB;

    const DelayLine::Split predelayPosition = plate.predelayLine.split (predelaySamples (value[predelayIndex], sr));
    const float size = clampedSize (value[sizeIndex]);
    const float lengthScale = plate.scale * size;

    const float h = lowPassCoefficient (value[highCutIndex], sr);
    const float l = lowPassCoefficient (value[lowCutIndex], sr);
    const float g = tankDecayGain (size, value[decayIndex]);
    const float dc = lowPassCoefficient (value[dampingIndex], sr);
    const float phaseIncrement = value[modRateIndex] / sr;

    // Squares the wave off towards a square, the peaks kept at +-1.
    bool shaped = false;
    float shape = 0.0f, normaliser = 1.0f;
    if (value[modShapeIndex] > 0.0f)
    {
        shape = std::min (1.0f, value[modShapeIndex]) * 5.0f;
        shaped = shape >= 0.001f;
        if (shaped)
            normaliser = tanhf (shape);
    }

    const float excursion = value[modDepthIndex] * modOn * 24.0f * lengthScale;
    const float modAllpassDelayA = lengthScale * kTankLengthsA[0];
    const float modAllpassDelayB = lengthScale * kTankLengthsB[0];
    const float allpassDelayA = lengthScale * kTankLengthsA[2];
    const float allpassDelayB = lengthScale * kTankLengthsB[2];
    const std::array<DelayLine::Split, 4> fixedTankPositions { b.delay2.split (lengthScale * kTankLengthsB[3]),
                                                               a.delay2.split (lengthScale * kTankLengthsA[3]),
                                                               a.delay1.split (lengthScale * kTankLengthsA[1]),
                                                               b.delay1.split (lengthScale * kTankLengthsB[1]) };

    const DelayLine::Split allpassPositionA = a.allpass.split (allpassDelayA);
    const DelayLine::Split allpassPositionB = b.allpass.split (allpassDelayB);

    // Four samples at a time need every read of the diffusers and the tank to reach back at
    // least five samples. The modulated reads swing by at most the excursion (the shaped wave
    // stays within +-1 as well).
    bool inFours = std::abs (excursion) + 8.0f <= std::min (modAllpassDelayA, modAllpassDelayB);
    for (const auto& position : diffuserPositions)
        inFours = inFours && position.whole >= 5;
    for (const auto& position : fixedTankPositions)
        inFours = inFours && position.whole >= 5;
    inFours = inFours && allpassPositionA.whole >= 5 && allpassPositionB.whole >= 5;

    // Taps 0 to 6 are the right side's rows, 7 to 13 the left side's.
    constexpr size_t kTaps = 2 * kOutputTaps.size();
    std::array<const DelayLine*, kTaps> tapLines;
    std::array<DelayLine::Split, kTaps> tapPositions;
    int stretch = kStretch;
    for (size_t tap = 0; tap < kTaps; ++tap)
    {
        const auto& row = kOutputTaps[tap % kOutputTaps.size()];
        const bool right = tap < kOutputTaps.size();
        tapLines[tap] = &plate.tankLine (right ? row.rightLine : row.leftLine);
        tapPositions[tap] = tapLines[tap]->split (lengthScale * (right ? row.rightDelay : row.leftDelay));

        // A tap read late must not find its samples overwritten by the later writes of the stretch.
        const auto room = static_cast<int> (tapLines[tap]->size() - tapPositions[tap].whole) - 2;
        stretch = std::min (stretch, room);
    }
    stretch = std::max (1, stretch);

    // A bypass fade that sits on its target stays there (its step adds exactly 0), and with it
    // the dry and wet gains.
    EqualPowerGains gains;
    const bool bypassSettled = sameBits (bypassFade, bypass.target) && std::isfinite (bypass.coefficient);
    if (bypassSettled)
        gains.update (mixAngle (bypassFade, value[mixIndex]));

    // The predelay may read samples written just before: four at a time only from five back.
    const bool predelayInFours = predelayPosition.whole >= 5;

    const bool duckingIdle = duckingRange (value[duckIndex]) == 0.0f && sameBits (plate.reductionDb, 0.0f)
                          && std::isfinite (plate.reductionRelease);

    float dryGains[kStretch], wetGains[kStretch];
    alignas (16) float reverbRight[kStretch + 3], reverbLeft[kStretch + 3];

    for (int start = 0; start < numSamples; start += stretch)
    {
        const int count = std::min (stretch, numSamples - start);

        std::array<size_t, kTaps> tapWriteIndex;
        for (size_t tap = 0; tap < kTaps; ++tap)
            tapWriteIndex[tap] = tapLines[tap]->writeIndex;

        int i = 0;
#if defined(__SSE2__)
        if (inFours)
        {
            for (; i + 4 <= count; i += 4)
            {
                alignas (16) float predelayed[4], filtered[4], sines[4], cosines[4];
                if (predelayInFours)
                {
                    const __m128 mono = _mm_mul_ps (_mm_add_ps (_mm_loadu_ps (channelLeft + start + i), _mm_loadu_ps (channelRight + start + i)),
                                                    _mm_set1_ps (0.5f));
                    _mm_store_ps (predelayed, readFourInTime (plate.predelayLine, plate.predelayLine.writeIndex, predelayPosition));
                    writeFour (plate.predelayLine, mono);
                }
                else
                {
                    for (int k = 0; k < 4; ++k)
                    {
                        const int at = start + i + k;
                        predelayed[k] = plate.predelayLine.readSplit (predelayPosition);
                        plate.predelayLine.write ((channelLeft[at] + channelRight[at]) * 0.5f);
                    }
                }

                for (int k = 0; k < 4; ++k)
                {
                    if (! bypassSettled)
                    {
                        bypass.step (bypassFade);
                        gains.update (mixAngle (bypassFade, value[mixIndex]));
                    }
                    dryGains[i + k] = gains.dry;
                    wetGains[i + k] = gains.wet;

                    filtered[k] = filterInput (plate, predelayed[k], h, l);

                    advanceOscillator (plate, phaseIncrement, sines[k], cosines[k]);
                    if (shaped)
                    {
                        sines[k] = tanhf (sines[k] * shape) / normaliser;
                        cosines[k] = tanhf (cosines[k] * shape) / normaliser;
                    }
                }

                const __m128 x = diffuseFour (plate, _mm_load_ps (filtered), diffuserPositions);

                // Both cross-feeds see the tank as it was before these four samples.
                const __m128 gain = _mm_set1_ps (g);
                const __m128 crossB = readFourInTime (b.delay2, b.delay2.writeIndex, fixedTankPositions[0]);
                const __m128 crossA = readFourInTime (a.delay2, a.delay2.writeIndex, fixedTankPositions[1]);
                const __m128 inA = _mm_add_ps (x, _mm_mul_ps (gain, crossB));
                const __m128 inB = _mm_add_ps (x, _mm_mul_ps (gain, crossA));
                const __m128 swing = _mm_set1_ps (excursion);
                const __m128 modDelayA = _mm_add_ps (_mm_set1_ps (modAllpassDelayA), _mm_mul_ps (swing, _mm_load_ps (sines)));
                const __m128 modDelayB = _mm_add_ps (_mm_set1_ps (modAllpassDelayB), _mm_mul_ps (swing, _mm_load_ps (cosines)));

                processHalfFour (a, inA, modDelayA, fixedTankPositions[2], allpassPositionA, g, dc);
                processHalfFour (b, inB, modDelayB, fixedTankPositions[3], allpassPositionB, g, dc);
            }
        }
#endif
        for (; i < count; ++i)
        {
            if (! bypassSettled)
            {
                bypass.step (bypassFade);
                gains.update (mixAngle (bypassFade, value[mixIndex]));
            }
            dryGains[i] = gains.dry;
            wetGains[i] = gains.wet;

            const float dryLeft = channelLeft[start + i];
            const float dryRight = channelRight[start + i];

            const float predelayed = plate.predelayLine.readSplit (predelayPosition);
            plate.predelayLine.write ((dryLeft + dryRight) * 0.5f);

            const float x = diffuse (plate, filterInput (plate, predelayed, h, l), diffuserPositions);

            float sine, cosine;
            advanceOscillator (plate, phaseIncrement, sine, cosine);
            if (shaped)
            {
                sine = tanhf (sine * shape) / normaliser;
                cosine = tanhf (cosine * shape) / normaliser;
            }

            // Both cross-feeds see the tank as the previous sample left it.
            const auto fixedReads = readFourSplit (b.delay2, a.delay2, a.delay1, b.delay1, fixedTankPositions);
            const auto allpassReads = readFour (a.modAllpass, b.modAllpass, a.allpass, b.allpass,
                                                modAllpassDelayA + excursion * sine, modAllpassDelayB + excursion * cosine,
                                                allpassDelayA, allpassDelayB);

            const float inA = x + g * fixedReads[0];
            const float inB = x + g * fixedReads[1];
            a.processReadSamples (inA, allpassReads[0], fixedReads[2], allpassReads[2], g, dc);
            b.processReadSamples (inB, allpassReads[1], fixedReads[3], allpassReads[3], g, dc);
        }

        // The signed taps of each side summed in row order, four samples at a time.
        for (int group = 0; group < count; group += 4)
        {
#if defined(__SSE2__)
            __m128 sumRight = _mm_setzero_ps();
            __m128 sumLeft = _mm_setzero_ps();
            for (size_t row = 0; row < kOutputTaps.size(); ++row)
            {
                const __m128 sign = _mm_set1_ps (kOutputTaps[row].sign);
                const size_t leftTap = row + kOutputTaps.size();
                const auto later = static_cast<size_t> (group) + 1;
                sumRight = _mm_add_ps (sumRight, _mm_mul_ps (sign, readFourInTime (*tapLines[row], tapWriteIndex[row] + later,
                                                                                   tapPositions[row])));
                sumLeft = _mm_add_ps (sumLeft, _mm_mul_ps (sign, readFourInTime (*tapLines[leftTap], tapWriteIndex[leftTap] + later,
                                                                                 tapPositions[leftTap])));
            }
            _mm_store_ps (reverbRight + group, sumRight);
            _mm_store_ps (reverbLeft + group, sumLeft);
#else
            float sumRight[4] { 0.0f, 0.0f, 0.0f, 0.0f };
            float sumLeft[4] { 0.0f, 0.0f, 0.0f, 0.0f };
            for (size_t row = 0; row < kOutputTaps.size(); ++row)
            {
                const float sign = kOutputTaps[row].sign;
                float tapRight[4], tapLeft[4];
                const size_t leftTap = row + kOutputTaps.size();
                readFourInTime (*tapLines[row], tapWriteIndex[row] + static_cast<size_t> (group) + 1, tapPositions[row], tapRight);
                readFourInTime (*tapLines[leftTap], tapWriteIndex[leftTap] + static_cast<size_t> (group) + 1, tapPositions[leftTap], tapLeft);
                for (int k = 0; k < 4; ++k)
                {
                    sumRight[k] += sign * tapRight[k];
                    sumLeft[k] += sign * tapLeft[k];
                }
            }
            for (int k = 0; k < 4; ++k)
            {
                reverbRight[group + k] = sumRight[k];
                reverbLeft[group + k] = sumLeft[k];
            }
#endif
        }

        float wetLevels[kStretch];
        if (duckingIdle)
        {
            // No range and no reduction left: the reduction stays exactly 0 (it moves by
            // 0 x a finite coefficient) and the wet level at 0.6; only the envelope moves.
            for (int i = 0; i < count; ++i)
            {
                followDryLevel (plate, channelLeft[start + i], channelRight[start + i]);
                wetLevels[i] = duckedWetLevel (plate.reductionDb);
            }
            if (count > 0)
                peaks.reduction = std::max (peaks.reduction, plate.reductionDb);
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                wetLevels[i] = duckSample (plate, value[duckIndex], channelLeft[start + i], channelRight[start + i]);
                peaks.reduction = std::max (peaks.reduction, plate.reductionDb);
            }
        }

        int mixed = 0;
#if defined(__SSE2__)
        FourPeaks fourPeaks;
        for (; mixed + 4 <= count; mixed += 4)
            mixFour (wetLevels + mixed, value[widthIndex], dryGains + mixed, wetGains + mixed, reverbLeft + mixed,
                     reverbRight + mixed, channelLeft + start + mixed, channelRight + start + mixed, fourPeaks);
        fourPeaks.mergeInto (peaks);
#endif
        for (; mixed < count; ++mixed)
            mixSample (wetLevels[mixed], value[widthIndex], dryGains[mixed], wetGains[mixed], reverbLeft[mixed], reverbRight[mixed],
                       channelLeft[start + mixed], channelRight[start + mixed], peaks);
    }
}

// A block in which ramps move: every value is stepped and every coefficient computed per
// sample, one sample after the other.
void processMovingBlock (PlateEngine& plate, std::array<ParamSmoother, 12>& smoothers, LinearRamp& modOnFade, const BypassGlide& bypass,
                         float& bypassFade, const std::array<DelayLine::Split, 4>& diffuserPositions, float* channelLeft,
                         float* channelRight, int numSamples, BlockPeaks& peaks) noexcept
{
    const float sr = plate.sampleRate;
    const float scale = plate.scale;
    EqualPowerGains gains;
    CachedCoefficient highCutCoefficient, lowCutCoefficient, dampingCoefficient, shapeNormaliser;
    CachedPair decayGain;
    const auto lowPassAtRate = [sr] (float cutoff) { return lowPassCoefficient (cutoff, sr); };
    std::array<float, 12> value;

    for (int i = 0; i < numSamples; ++i)
    {
        // Every ramp steps once per sample, used or not.
        for (size_t p = 0; p < value.size(); ++p)
            value[p] = smoothers[p].getNextValue();
        const float modOn = modOnFade.getNextValue();

        bypass.step (bypassFade);
        gains.update (mixAngle (bypassFade, value[mixIndex]));

        const float dryLeft = channelLeft[i];
        const float dryRight = channelRight[i];

        const float predelayed = plate.predelayLine.read (predelaySamples (value[predelayIndex], sr));
        plate.predelayLine.write ((dryLeft + dryRight) * 0.5f);

        const float size = clampedSize (value[sizeIndex]);
        const float lengthScale = scale * size;

        const float h = highCutCoefficient.get (value[highCutIndex], lowPassAtRate);
        const float l = lowCutCoefficient.get (value[lowCutIndex], lowPassAtRate);
        const float x = diffuse (plate, filterInput (plate, predelayed, h, l), diffuserPositions);

        const float g = decayGain.get (size, value[decayIndex], tankDecayGain);
        const float dc = dampingCoefficient.get (value[dampingIndex], lowPassAtRate);

        float sine, cosine;
        advanceOscillator (plate, value[modRateIndex] / sr, sine, cosine);

        // Squares the wave off towards a square, the peaks kept at +-1.
        if (value[modShapeIndex] > 0.0f)
        {
            const float w = std::min (1.0f, value[modShapeIndex]) * 5.0f;
            if (w >= 0.001f)
            {
                const float normaliser = shapeNormaliser.get (w, [] (float v) { return tanhf (v); });
                sine = tanhf (sine * w) / normaliser;
                cosine = tanhf (cosine * w) / normaliser;
            }
        }

        const float excursion = value[modDepthIndex] * modOn * 24.0f * lengthScale;

        // Every tank line is read before anything is written into it, so the eight reads of
        // the two halves and the cross-feeds come first. Both cross-feeds see the tank as the
        // previous sample left it.
        TankHalf& a = plate.tankA;
        TankHalf& b = plate.tankB;
        const auto firstReads = readFour (b.delay2, a.delay2, a.modAllpass, a.delay1,
                                          lengthScale * kTankLengthsB[3], lengthScale * kTankLengthsA[3],
                                          lengthScale * kTankLengthsA[0] + excursion * sine, lengthScale * kTankLengthsA[1]);
        const auto secondReads = readFour (a.allpass, b.modAllpass, b.delay1, b.allpass,
                                           lengthScale * kTankLengthsA[2], lengthScale * kTankLengthsB[0] + excursion * cosine,
                                           lengthScale * kTankLengthsB[1], lengthScale * kTankLengthsB[2]);

        const float inA = x + g * firstReads[0];
        const float inB = x + g * firstReads[1];
        a.processReadSamples (inA, firstReads[2], firstReads[3], secondReads[0], g, dc);
        b.processReadSamples (inB, secondReads[1], secondReads[2], secondReads[3], g, dc);

        float reverbLeft, reverbRight;
        plate.readOutputTaps (lengthScale, reverbLeft, reverbRight);

        const float wetLevel = duckSample (plate, value[duckIndex], channelLeft[i], channelRight[i]);
        peaks.reduction = std::max (peaks.reduction, plate.reductionDb);
        mixSample (wetLevel, value[widthIndex], gains.dry, gains.wet, reverbLeft, reverbRight, channelLeft[i], channelRight[i],
                   peaks);
    }
}
} // namespace

void QuorvelVerbProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = static_cast<float> (newSampleRate);

    // Build first, swap after the last allocation: if the build runs out of memory the
    // running engine stays.
    auto freshEngine = std::make_unique<PlateEngine> (sampleRate);
    engine = std::move (freshEngine);

    for (auto& smoother : smoothers)
        smoother.reset (newSampleRate);

    bypassFade = bypassParam->get() ? 1.0f : 0.0f;
    modOnFade.reset (static_cast<int> (std::floor (0.1 * newSampleRate)));
    modOnFade.setCurrentAndTargetValue (modOnParam->get() ? 1.0f : 0.0f);
}

void QuorvelVerbProcessor::reset()
{
    if (engine != nullptr)
        engine->clear();
}

void QuorvelVerbProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (engine == nullptr || buffer.getNumChannels() < 2)
        return;

    const int numSamples = buffer.getNumSamples();

    if (getTotalNumInputChannels() == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    for (auto& smoother : smoothers)
        smoother.updateTarget();

    const float bypassTarget = bypassParam->get() ? 1.0f : 0.0f;
    modOnFade.setTargetValue (modOnParam->get() ? 1.0f : 0.0f);
    const float bypassCoefficient = glideCoefficient (0.004f, sampleRate);

    float* const channelLeft = buffer.getWritePointer (0);
    float* const channelRight = buffer.getWritePointer (1);

    PlateEngine& plate = *engine;
    const float scale = plate.scale;

    // The diffusers do not follow the size: their read positions hold for the whole block.
    const std::array<DelayLine::Split, 4> diffuserPositions { plate.diffusers[0].split (scale * kDiffuserLengths[0]),
                                                              plate.diffusers[1].split (scale * kDiffuserLengths[1]),
                                                              plate.diffusers[2].split (scale * kDiffuserLengths[2]),
                                                              plate.diffusers[3].split (scale * kDiffuserLengths[3]) };

    // Targets only change between blocks: ramps at rest now stay at rest for the whole block.
    const bool anyRampMoving = modOnFade.isSmoothing()
                            || std::any_of (smoothers.begin(), smoothers.end(), [] (const auto& s) { return s.isSmoothing(); });

    BlockPeaks peaks;
    const BypassGlide bypass { bypassTarget, bypassCoefficient };

    if (! anyRampMoving)
    {
        // A ramp at rest returns its target and changes nothing, so one step stands for all of
        // the block's steps.
        std::array<float, 12> value;
        for (size_t p = 0; p < value.size(); ++p)
            value[p] = smoothers[p].getNextValue();
        const float modOn = modOnFade.getNextValue();

        processSteadyBlock (plate, value, modOn, bypass, bypassFade, diffuserPositions, channelLeft, channelRight, numSamples, peaks);
    }
    else
    {
        processMovingBlock (plate, smoothers, modOnFade, bypass, bypassFade, diffuserPositions, channelLeft, channelRight, numSamples,
                            peaks);
    }

    const float inputPeakLeft = peaks.inputLeft, inputPeakRight = peaks.inputRight;
    const float outputPeakLeft = peaks.outputLeft, outputPeakRight = peaks.outputRight;
    const float wetPeakBlock = peaks.wet, largestReduction = peaks.reduction;

    // Level publishing for the editor, only while one exists.
    const bool active = metersActive.load();

    if (active != metersWereActive)
    {
        meterHolds.fill (0.0f);

        if (! active)
        {
            inputPeakL.store (0.0f, std::memory_order_relaxed);
            inputPeakR.store (0.0f, std::memory_order_relaxed);
            outputPeakL.store (0.0f, std::memory_order_relaxed);
            outputPeakR.store (0.0f, std::memory_order_relaxed);
            duckReductionDb.store (0.0f, std::memory_order_relaxed);
            wetPeak.store (0.0f, std::memory_order_relaxed);
        }

        metersWereActive = active;
    }

    if (active)
    {
        const float holdDecay = expf ((static_cast<float> (numSamples) / std::max (1.0f, sampleRate)) / -0.3f);
        const std::array<float, 5> blockPeaks { inputPeakLeft, inputPeakRight, outputPeakLeft, outputPeakRight, wetPeakBlock };
        std::atomic<float>* const published[5] { &inputPeakL, &inputPeakR, &outputPeakL, &outputPeakR, &wetPeak };

        for (size_t m = 0; m < meterHolds.size(); ++m)
        {
            float hold = std::max (meterHolds[m] * holdDecay, blockPeaks[m]);
            if (hold < 1.0e-4f)
                hold = 0.0f;
            meterHolds[m] = hold;
            published[m]->store (hold, std::memory_order_relaxed);
        }

        duckReductionDb.store (largestReduction, std::memory_order_relaxed);
    }
}
} // namespace quorvel
