/*
 * Checks that the audio path allocates nothing, and that a failed allocation while preparing
 * leaves the running engine in place. The first test drives 2000 blocks of random length, with
 * random parameter moves between them, and counts allocations only across processBlock and reset.
 * The second makes one allocation fail inside prepareToPlay at a new rate, then compares the
 * following tail with a twin that never saw the failure.
 */
#include "ReverbTestSupport.h"

#include "processor/ParameterIds.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <new>

namespace quorvel
{
namespace
{
using namespace reverbtest;
using testing::AllocationCount;

TEST (ReverbAllocation, ProcessingNeverAllocates)
{
    QuorvelVerbProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.metersActive = true;

    juce::Random random (99);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    long allocations = 0;

    for (int block = 0; block < 2000; ++block)
    {
        // Parameter edits come from outside the audio callback and are not counted.
        if (block % 3 == 0)
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());
        // Meters are on for the first 1500 blocks and off after, so both the publishing and the
        // non-publishing path run under the count.
        if (block == 1500)
            processor.metersActive = false;

        // Block 0 and every 17th block are empty; the rest take 1 to 512 samples.
        const int numSamples = block % 17 == 0 ? 0 : 1 + random.nextInt (512);
        buffer.setSize (2, numSamples, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);

        // The counting scope opens after the parameter edits above and covers processBlock and the
        // reset every 500 blocks.
        AllocationCount counting;
        processor.processBlock (buffer, midi);
        if (block % 500 == 0)
            processor.reset();
        allocations += counting.take();
    }

    EXPECT_EQ (allocations, 0);
}

TEST (ReverbAllocation, AFailedBuildKeepsTheRunningEngine)
{
    QuorvelVerbProcessor processor, twin;
    processor.prepareToPlay (48000.0, 512);
    twin.prepareToPlay (48000.0, 512);
    const auto first = noiseStereo (24000, 4);
    render (processor, first);
    // The twin gets the same input, so its tail is where the processor's would be had no rebuild
    // failed.
    render (twin, first);

    const PlateEngine* running = ProcessorProbe::engine (processor);
    {
        AllocationCount failing (5); // the sixth allocation of the build fails
        EXPECT_THROW (processor.prepareToPlay (96000.0, 512), std::bad_alloc);
    }
    // The processor must still point at the 48 kHz engine it had before the throw.
    EXPECT_EQ (ProcessorProbe::engine (processor), running);
    EXPECT_EQ (running->sampleRate, 48000.0f);

    // The tail carries on exactly as if the failed activation had never happened.
    const auto next = noiseStereo (24000, 8, 0.2f);
    EXPECT_EQ (render (processor, next).left, render (twin, next).left);
}
} // namespace
} // namespace quorvel
