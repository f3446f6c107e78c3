#pragma once

#include "dsp/ParamSmoother.h"
#include "dsp/PlateEngine.h"
#include "dsp/Ramp.h"

#include <array>
#include <cmath>

namespace quorvel
{
// What the processor hands the reverb for one block, and the two ways a block is run.

// Index of each ramp in QuorvelVerbProcessor::smoothers, and so of each value a block reads.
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

struct SteadyBlockPlan;

// A block in which no ramp moves: the plan fits the values of the ramps (the same for the
// whole block) and of the modulation fade. Writes the wet mix over the channels and raises
// the peaks.
void processSteadyBlock (PlateEngine& plate, SteadyBlockPlan& plan, const BypassGlide& bypass, float& bypassFade,
                         float* channelLeft, float* channelRight, int numSamples, BlockPeaks& peaks) noexcept;

// A block in which ramps move: every ramp steps once per sample.
void processMovingBlock (PlateEngine& plate, std::array<ParamSmoother, 12>& smoothers, LinearRamp& modOnFade, const BypassGlide& bypass,
                         float& bypassFade, float* channelLeft, float* channelRight, int numSamples, BlockPeaks& peaks) noexcept;
} // namespace quorvel
