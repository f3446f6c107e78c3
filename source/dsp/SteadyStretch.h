#pragma once

#include "dsp/BitKeyedCache.h"
#include "dsp/LaneReads.h"
#include "dsp/Lanes.h"
#include "dsp/PlateEngine.h"
#include "dsp/ReverbBlocks.h"
#include "dsp/ReverbStages.h"
#include "dsp/SteadyBlockPlan.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quorvel
{
// One stretch of a block at rest: at most SteadyBlockPlan::kLongestStretch samples, processed
// in place. The work of a sample falls into stages that share no state: the predelay, the input
// side (input filters, oscillator, mix gains, ducking), the diffusers and the tank, the output
// taps and the mix. Each stage runs through the whole stretch before the next, with as
// many samples side by side as its reads allow, and gives every sample exactly the operations
// of the sample-by-sample path. The output taps are read after the tank has run through the
// stretch, from the same line contents that each sample saw.
struct SteadyStretch
{
    PlateEngine& plate;
    SteadyBlockPlan& plan;
    const BypassGlide& bypass;
    float& bypassFade;
    bool bypassSettled;
    bool duckingIdle;
    float* left;
    float* right;
    int count;
    BlockPeaks& peaks;
};

// The stages have internal linkage: the eight-lane file's code stays its own (see Lanes.h).
namespace stretch
{
namespace
{
constexpr int kMost = SteadyBlockPlan::kLongestStretch;
// Room after the stretch for a last group that is not full.
constexpr int kPadded = kMost + 8;

// What a stage leaves to narrower lanes (a stretch whose length is no multiple of the width,
// or reads too short for it) is the exception: its code is kept out of the common path.
template <typename Work>
[[gnu::noinline, gnu::cold]] void leftOver (Work&& work) noexcept
{
    work();
}

// Stage results of every sample of the stretch.
struct Scratch
{
    alignas (32) float predelayed[kPadded];
    alignas (32) float filtered[kPadded];
    alignas (32) float sines[kPadded];
    alignas (32) float cosines[kPadded];
    alignas (32) float dryGains[kPadded];
    alignas (32) float wetGains[kPadded];
    alignas (32) float wetLevels[kPadded];
    alignas (32) float reverbLeft[kPadded];
    alignas (32) float reverbRight[kPadded];
};

// The predelay of samples from `from` on, as many side by side as the predelay allows,
// narrower for the rest.
template <typename Lanes>
[[gnu::always_inline]] inline void predelay (SteadyStretch& s, Scratch& scratch, int from) noexcept
{
    using L = Lanes;
    DelayLine& line = s.plate.predelayLine;
    const DelayLine::Split position = s.plan.predelayPosition;

    int i = from;
    if (s.plan.predelayFits (L::width))
    {
        for (; i + L::width <= s.count; i += L::width)
        {
            const auto mono = L::mul (L::add (L::load (s.left + i), L::load (s.right + i)), L::broadcast (0.5f));
            L::store (scratch.predelayed + i, readInTime<L> (line, line.writeIndex, position));
            write<L> (line, mono);
        }
    }

    if constexpr (L::width > 1)
        if (__builtin_expect (i < s.count, 0))
            leftOver ([&] { predelay<typename L::Narrower> (s, scratch, i); });
}

// Mix gains, input filters, the oscillator and the ducking, one sample after the other. Their
// states run from sample to sample in chains that do not meet: one loop lets them overlap.
template <bool duckingIdle>
[[gnu::always_inline]] inline void inputSide (SteadyStretch& s, Scratch& scratch) noexcept
{
    const SteadyBlockPlan& plan = s.plan;
    EqualPowerGains& gains = s.plan.gains;
    PlateEngine& plate = s.plate;
    // No range and no reduction left: the reduction stays exactly 0 (it moves by 0 x a finite
    // coefficient) and the wet level at 0.6; only the envelope moves.
    float idleWetLevel = 0.6f;
    if constexpr (duckingIdle)
        idleWetLevel = duckedWetLevel (plate.reductionDb);

    for (int i = 0; i < s.count; ++i)
    {
        if (! s.bypassSettled)
        {
            s.bypass.step (s.bypassFade);
            gains.update (mixAngle (s.bypassFade, plan.value[mixIndex]));
        }
        scratch.dryGains[i] = gains.dry;
        scratch.wetGains[i] = gains.wet;

        scratch.filtered[i] = filterInput (plate, scratch.predelayed[i], plan.highCut, plan.lowCut);

        advanceOscillator (plate, plan.phaseIncrement, scratch.sines[i], scratch.cosines[i]);
        if (plan.shaped)
            squareOff (scratch.sines[i], scratch.cosines[i], plan.shape, plan.normaliser);

        if constexpr (duckingIdle)
        {
            followDryLevel (plate, s.left[i], s.right[i]);
            scratch.wetLevels[i] = idleWetLevel;
        }
        else
        {
            scratch.wetLevels[i] = duckSample (plate, plan.value[duckIndex], s.left[i], s.right[i]);
            s.peaks.reduction = std::max (s.peaks.reduction, plate.reductionDb);
        }
    }

    if constexpr (duckingIdle)
        if (s.count > 0)
            s.peaks.reduction = std::max (s.peaks.reduction, plate.reductionDb);
}

// The four input allpasses.
template <typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vector diffuse (PlateEngine& plate, typename Lanes::Vector x,
                                                              const std::array<DelayLine::Split, 4>& positions) noexcept
{
    for (std::size_t d = 0; d < plate.diffusers.size(); ++d)
    {
        DelayLine& line = plate.diffusers[d];
        x = allpassThrough<Lanes> (line, x, readInTime<Lanes> (line, line.writeIndex, positions[d]), -kDiffuserGains[d]);
    }
    return x;
}

// Diffusers and tank for samples from `from` on, as many side by side as the reads allow.
template <typename Lanes>
[[gnu::always_inline]] inline void tank (SteadyStretch& s, const Scratch& scratch, int from) noexcept
{
    using L = Lanes;
    const SteadyBlockPlan& plan = s.plan;
    TankHalf& a = s.plate.tankA;
    TankHalf& b = s.plate.tankB;

    int i = from;
    if (plan.tankFits (L::width))
    {
        const auto gain = L::broadcast (plan.decayGain);
        const auto swing = L::broadcast (plan.excursion);
        for (; i + L::width <= s.count; i += L::width)
        {
            const auto x = diffuse<L> (s.plate, L::load (scratch.filtered + i), plan.diffuserPositions);

            // Both cross-feeds see the tank as it was before these samples.
            const auto crossB = readInTime<L> (b.delay2, b.delay2.writeIndex, plan.fixedTankPositions[0]);
            const auto crossA = readInTime<L> (a.delay2, a.delay2.writeIndex, plan.fixedTankPositions[1]);
            const auto inA = L::add (x, L::mul (gain, crossB));
            const auto inB = L::add (x, L::mul (gain, crossA));
            const auto modulatedA = L::add (L::broadcast (plan.modAllpassDelayA), L::mul (swing, L::load (scratch.sines + i)));
            const auto modulatedB = L::add (L::broadcast (plan.modAllpassDelayB), L::mul (swing, L::load (scratch.cosines + i)));

            // Both halves read first, then run side by side: their damping chains overlap.
            const auto d0A = readAlong<L> (a.modAllpass, a.modAllpass.writeIndex, modulatedA);
            const auto d1A = readInTime<L> (a.delay1, a.delay1.writeIndex, plan.fixedTankPositions[2]);
            const auto d2A = readInTime<L> (a.allpass, a.allpass.writeIndex, plan.allpassPositionA);
            const auto d0B = readAlong<L> (b.modAllpass, b.modAllpass.writeIndex, modulatedB);
            const auto d1B = readInTime<L> (b.delay1, b.delay1.writeIndex, plan.fixedTankPositions[3]);
            const auto d2B = readInTime<L> (b.allpass, b.allpass.writeIndex, plan.allpassPositionB);

            a.feedDelays<L> (inA, d0A);
            b.feedDelays<L> (inB, d0B);

            float delayedA[L::width], delayedB[L::width], dampedA[L::width], dampedB[L::width];
            L::store (delayedA, d1A);
            L::store (delayedB, d1B);
            for (int k = 0; k < L::width; ++k)
            {
                dampedA[k] = a.damp (delayedA[k], plan.decayGain, plan.damping);
                dampedB[k] = b.damp (delayedB[k], plan.decayGain, plan.damping);
            }

            a.feedOutput<L> (L::fromArray (dampedA), d2A);
            b.feedOutput<L> (L::fromArray (dampedB), d2B);
        }
    }

    if constexpr (L::width > 1)
        if (__builtin_expect (i < s.count, 0))
            leftOver ([&] { tank<typename L::Narrower> (s, scratch, i); });
}

// Adds one signed tap's reads for every sample of the stretch to the sums; lane k of group g
// made as if right after the write of sample g + k.
template <typename Lanes>
[[gnu::always_inline]] inline void addTap (const SteadyBlockPlan::Tap& tap, std::size_t writeIndexAtStart, int count, float* sums) noexcept
{
    using L = Lanes;
    const auto t = L::broadcast (tap.fraction);
    const auto sign = L::broadcast (tap.sign);
    const std::size_t oldest = (writeIndexAtStart - tap.back) & tap.mask;
    const int padded = (count + L::width - 1) / L::width * L::width;

    // Mostly the stretch's samples lie in a row in the line: no wrap to look for per group.
    const float* row = tap.samples + oldest;
    float wrapped[kPadded + 3];
    if (oldest + static_cast<std::size_t> (padded) + 2 > tap.mask)
    {
        copyWrapped (tap.samples, tap.mask, oldest, wrapped, padded + 3);
        row = wrapped;
    }

    for (int group = 0; group < count; group += L::width)
    {
        const auto read = hermite<L> (L::load (row + group), L::load (row + group + 1), L::load (row + group + 2), L::load (row + group + 3), t);
        L::store (sums + group, L::add (L::load (sums + group), L::mul (sign, read)));
    }
}

// The signed output taps of each side summed in row order, for every sample of the stretch.
template <typename Lanes>
[[gnu::always_inline]] inline void outputTaps (const SteadyBlockPlan& plan, const std::array<std::size_t, SteadyBlockPlan::kTaps>& writeIndexAtStart,
                                               int count, Scratch& scratch) noexcept
{
    for (int group = 0; group < count; group += Lanes::width)
    {
        Lanes::store (scratch.reverbRight + group, Lanes::broadcast (0.0f));
        Lanes::store (scratch.reverbLeft + group, Lanes::broadcast (0.0f));
    }

    for (std::size_t tap = 0; tap < SteadyBlockPlan::kTaps; ++tap)
        addTap<Lanes> (plan.taps[tap], writeIndexAtStart[tap], count, tap < kOutputTaps.size() ? scratch.reverbRight : scratch.reverbLeft);
}

// Width and the dry/wet mix written over the dry input, with the peaks, from `from` on.
template <typename Lanes>
[[gnu::always_inline]] inline void mix (SteadyStretch& s, const Scratch& scratch, int from) noexcept
{
    using L = Lanes;
    LanePeaks<L> peaks;

    int i = from;
    for (; i + L::width <= s.count; i += L::width)
        mixGroup<L> (s.left + i, s.right + i, L::load (scratch.reverbLeft + i), L::load (scratch.reverbRight + i),
                     L::load (scratch.wetLevels + i), L::load (scratch.dryGains + i), L::load (scratch.wetGains + i),
                     s.plan.value[widthIndex], peaks);
    peaks.mergeInto (s.peaks);

    if constexpr (L::width > 1)
        if (__builtin_expect (i < s.count, 0))
            leftOver ([&] { mix<typename L::Narrower> (s, scratch, i); });
}
} // namespace
} // namespace stretch

// runStretch<EightLanes>, compiled for AVX: call only where processorRunsEightLanes().
void runStretchInEightLanes (SteadyStretch& part) noexcept;

// The whole stretch, the stages as wide as Lanes.
template <typename Lanes>
[[gnu::always_inline]] inline void runStretch (SteadyStretch& s) noexcept
{
    stretch::Scratch scratch;

    stretch::predelay<Lanes> (s, scratch, 0);
    if (s.duckingIdle)
        stretch::inputSide<true> (s, scratch);
    else
        stretch::inputSide<false> (s, scratch);

    // Where the tapped lines stand before the tank runs through the stretch.
    std::array<std::size_t, SteadyBlockPlan::kTaps> writeIndexAtStart;
    for (std::size_t tap = 0; tap < SteadyBlockPlan::kTaps; ++tap)
        writeIndexAtStart[tap] = *s.plan.taps[tap].writeIndex;

    stretch::tank<Lanes> (s, scratch, 0);
    stretch::outputTaps<Lanes> (s.plan, writeIndexAtStart, s.count, scratch);
    stretch::mix<Lanes> (s, scratch, 0);
}
} // namespace quorvel
