#pragma once

#include "dsp/LaneReads.h"
#include "dsp/Lanes.h"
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
        x = allpassThrough<OneLane> (plate.diffusers[d], x, diffused[d], -kDiffuserGains[d]);
    return x;
}

// One step of the modulation oscillator: its phase wraps at 1, sine and cosine for the two halves.
[[gnu::always_inline]] inline void advanceOscillator (PlateEngine& plate, float increment, float& sine, float& cosine) noexcept
{
    plate.lfoPhase = plate.lfoPhase + increment;
    if (plate.lfoPhase >= 1.0f)
        plate.lfoPhase = plate.lfoPhase - 1.0f;
    const float angle = plate.lfoPhase * 6.2831855f;
#if defined(__GLIBC__)
    // glibc's sincosf gives the bits of its sinf and cosf (one reduction and polynomial) at
    // little more than the cost of one of them; the compiler does not always merge the two.
    sincosf (angle, &sine, &cosine);
#else
    sine = sinf (angle);
    cosine = cosf (angle);
#endif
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

// The largest magnitudes of a mix, one per lane; a NaN is passed over, as the largest of the
// block skips it.
template <typename Lanes>
struct LanePeaks
{
    using Vector = typename Lanes::Vector;
    Vector inputLeft = Lanes::broadcast (0.0f), inputRight = Lanes::broadcast (0.0f);
    Vector outputLeft = Lanes::broadcast (0.0f), outputRight = Lanes::broadcast (0.0f);
    Vector wet = Lanes::broadcast (0.0f);

    [[gnu::always_inline]] void mergeInto (BlockPeaks& peaks) const noexcept
    {
        largestInto<Lanes> (peaks.inputLeft, inputLeft);
        largestInto<Lanes> (peaks.inputRight, inputRight);
        largestInto<Lanes> (peaks.outputLeft, outputLeft);
        largestInto<Lanes> (peaks.outputRight, outputRight);
        largestInto<Lanes> (peaks.wet, wet);
    }
};

// Width and the dry/wet mix of samples side by side, written over their dry input; then the peaks.
template <typename Lanes>
[[gnu::always_inline]] inline void mixGroup (float* left, float* right, typename Lanes::Vector reverbLeft,
                                             typename Lanes::Vector reverbRight, typename Lanes::Vector wetLevel,
                                             typename Lanes::Vector dryGain, typename Lanes::Vector wetGain, float width,
                                             LanePeaks<Lanes>& peaks) noexcept
{
    using L = Lanes;
    const auto dryLeft = L::load (left);
    const auto dryRight = L::load (right);
    const auto half = L::broadcast (0.5f);

    const auto mid = L::mul (L::add (reverbLeft, reverbRight), half);
    const auto side = L::mul (L::mul (L::broadcast (width), L::sub (reverbLeft, reverbRight)), half);
    const auto wetLeft = L::mul (L::mul (L::add (mid, side), wetLevel), wetGain);
    const auto wetRight = L::mul (L::mul (L::sub (mid, side), wetLevel), wetGain);

    const auto outLeft = L::add (L::mul (dryLeft, dryGain), wetLeft);
    const auto outRight = L::add (L::mul (dryRight, dryGain), wetRight);
    L::store (left, outLeft);
    L::store (right, outRight);

    peaks.inputLeft = L::max (L::magnitude (dryLeft), peaks.inputLeft);
    peaks.inputRight = L::max (L::magnitude (dryRight), peaks.inputRight);
    peaks.outputLeft = L::max (L::magnitude (outLeft), peaks.outputLeft);
    peaks.outputRight = L::max (L::magnitude (outRight), peaks.outputRight);
    peaks.wet = L::max (L::magnitude (wetRight), L::max (L::magnitude (wetLeft), peaks.wet));
}

} // namespace quorvel
