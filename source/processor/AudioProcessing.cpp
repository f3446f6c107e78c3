#include "processor/QuorvelVerbProcessor.h"

#include "dsp/NoDenormals.h"
#include "dsp/NonFinite.h"
#include "dsp/PlateEngine.h"
#include "dsp/PlateFormulas.h"
#include "dsp/ReverbBlocks.h"
#include "dsp/SteadyBlockPlan.h"

#include <algorithm>
#include <cmath>
#include <math.h>

namespace quorvel
{
void QuorvelVerbProcessor::prepareToPlay (double newSampleRate, int)
{
    // Build first, swap after the last allocation: if the build fails (no memory, or a rate
    // no line can be sized for) the running engine stays, with the rate it was built for.
    auto freshEngine = std::make_unique<PlateEngine> (static_cast<float> (newSampleRate));
    sampleRate = freshEngine->sampleRate;
    engine = std::move (freshEngine);
    steadyPlan->invalidate();
    holdDecayLength = -1;
    bypassCoefficient = glideCoefficient (0.004f, sampleRate);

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

// Marked hot, like every function a block runs through: the linker keeps them side by side, so
// a block touches few pages of code, which counts when a host's block is small.
[[gnu::hot]] void QuorvelVerbProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    NoDenormals noDenormals;

    if (engine == nullptr || buffer.getNumChannels() < 2)
        return;

    const int numSamples = buffer.getNumSamples();

    if (getTotalNumInputChannels() == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    float* const channelLeft = buffer.getWritePointer (0);
    float* const channelRight = buffer.getWritePointer (1);

    // A NaN or infinity in the input would latch into the filters, the tank and the ducking
    // envelope: such samples count as silence, for the dry path as well. One pass over the
    // sums the reverb takes as its input finds them, and finite pairs whose sum overflows.
    bool inputOverflows = false;
    if (! allSumsFinite (channelLeft, channelRight, numSamples))
    {
        silenceNonFinite (channelLeft, numSamples);
        silenceNonFinite (channelRight, numSamples);
        inputOverflows = ! allSumsFinite (channelLeft, channelRight, numSamples);
    }

    const float bypassTarget = bypassParam->get() ? 1.0f : 0.0f;
    modOnFade.setTargetValue (modOnParam->get() ? 1.0f : 0.0f);

    // The usual block: no parameter has moved and no ramp is under way. Then no ramp takes a new
    // target, and each returns its target for every sample of the block.
    std::array<float, 12> value;
    bool atRest = ! modOnFade.isSmoothing();
    for (size_t p = 0; p < value.size(); ++p)
        atRest = smoothers[p].restsOnTarget (value[p]) && atRest;

    bool anyRampMoving = false;
    if (! atRest)
    {
        for (auto& smoother : smoothers)
            smoother.updateTarget();

        // Targets only change between blocks: ramps at rest now stay at rest for the whole block.
        anyRampMoving = modOnFade.isSmoothing()
                     || std::any_of (smoothers.begin(), smoothers.end(), [] (const auto& s) { return s.isSmoothing(); });

        // A ramp at rest returns its target and changes nothing, so one step stands for all of
        // the block's steps.
        if (! anyRampMoving)
            for (size_t p = 0; p < value.size(); ++p)
                value[p] = smoothers[p].getNextValue();
    }

    PlateEngine& plate = *engine;
    BlockPeaks peaks;
    const BypassGlide bypass { bypassTarget, bypassCoefficient };

    if (! anyRampMoving)
    {
        const float modOn = modOnFade.getNextValue();

        steadyPlan->fit (plate, value, modOn);
        processSteadyBlock (plate, *steadyPlan, bypass, bypassFade, channelLeft, channelRight, numSamples, peaks);
    }
    else
    {
        processMovingBlock (plate, smoothers, modOnFade, bypass, bypassFade, channelLeft, channelRight, numSamples, peaks);
    }

    // A reverb state gone non-finite would never recover: an overflowing input sum has put an
    // infinity into the predelay, an overflow inside the reverb shows in its filter states or
    // its output. The reverb starts again from silence, and the block gives out silence where
    // it had no number.
    if (inputOverflows || ! plate.hasFiniteStates() || ! allFinite (channelLeft, channelRight, numSamples))
    {
        plate.clear();
        silenceNonFinite (channelLeft, numSamples);
        silenceNonFinite (channelRight, numSamples);
        for (float* level : { &peaks.inputLeft, &peaks.inputRight, &peaks.outputLeft, &peaks.outputRight, &peaks.wet, &peaks.reduction })
            if (isNonFinite (*level))
                *level = 0.0f;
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
        // Blocks mostly keep their length: the decay is computed again only when it changes.
        if (numSamples != holdDecayLength)
        {
            holdDecay = expf ((static_cast<float> (numSamples) / std::max (1.0f, sampleRate)) / -0.3f);
            holdDecayLength = numSamples;
        }
        const std::array<float, 5> blockPeaks { peaks.inputLeft, peaks.inputRight, peaks.outputLeft, peaks.outputRight, peaks.wet };
        std::atomic<float>* const published[5] { &inputPeakL, &inputPeakR, &outputPeakL, &outputPeakR, &wetPeak };

        for (size_t m = 0; m < meterHolds.size(); ++m)
        {
            float hold = std::max (meterHolds[m] * holdDecay, blockPeaks[m]);
            if (hold < 1.0e-4f)
                hold = 0.0f;
            meterHolds[m] = hold;
            published[m]->store (hold, std::memory_order_relaxed);
        }

        duckReductionDb.store (peaks.reduction, std::memory_order_relaxed);
    }
}
} // namespace quorvel
