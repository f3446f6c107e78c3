#pragma once

#include "dsp/DelayReads.h"
#include "dsp/PlateEngine.h"
#include "dsp/PlateFormulas.h"
#include "dsp/ReverbBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <math.h>

namespace quorvel
{
// The stages of one reverb sample, shared by the steady and the moving block so that both
// give every sample the same operations in the same order.

// The diffusers do not follow the size: their read positions hold for the whole block.
inline std::array<DelayLine::Split, 4> diffuserReadPositions (const PlateEngine& plate) noexcept
{
    const float scale = plate.scale;
    return { plate.diffusers[0].split (scale * kDiffuserLengths[0]), plate.diffusers[1].split (scale * kDiffuserLengths[1]),
             plate.diffusers[2].split (scale * kDiffuserLengths[2]), plate.diffusers[3].split (scale * kDiffuserLengths[3]) };
}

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

// One step of the modulation oscillator: its phase wraps at 1, sine and cosine for the two halves.
[[gnu::always_inline]] inline void advanceOscillator (PlateEngine& plate, float increment, float& sine, float& cosine) noexcept
{
    plate.lfoPhase = plate.lfoPhase + increment;
    if (plate.lfoPhase >= 1.0f)
        plate.lfoPhase = plate.lfoPhase - 1.0f;
    sine = sinf (plate.lfoPhase * 6.2831855f);
    cosine = cosf (plate.lfoPhase * 6.2831855f);
}

// How hard the wave shaping squares the oscillator off: 0 for a shape of 0 or less (or NaN).
// Strengths below 0.001 leave the wave as it is.
[[gnu::always_inline]] inline float shapeStrength (float modShape) noexcept
{
    return modShape > 0.0f ? std::min (1.0f, modShape) * 5.0f : 0.0f;
}

// Squares the oscillator's wave off towards a square, the peaks kept at +-1
// (normaliser = tanhf (shape)).
[[gnu::always_inline]] inline void squareOff (float& sine, float& cosine, float shape, float normaliser) noexcept
{
    sine = tanhf (sine * shape) / normaliser;
    cosine = tanhf (cosine * shape) / normaliser;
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
} // namespace quorvel
