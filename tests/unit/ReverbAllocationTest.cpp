#include "ReverbTestSupport.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts this thread's heap allocations while a test asks for it, and can make one fail.
// operator new goes through malloc, so replacing malloc covers both.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

namespace
{
thread_local bool countingAllocations = false;
thread_local long allocationCount = 0;
thread_local long allocationsBeforeFailure = -1; // -1: never fail

bool allocationShouldFail()
{
    if (! countingAllocations)
        return false;
    ++allocationCount;
    return allocationsBeforeFailure >= 0 && allocationsBeforeFailure-- == 0;
}
} // namespace

extern "C" void* malloc (size_t size)
{
    return allocationShouldFail() ? nullptr : __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    return allocationShouldFail() ? nullptr : __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    return allocationShouldFail() ? nullptr : __libc_realloc (pointer, size);
}

namespace quorvel
{
namespace
{
using namespace reverbtest;

struct CountedScope
{
    explicit CountedScope (long failAfter = -1)
    {
        allocationCount = 0;
        allocationsBeforeFailure = failAfter;
        countingAllocations = true;
    }
    ~CountedScope()
    {
        countingAllocations = false;
        allocationsBeforeFailure = -1;
    }
};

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
        if (block == 1500)
            processor.metersActive = false;

        const int numSamples = block % 17 == 0 ? 0 : 1 + random.nextInt (512);
        buffer.setSize (2, numSamples, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);

        CountedScope counting;
        processor.processBlock (buffer, midi);
        if (block % 500 == 0)
            processor.reset();
        allocations += allocationCount;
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
    render (twin, first);

    const PlateEngine* running = ProcessorProbe::engine (processor);
    {
        CountedScope failing (5); // the sixth allocation of the build fails
        EXPECT_THROW (processor.prepareToPlay (96000.0, 512), std::bad_alloc);
    }
    EXPECT_EQ (ProcessorProbe::engine (processor), running);
    EXPECT_EQ (running->sampleRate, 48000.0f);

    // The tail carries on exactly as if the failed activation had never happened.
    const auto next = noiseStereo (24000, 8, 0.2f);
    EXPECT_EQ (render (processor, next).left, render (twin, next).left);
}
} // namespace
} // namespace quorvel
