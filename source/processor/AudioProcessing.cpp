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
    const float sr = plate.sampleRate;
    const float scale = plate.scale;
    const std::array<float, 4> diffuserDelays { scale * kDiffuserLengths[0], scale * kDiffuserLengths[1],
                                                scale * kDiffuserLengths[2], scale * kDiffuserLengths[3] };

    // Targets only change between blocks: ramps at rest now stay at rest for the whole block.
    const bool anyRampMoving = modOnFade.isSmoothing()
                            || std::any_of (smoothers.begin(), smoothers.end(), [] (const auto& s) { return s.isSmoothing(); });
    std::array<float, 12> value;
    float modOn = 0.0f;
    if (! anyRampMoving)
    {
        for (size_t p = 0; p < value.size(); ++p)
            value[p] = smoothers[p].getNextValue();
        modOn = modOnFade.getNextValue();
    }

    EqualPowerGains gains;
    CachedCoefficient highCutCoefficient, lowCutCoefficient, dampingCoefficient, shapeNormaliser;
    CachedPair decayGain;
    const auto lowPassAtRate = [sr] (float cutoff) { return lowPassCoefficient (cutoff, sr); };

    float inputPeakLeft = 0.0f, inputPeakRight = 0.0f;
    float outputPeakLeft = 0.0f, outputPeakRight = 0.0f;
    float wetPeakBlock = 0.0f, largestReduction = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // Every ramp steps once per sample, used or not. A ramp at rest returns its target and
        // changes nothing, so when all of them rest the block's values stand for every sample.
        if (anyRampMoving)
        {
            for (size_t p = 0; p < value.size(); ++p)
                value[p] = smoothers[p].getNextValue();
            modOn = modOnFade.getNextValue();
        }

        bypassFade = bypassFade + (bypassTarget - bypassFade) * bypassCoefficient;
        if (std::abs (bypassTarget - bypassFade) < 1.0e-4f)
            bypassFade = bypassTarget;

        const float audible = (1.0f - bypassFade) * value[mixIndex];
        gains.update (std::clamp (audible, 0.0f, 1.0f) * 0.5f * 3.1415927f);

        const float dryLeft = channelLeft[i];
        const float dryRight = channelRight[i];

        const float predelayed = plate.predelayLine.read (predelaySamples (value[predelayIndex], sr));
        plate.predelayLine.write ((dryLeft + dryRight) * 0.5f);

        const float size = clampedSize (value[sizeIndex]);
        const float lengthScale = scale * size;

        // High cut, then a high-pass made by subtracting a second low-pass.
        const float h = highCutCoefficient.get (value[highCutIndex], lowPassAtRate);
        plate.highCutState = (plate.highCutState - predelayed) * h + predelayed;
        const float l = lowCutCoefficient.get (value[lowCutIndex], lowPassAtRate);
        plate.lowCutState = (plate.lowCutState - plate.highCutState) * l + plate.highCutState;
        float x = plate.highCutState - plate.lowCutState;

        // Each diffuser reads its line before writing it, so the four reads can come first.
        const auto diffused = readFour (plate.diffusers[0], plate.diffusers[1], plate.diffusers[2], plate.diffusers[3],
                                        diffuserDelays[0], diffuserDelays[1], diffuserDelays[2], diffuserDelays[3]);
        for (size_t d = 0; d < plate.diffusers.size(); ++d)
        {
            const float gain = kDiffuserGains[d];
            const float v = x - gain * diffused[d];
            plate.diffusers[d].write (v);
            x = diffused[d] + gain * v;
        }

        const float g = decayGain.get (size, value[decayIndex], tankDecayGain);
        const float dc = dampingCoefficient.get (value[dampingIndex], lowPassAtRate);

        plate.lfoPhase = plate.lfoPhase + value[modRateIndex] / sr;
        if (plate.lfoPhase >= 1.0f)
            plate.lfoPhase = plate.lfoPhase - 1.0f;
        float sine = sinf (plate.lfoPhase * 6.2831855f);
        float cosine = cosf (plate.lfoPhase * 6.2831855f);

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

        // Ducking: the louder the dry input, the quieter the reverb.
        const float level = std::max (std::abs (dryRight), std::abs (dryLeft));
        plate.duckEnvelope = plate.duckEnvelope
                           + (level - plate.duckEnvelope) * (level > plate.duckEnvelope ? plate.envAttack : plate.envRelease);

        const float duck = value[duckIndex];
        const float duckRange = duck > 1.0f ? 24.0f : std::max (0.0f, duck) * 24.0f;
        // With no range the target is 0 whatever the envelope, so the logarithm can be skipped.
        const float targetReduction = duckRange == 0.0f ? 0.0f : duckRange * duckingAmount (plate.duckEnvelope);
        plate.reductionDb = plate.reductionDb
                          + (targetReduction - plate.reductionDb)
                                * (targetReduction > plate.reductionDb ? plate.reductionAttack : plate.reductionRelease);
        const float wetLevel = duckedWetLevel (plate.reductionDb);

        const float mid = (reverbLeft + reverbRight) * 0.5f;
        const float side = value[widthIndex] * (reverbLeft - reverbRight) * 0.5f;
        const float wetLeft = (mid + side) * wetLevel * gains.wet;
        const float wetRight = (mid - side) * wetLevel * gains.wet;

        const float outLeft = dryLeft * gains.dry + wetLeft;
        const float outRight = dryRight * gains.dry + wetRight;
        channelLeft[i] = outLeft;
        channelRight[i] = outRight;

        inputPeakLeft = std::max (inputPeakLeft, std::abs (dryLeft));
        inputPeakRight = std::max (inputPeakRight, std::abs (dryRight));
        outputPeakLeft = std::max (outputPeakLeft, std::abs (outLeft));
        outputPeakRight = std::max (outputPeakRight, std::abs (outRight));
        wetPeakBlock = std::max ({ wetPeakBlock, std::abs (wetLeft), std::abs (wetRight) });
        largestReduction = std::max (largestReduction, plate.reductionDb);
    }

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
