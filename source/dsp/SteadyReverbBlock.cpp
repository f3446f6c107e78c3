#include "dsp/ReverbBlocks.h"

#include "dsp/BitKeyedCache.h"
#include "dsp/DelayReads.h"
#include "dsp/PlateFormulas.h"
#include "dsp/ReverbStages.h"
#include "dsp/ReverbStagesFour.h"
#include "dsp/SteadyBlockPlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <math.h>

namespace quorvel
{
namespace
{
// The fourteen output taps of the plan, read after the tank has run through a stretch, from
// the same line contents that each sample of the stretch saw.
class StretchTaps
{
public:
    explicit StretchTaps (const SteadyBlockPlan& plan) noexcept : lines (plan.tapLines), positions (plan.tapPositions) {}

    // Where the lines stand before the tank runs through the stretch.
    void markStretchStart() noexcept
    {
        for (size_t tap = 0; tap < kTaps; ++tap)
            writeIndexAtStart[tap] = lines[tap]->writeIndex;
    }

    // The signed taps of each side summed in row order for the count samples of the stretch,
    // four samples at a time (the outputs have room for a last partial four).
    [[gnu::always_inline]] void sum (int count, float* reverbLeft, float* reverbRight) const noexcept
    {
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
                sumRight = _mm_add_ps (sumRight, _mm_mul_ps (sign, readFourInTime (*lines[row], writeIndexAtStart[row] + later,
                                                                                   positions[row])));
                sumLeft = _mm_add_ps (sumLeft, _mm_mul_ps (sign, readFourInTime (*lines[leftTap], writeIndexAtStart[leftTap] + later,
                                                                                 positions[leftTap])));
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
                readFourInTime (*lines[row], writeIndexAtStart[row] + static_cast<size_t> (group) + 1, positions[row], tapRight);
                readFourInTime (*lines[leftTap], writeIndexAtStart[leftTap] + static_cast<size_t> (group) + 1, positions[leftTap], tapLeft);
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
    }

private:
    static constexpr size_t kTaps = SteadyBlockPlan::kTaps;
    const std::array<const DelayLine*, kTaps>& lines;
    const std::array<DelayLine::Split, kTaps>& positions;
    std::array<size_t, kTaps> writeIndexAtStart;
};
} // namespace

// A block in which no ramp moves: every parameter value, and so every delay except the
// modulated ones and every coefficient except the oscillator's, holds for the whole block.
// Each sample gets exactly the operations of the sample-by-sample path; only values that are
// the same for every sample are computed once, and the output taps of a stretch are read after
// the tank has run through it, from the same line contents that each sample saw.
void processSteadyBlock (PlateEngine& plate, SteadyBlockPlan& plan, const BypassGlide& bypass, float& bypassFade,
                         float* channelLeft, float* channelRight, int numSamples, BlockPeaks& peaks) noexcept
{
    TankHalf& a = plate.tankA;
    TankHalf& b = plate.tankB;

    const auto& value = plan.value;
    const auto& diffuserPositions = plan.diffuserPositions;
    const DelayLine::Split predelayPosition = plan.predelayPosition;
    const float h = plan.highCut;
    const float l = plan.lowCut;
    const float g = plan.decayGain;
    const float dc = plan.damping;
    const float phaseIncrement = plan.phaseIncrement;
    const float shape = plan.shape;
    const bool shaped = plan.shaped;
    const float normaliser = plan.normaliser;
    const float excursion = plan.excursion;
    const float modAllpassDelayA = plan.modAllpassDelayA;
    const float modAllpassDelayB = plan.modAllpassDelayB;
    const float allpassDelayA = plan.allpassDelayA;
    const float allpassDelayB = plan.allpassDelayB;
    const auto& fixedTankPositions = plan.fixedTankPositions;
    const DelayLine::Split allpassPositionA = plan.allpassPositionA;
    const DelayLine::Split allpassPositionB = plan.allpassPositionB;
    const bool inFours = plan.inFours;
    const bool predelayInFours = plan.predelayInFours;
    const int stretch = plan.stretch;

    StretchTaps taps (plan);

    // A bypass fade that sits on its target stays there (its step adds exactly 0), and with it
    // the dry and wet gains.
    EqualPowerGains& gains = plan.gains;
    const bool bypassSettled = sameBits (bypassFade, bypass.target) && std::isfinite (bypass.coefficient);
    if (bypassSettled)
        gains.update (mixAngle (bypassFade, value[mixIndex]));

    const bool duckingIdle = plan.duckRange == 0.0f && sameBits (plate.reductionDb, 0.0f) && std::isfinite (plate.reductionRelease);

    constexpr int kStretch = SteadyBlockPlan::kLongestStretch;
    float dryGains[kStretch], wetGains[kStretch];
    alignas (16) float reverbRight[kStretch + 3], reverbLeft[kStretch + 3];

    for (int start = 0; start < numSamples; start += stretch)
    {
        const int count = std::min (stretch, numSamples - start);

        taps.markStretchStart();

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
                        squareOff (sines[k], cosines[k], shape, normaliser);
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
                squareOff (sine, cosine, shape, normaliser);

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

        taps.sum (count, reverbLeft, reverbRight);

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
} // namespace quorvel
