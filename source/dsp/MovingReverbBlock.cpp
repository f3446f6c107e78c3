/*
 * Runs the plate reverb one sample at a time while parameters are still ramping. Each dry stereo
 * pair is averaged into the predelay, band-limited, diffused, fed through the two cross-coupled
 * tank halves and tapped into a stereo reverb, which is ducked and mixed back over the channel
 * buffers in place. The lines, filter states, oscillator phase and ducking state live in plate and
 * carry over between samples and blocks. Ducking reductions are tracked per sample; mix peaks
 * gather in a local and are merged into peaks once at the end.
 */
#include "dsp/ReverbBlocks.h"

#include "dsp/BitKeyedCache.h"
#include "dsp/LaneReads.h"
#include "dsp/PlateFormulas.h"
#include "dsp/ReverbStages.h"

#include <algorithm>
#include <array>
#include <math.h>

namespace quorvel
{
// A block in which ramps move: every value is stepped and every coefficient computed per
// sample, one sample after the other.
void processMovingBlock (PlateEngine& plate, std::array<ParamSmoother, 12>& smoothers, LinearRamp& modOnFade, const BypassGlide& bypass,
                         float& bypassFade, float* channelLeft, float* channelRight, int numSamples, BlockPeaks& peaks) noexcept
{
    const auto diffuserPositions = diffuserReadPositions (plate);
    const float sr = plate.sampleRate;
    const float scale = plate.scale;
    EqualPowerGains gains;
    CachedCoefficient highCutCoefficient, lowCutCoefficient, dampingCoefficient, shapeNormaliser;
    CachedPair decayGain;
    const auto lowPassAtRate = [sr] (float cutoff) { return lowPassCoefficient (cutoff, sr); };
    std::array<float, 12> value;
    LanePeaks<OneLane> mixPeaks;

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

        // The read comes before this sample's write, so the predelay tap only ever sees earlier
        // inputs.
        const float predelayed = plate.predelayLine.read (predelaySamples (value[predelayIndex], sr));
        plate.predelayLine.write ((dryLeft + dryRight) * 0.5f);

        const float size = clampedSize (value[sizeIndex]);
        // The tank lines have room for twice the rate's scale, which clampedSize keeps lengthScale
        // within; at 48 kHz scale is about 1.613, so lengthScale tops out near 3.23.
        const float lengthScale = scale * size;

        const float h = highCutCoefficient.get (value[highCutIndex], lowPassAtRate);
        const float l = lowCutCoefficient.get (value[lowCutIndex], lowPassAtRate);
        const float x = diffuse (plate, filterInput (plate, predelayed, h, l), diffuserPositions);

        const float g = decayGain.get (size, value[decayIndex], tankDecayGain);
        const float dc = dampingCoefficient.get (value[dampingIndex], lowPassAtRate);

        float sine, cosine;
        advanceOscillator (plate, value[modRateIndex] / sr, sine, cosine);

        const float shape = shapeStrength (value[modShapeIndex]);
        // Below 0.001 the sine and cosine pass through unshaped, and the tanhf normaliser is not
        // fetched.
        if (shape >= 0.001f)
            squareOff (sine, cosine, shape, shapeNormaliser.get (shape, [] (float v) { return tanhf (v); }));

        // With depth 0.5, modOn 1 and lengthScale 1.613, the modulated allpass swings by about 0.5
        // × 24 × 1.613 ≈ 19.4 samples either way.
        const float excursion = value[modDepthIndex] * modOn * 24.0f * lengthScale;

        // Every tank line is read before anything is written into it, so the eight reads of
        // the two halves and the cross-feeds come first. Both cross-feeds see the tank as the
        // previous sample left it.
        TankHalf& a = plate.tankA;
        TankHalf& b = plate.tankB;
        // Entries 0 and 1 are the cross-feeds, B's last delay into A and A's into B; the A half
        // follows the sine and the B half the cosine.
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

        // channelLeft[i] and channelRight[i] still hold the dry input here, because mixGroup
        // overwrites them only afterwards.
        const float wetLevel = duckSample (plate, value[duckIndex], channelLeft[i], channelRight[i]);
        peaks.reduction = std::max (peaks.reduction, plate.reductionDb);
        mixGroup<OneLane> (channelLeft + i, channelRight + i, reverbLeft, reverbRight, wetLevel, gains.dry, gains.wet,
                           value[widthIndex], mixPeaks);
    }
    mixPeaks.mergeInto (peaks);
}
} // namespace quorvel
