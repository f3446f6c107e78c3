// The adapter linked into the test, with this executable's malloc able to count a thread's
// allocations or refuse large ones: processing never allocates, and an activation whose reverb
// cannot get its memory fails cleanly.
#include "InProcessPlugin.h"

#include "clap/ParamIdHash.h"
#include "processor/ParameterIds.h"

#include <array>

#include <cstdlib>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

namespace
{
// Only this thread's requests of this size or more fail, and only while a test says so.
thread_local size_t refuseFromBytes = 0;
// This thread's requests, counted while a test says so.
thread_local bool countingAllocations = false;
thread_local long allocationCount = 0;

bool refused (size_t bytes) noexcept
{
    if (countingAllocations)
        ++allocationCount;
    return refuseFromBytes != 0 && bytes >= refuseFromBytes;
}
} // namespace

extern "C" void* malloc (size_t size)
{
    return refused (size) ? nullptr : __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    return refused (count * size) ? nullptr : __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    return refused (size) ? nullptr : __libc_realloc (pointer, size);
}

namespace
{
using namespace quorvel;

struct RefuseLargeAllocations
{
    // Far larger than anything but a delay line (at 48 kHz the shortest long line is 128 KiB).
    RefuseLargeAllocations() { refuseFromBytes = 64 * 1024; }
    ~RefuseLargeAllocations() { refuseFromBytes = 0; }
};

TEST (ClapActivation, AFailedAllocationFailsTheActivationAndLeavesItInactive)
{
    test::InProcessPlugin plugin;
    plugin.open();
    ASSERT_FALSE (HasFatalFailure());
    auto& instance = plugin.instance;

    {
        RefuseLargeAllocations refuse;
        EXPECT_FALSE (instance->activate (48000.0, 512));
    }
    EXPECT_FALSE (instance->isActive());
    EXPECT_TRUE (instance->host().logLines().empty());

    // Nothing was left half-built: the next activation succeeds and processes.
    ASSERT_TRUE (instance->activate (48000.0, 512));
    EXPECT_TRUE (instance->isActive());
    instance->deactivate();

    {
        RefuseLargeAllocations refuse;
        EXPECT_FALSE (instance->activate (96000.0, 512));
    }
    EXPECT_FALSE (instance->isActive());
    plugin.close();
}

// The audio thread's whole share of a block: queued edits out, host values in, the reverb.
TEST (ClapProcessing, ProcessingWithHostAutomationAndQueuedEditsNeverAllocates)
{
    test::InProcessPlugin plugin;
    plugin.open();
    ASSERT_FALSE (HasFatalFailure());
    auto& instance = *plugin.instance;
    ASSERT_TRUE (instance.activate (48000.0, 512));

    constexpr uint32_t frames = 512;
    constexpr int blocks = 400;
    std::array<std::array<float, frames>, 2> left {}, right {};
    float* inputs[] = { left[0].data(), right[0].data() };
    float* outputs[] = { left[1].data(), right[1].data() };
    clap_audio_buffer_t input {}, output {};
    input.data32 = inputs;
    input.channel_count = 2;
    output.data32 = outputs;
    output.channel_count = 2;

    // Every parameter moves in every block; the lists are filled before the audio thread runs.
    std::vector<host::InputEventList> automation (blocks);
    for (int b = 0; b < blocks; ++b)
        for (const char* id : ids::all)
            automation[(size_t) b].addParamValue (0, clap::paramIdHash (id), ((b * 7 + (int) std::strlen (id)) % 11) / 10.0);
    host::OutputEventRecorder out;

    // An edit made on the message thread waits in the queue for the first block.
    auto* mix = plugin.processor->apvts.getParameter (ids::mix);
    mix->beginChangeGesture();
    mix->setValueNotifyingHost (0.9f);
    mix->endChangeGesture();

    long allocations = -1;
    instance.runOnAudioThread ([&] {
        const auto* clapPlugin = instance.plugin();
        clapPlugin->start_processing (clapPlugin);
        allocationCount = 0;
        countingAllocations = true;

        for (int b = 0; b < blocks; ++b)
        {
            for (size_t i = 0; i < frames; ++i)
                left[0][i] = right[0][i] = (float) ((b * 131 + (int) i * 17) % 200 - 100) / 100.0f;

            clap_process_t block {};
            block.frames_count = frames;
            block.audio_inputs = &input;
            block.audio_outputs = &output;
            block.audio_inputs_count = 1;
            block.audio_outputs_count = 1;
            block.in_events = automation[(size_t) b].clapList();
            block.out_events = out.clapList();
            clapPlugin->process (clapPlugin, &block);
        }

        countingAllocations = false;
        allocations = allocationCount;
        clapPlugin->stop_processing (clapPlugin);
    });

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (out.recorded().size(), 3u); // the queued gesture went out, nothing was echoed
    instance.deactivate();
    plugin.close();
}
} // namespace
