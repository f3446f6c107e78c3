/*
 * Tests the processor's audible behaviour and its meters, using a processor the fixture prepares
 * at 48 kHz with 512-sample blocks. Tests that need other settings build their own processor and
 * set parameters before prepareToPlay, so the settings hold from the first sample. Many results
 * are compared against a fresh or twin processor fed the same input, so any state left over from
 * earlier work shows up as a difference. ReverbMeters adds mix 0, so that output equals input and
 * every peak hold follows the input, and published(), which reads the six meter atomics into one
 * array.
 */
#include "ReverbTestSupport.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel
{
namespace
{
using namespace reverbtest;

constexpr double kRate = 48000.0;

class ReverbProcessor : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (kRate, 512); }

    // Truncates to whole samples: 0.05 s is 2400.
    static size_t samples (double seconds) { return static_cast<size_t> (seconds * kRate); }

    QuorvelVerbProcessor processor;
};

TEST_F (ReverbProcessor, MixZeroOrFullBypassPassesTheInputUntouched)
{
    struct Case
    {
        const char* name;
        float mix;
        bool bypass;
    };
    // Mix 0 alone, and bypass at a middle and at full mix: all three must return the input
    // exactly.
    const Case cases[] { { "mix 0", 0.0f, false }, { "bypassed", 0.35f, true }, { "bypassed at mix 1", 1.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuorvelVerbProcessor p;
        setParameter (p, ids::mix, c.mix);
        setParameter (p, ids::bypass, c.bypass ? 1.0f : 0.0f);
        p.prepareToPlay (kRate, 512); // prepared while bypassed: no fade in
        const auto input = noiseStereo (samples (1.0), 7);
        const auto output = render (p, input, 480);
        EXPECT_EQ (output.left, input.left);
        EXPECT_EQ (output.right, input.right);
    }
}

TEST_F (ReverbProcessor, DefaultSettingsAddADecayingStereoTail)
{
    // A unit impulse on both channels at sample 0, followed by 3 s of silence.
    Stereo impulse = constant (samples (3.0), 0.0f);
    impulse.left[0] = impulse.right[0] = 1.0f;
    const auto output = render (processor, impulse);

    auto energy = [&] (const std::vector<float>& x, double from, double to) {
        double sum = 0.0;
        for (size_t i = samples (from); i < samples (to); ++i)
            sum += double (x[i]) * x[i];
        return sum;
    };
    // The early window holds real energy and has more than 100 times the energy of the last half
    // second, so the tail decays. Differing channels show that the tail is stereo.
    EXPECT_GT (energy (output.left, 0.05, 0.5), 1.0e-3);
    EXPECT_GT (energy (output.left, 0.05, 0.5), 100.0 * energy (output.left, 2.5, 3.0));
    EXPECT_NE (output.left, output.right);
    for (size_t i = 0; i < output.left.size(); ++i)
        ASSERT_TRUE (std::isfinite (output.left[i]) && std::isfinite (output.right[i]));
}

TEST_F (ReverbProcessor, ResetRemovesEveryTraceOfEarlierInput)
{
    render (processor, noiseStereo (samples (2.0), 3));
    // After reset the processor must match one that was never used, and silence in must then give
    // exactly zero out.
    processor.reset();

    QuorvelVerbProcessor fresh;
    fresh.prepareToPlay (kRate, 512);

    const auto next = noiseStereo (samples (1.0), 11, 0.1f);
    EXPECT_EQ (render (processor, next).left, render (fresh, next).left);

    processor.reset();
    const auto silence = render (processor, constant (samples (0.5), 0.0f));
    EXPECT_EQ (silence.left, std::vector<float> (silence.left.size(), 0.0f));
    EXPECT_EQ (silence.right, std::vector<float> (silence.right.size(), 0.0f));
}

TEST_F (ReverbProcessor, BypassSnapsAboutThirtySevenMillisecondsAfterTheSwitch)
{
    // The first pass switches bypass on and the second switches it off again, each starting from
    // the state the other ended in.
    for (const float target : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (target);
        setParameter (processor, ids::bypass, target);
        int snappedAt = -1;
        // One sample per call, so the exact sample at which the fade reaches its target can be
        // counted. The loop gives up after 0.1 s.
        Stereo oneSample = constant (1, 0.0f);
        for (int n = 1; n <= 4800 && snappedAt < 0; ++n)
        {
            render (processor, oneSample);
            if (ProcessorProbe::bypassFade (processor) == target)
                snappedAt = n;
        }
        // 4 ms time constant, snapped once within 1e-4: ln(1e4) x 4 ms = 36.84 ms.
        EXPECT_NEAR (snappedAt / kRate, 0.03684, 0.0002);
    }
}

TEST_F (ReverbProcessor, PrepareSetsRampLengthsForTheRate)
{
    // 0.1 s, 0.03 s and 0.25 s at 48 kHz give 4800, 1440 and 12000 steps. At 44.1 kHz the first
    // two become 4410 and 1323.
    EXPECT_EQ (ProcessorProbe::modOnFade (processor).getStepsToTarget(), 4800);
    EXPECT_EQ (ProcessorProbe::smoother (processor, 0).linear.getStepsToTarget(), 1440);
    EXPECT_EQ (ProcessorProbe::smoother (processor, 3).multiplicative.getStepsToTarget(), 12000);

    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (ProcessorProbe::modOnFade (processor).getStepsToTarget(), 4410);
    EXPECT_EQ (ProcessorProbe::smoother (processor, 0).linear.getStepsToTarget(), 1323);
    EXPECT_EQ (ProcessorProbe::engine (processor)->sampleRate, 44100.0f);
}

TEST_F (ReverbProcessor, APreparationAtAnotherRateKeepsNothingWorkedOutForTheFirst)
{
    // The settings stay as they were, so whatever the blocks at rest worked out for 48 kHz would
    // still look valid afterwards: read positions, coefficients, the meters' hold decay.
    processor.metersActive = true;
    render (processor, constant (24 * 512, 0.0f)); // whole blocks of 512, as after the change of rate
    processor.prepareToPlay (44100.0, 512);

    QuorvelVerbProcessor fresh;
    fresh.prepareToPlay (44100.0, 512);
    fresh.metersActive = true;

    auto burst = noiseStereo (44100, 13);
    // 0.1 s of noise, then silence, so the rest of the second shows both the tail and the decaying
    // input hold.
    std::fill (burst.left.begin() + 4410, burst.left.end(), 0.0f);
    std::fill (burst.right.begin() + 4410, burst.right.end(), 0.0f);

    const auto output = render (processor, burst);
    const auto expected = render (fresh, burst);
    EXPECT_EQ (output.left, expected.left);
    EXPECT_EQ (output.right, expected.right);
    // The input's hold has been decaying since the burst.
    EXPECT_EQ (processor.inputPeakL.load(), fresh.inputPeakL.load());
    EXPECT_GT (processor.inputPeakL.load(), 0.0f);
}

TEST_F (ReverbProcessor, AnEmptyBlockTakesTargetsButChangesNoAudioState)
{
    QuorvelVerbProcessor twin;
    twin.prepareToPlay (kRate, 512);
    const auto warmUp = noiseStereo (samples (0.2), 5);
    render (processor, warmUp);
    render (twin, warmUp);

    // Both processors get the new decay, but only this one is given the empty block.
    setParameter (processor, ids::decay, 8.0f);
    setParameter (twin, ids::decay, 8.0f);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    // Smoother 2 is decay. The empty block has taken its target and started the ramp without
    // running a single sample.
    EXPECT_EQ (ProcessorProbe::smoother (processor, 2).multiplicative.getTargetValue(),
               processor.apvts.getRawParameterValue (ids::decay)->load());
    EXPECT_TRUE (ProcessorProbe::smoother (processor, 2).multiplicative.isSmoothing());

    const auto next = noiseStereo (samples (0.5), 9);
    // The twin takes the same target at the start of its next block, so both render identically
    // from here on.
    EXPECT_EQ (render (processor, next).left, render (twin, next).left);
}

TEST_F (ReverbProcessor, MonoInputFeedsBothChannels)
{
    auto layout = processor.getBusesLayout();
    // The input bus becomes mono. The right channel is zeroed, so anything on the right output
    // must come from the left input.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    setParameter (processor, ids::mix, 0.0f);
    processor.prepareToPlay (kRate, 512);

    auto input = noiseStereo (samples (0.1), 21);
    const auto left = input.left;
    input.right.assign (input.right.size(), 0.0f);
    const auto output = render (processor, input);
    EXPECT_EQ (output.left, left);
    EXPECT_EQ (output.right, left);
}

struct DuckCase
{
    float inputDb;
    float expectedReductionDb;
};

TEST_F (ReverbProcessor, DuckingSettlesAtTheLevelForAConstantInput)
{
    // t maps -50..-20 dB onto 0..1, times 24 dB at duck 1. So -35 dB gives 12 dB, inputs at or
    // above -20 dB give 24 dB, and -50.5 dB or lower gives exactly 0.
    const DuckCase cases[] { { -20.0f, 24.0f }, { -10.0f, 24.0f }, { -35.0f, 12.0f }, { -50.5f, 0.0f }, { -70.0f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.inputDb);
        QuorvelVerbProcessor p;
        setParameter (p, ids::duck, 1.0f);
        p.prepareToPlay (kRate, 512);
        p.metersActive = true;
        // Two seconds of constant level, so the envelope and the reduction settle before the
        // reading is taken.
        render (p, constant (samples (2.0), std::pow (10.0f, c.inputDb / 20.0f)));
        if (c.expectedReductionDb == 0.0f)
            EXPECT_EQ (p.duckReductionDb.load(), 0.0f);
        else
            EXPECT_NEAR (p.duckReductionDb.load(), c.expectedReductionDb, 0.01f);
    }
}

class ReverbMeters : public ReverbProcessor
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp prepares the processor, so mix is 0 from the first sample.
        setParameter (processor, ids::mix, 0.0f); // output = input, so every hold follows the input
        ReverbProcessor::SetUp();
    }

    std::array<float, 6> published() const
    {
        return { processor.inputPeakL.load(), processor.inputPeakR.load(), processor.outputPeakL.load(),
                 processor.outputPeakR.load(), processor.duckReductionDb.load(), processor.wetPeak.load() };
    }
};

TEST_F (ReverbMeters, NothingIsPublishedWithoutAnEditor)
{
    // metersActive starts false, so every published meter must stay 0.
    render (processor, noiseStereo (samples (0.5), 1));
    EXPECT_EQ (published(), (std::array<float, 6> {}));
}

TEST_F (ReverbMeters, HoldsDecayByTheirTimeConstantAndReachExactlyZero)
{
    processor.metersActive = true;
    Stereo loud = constant (512, 0.0f);
    loud.left[100] = 1.0f;
    // Holds store magnitudes, so -0.5 shows as 0.5.
    loud.right[7] = -0.5f;
    render (processor, loud);
    EXPECT_EQ (processor.inputPeakL.load(), 1.0f);
    EXPECT_EQ (processor.inputPeakR.load(), 0.5f);
    EXPECT_EQ (processor.outputPeakL.load(), 1.0f);
    EXPECT_EQ (processor.wetPeak.load(), 0.0f); // mix 0: no wet signal reaches the output

    const Stereo silentBlock = constant (512, 0.0f);
    int blocks = 0;
    while (processor.inputPeakL.load() > 0.0f && blocks < 1000)
    {
        render (processor, silentBlock);
        ++blocks;
        const double seconds = blocks * 512 / kRate;
        if (processor.inputPeakL.load() > 0.0f)
        {
            // After each block the hold must match exp(-t / 0.3 s) within 1e-4, and it must stay
            // at or above 1e-4 until it drops to exactly 0.
            ASSERT_NEAR (processor.inputPeakL.load() / std::exp (-seconds / 0.3), 1.0, 1.0e-4) << seconds;
            ASSERT_GE (processor.inputPeakL.load(), 1.0e-4f);
        }
    }
    // ln(1e4) x 0.3 s = 2.763 s
    EXPECT_NEAR (blocks * 512 / kRate, 2.763, 512 / kRate);
    // With mix 0 the output is the input, so its hold must also have reached exactly 0.
    EXPECT_EQ (processor.outputPeakL.load(), 0.0f);
}

TEST_F (ReverbMeters, OpeningStartsFromZeroedHoldsAndClosingZeroesEverything)
{
    processor.metersActive = true;
    render (processor, constant (512, 0.9f));
    // Closing zeroes every meter, even while loud input is still arriving.
    processor.metersActive = false;
    render (processor, constant (512, 0.9f));
    EXPECT_EQ (published(), (std::array<float, 6> {}));

    processor.metersActive = true;
    render (processor, constant (512, 0.25f));
    // Reopening starts the holds from zero.
    EXPECT_EQ (processor.inputPeakL.load(), 0.25f); // not the 0.9 held before closing

    // An empty block decays the holds by exactly 1 and publishes no reduction.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.inputPeakL.load(), 0.25f);
    EXPECT_EQ (processor.duckReductionDb.load(), 0.0f);
}
} // namespace
} // namespace quorvel
