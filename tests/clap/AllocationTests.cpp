// The adapter linked into the test, with this executable's malloc able to count a thread's
// allocations or refuse large ones, and its pthread lock calls able to count a thread's locks:
// processing never allocates or locks, and an activation whose reverb cannot get its memory
// fails cleanly.
#include "InProcessPlugin.h"

#include "clap/EditQueue.h"
#include "clap/HostServices.h"
#include "clap/ParamIdHash.h"
#include "processor/ParameterIds.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

// glibc's own entry points behind the pthread lock functions, bound by symbol version (they
// are not offered for linking by name).
extern "C" int libcMutexLock (pthread_mutex_t*);
extern "C" int libcMutexTryLock (pthread_mutex_t*);
extern "C" int libcReadLock (pthread_rwlock_t*);
extern "C" int libcWriteLock (pthread_rwlock_t*);
__asm__ (".symver libcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver libcMutexTryLock, __pthread_mutex_trylock@GLIBC_2.2.5");
__asm__ (".symver libcReadLock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver libcWriteLock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

namespace
{
// Only this thread's requests of this size or more fail, and only while a test says so.
thread_local size_t refuseFromBytes = 0;
// This thread's allocations and locks, counted while a test says so.
thread_local bool counting = false;
thread_local long allocationCount = 0;
thread_local long lockCount = 0;

bool refused (size_t bytes) noexcept
{
    if (counting)
        ++allocationCount;
    return refuseFromBytes != 0 && bytes >= refuseFromBytes;
}

void countLock() noexcept
{
    if (counting)
        ++lockCount;
}
} // namespace

// Every mutex the framework, the standard library or our code takes goes through these.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    countLock();
    return libcMutexLock (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    countLock();
    return libcMutexTryLock (mutex);
}

extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept
{
    countLock();
    return libcReadLock (lock);
}

extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept
{
    countLock();
    return libcWriteLock (lock);
}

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

// Counts this thread's allocations and locks from construction until `stop` (or the end of
// the scope).
class CountingScope
{
public:
    struct Counts
    {
        long allocations, locks;
    };

    CountingScope()
    {
        allocationCount = 0;
        lockCount = 0;
        counting = true;
    }
    ~CountingScope() { counting = false; }

    CountingScope (const CountingScope&) = delete;
    CountingScope& operator= (const CountingScope&) = delete;

    Counts stop()
    {
        counting = false;
        return { allocationCount, lockCount };
    }
};

struct RefuseLargeAllocations
{
    // Far larger than anything but a delay line (at 48 kHz the shortest long line is 128 KiB).
    RefuseLargeAllocations() { refuseFromBytes = 64 * 1024; }
    ~RefuseLargeAllocations() { refuseFromBytes = 0; }
};

using ClapActivation = test::InProcessPluginTest;

TEST_F (ClapActivation, AFailedAllocationFailsTheActivationAndLeavesItInactive)
{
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
}

// A host without a thread check: the plug-in tells its main thread (the one that made it) from
// any other by identity, without a lock, while JUCE's message manager exists as it does inside
// a host.
using ClapHostServices = test::InProcessPluginTest;

TEST_F (ClapHostServices, WithoutTheHostsThreadCheckTheMainThreadIsToldApartWithoutALock)
{
    clap_host_t bareHost {};
    bareHost.clap_version = CLAP_VERSION_INIT;
    clap::HostServices services (&bareHost);
    services.queryExtensions();

    EXPECT_TRUE (services.isMainThread());

    bool onOtherThread = true;
    long locks = -1;
    std::thread ([&] {
        CountingScope scope;
        onOtherThread = services.isMainThread();
        locks = scope.stop().locks;
    }).join();

    EXPECT_FALSE (onOtherThread);
    EXPECT_EQ (locks, 0);
}

// The audio thread's whole share of a block: queued edits out, host values in (through
// process and through flush), bypass toggled, the reverb; with the edit queue filled to the
// brim by the message thread beforehand.
using ClapProcessing = test::InProcessPluginTest;

TEST_F (ClapProcessing, ProcessAndFlushWithAutomationAndAFullEditQueueNeverAllocateOrLock)
{
    ASSERT_TRUE (instance->activate (48000.0, 512));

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

    // Every parameter moves in every block, bypass flips every 25 blocks; the lists are filled
    // before the audio thread runs.
    std::vector<host::InputEventList> automation (blocks);
    for (int b = 0; b < blocks; ++b)
    {
        for (const char* id : ids::all)
            if (std::strcmp (id, ids::bypass) != 0)
                automation[(size_t) b].addParamValue (0, clap::paramIdHash (id), ((b * 7 + (int) std::strlen (id)) % 11) / 10.0);
        automation[(size_t) b].addParamValue (0, clap::paramIdHash (ids::bypass), (b / 25) % 2);
    }
    host::OutputEventRecorder out;

    // Edits made on the message thread fill the queue (the host has not drained it yet),
    // ending with a gesture that does not fit whole.
    auto* mix = processor->apvts.getParameter (ids::mix);
    for (int i = 0; i < clap::EditQueue::capacity; ++i)
        mix->setValueNotifyingHost ((float) (i % 100) / 100.0f);
    mix->beginChangeGesture();
    mix->setValueNotifyingHost (0.9f);
    mix->endChangeGesture();

    // The counters see what they are meant to: one mutex taken while counting counts once.
    {
        std::mutex probe;
        CountingScope scope;
        probe.lock();
        probe.unlock();
        ASSERT_EQ (scope.stop().locks, 1);
    }

    const auto* params = static_cast<const clap_plugin_params_t*> (instance->plugin()->get_extension (instance->plugin(), CLAP_EXT_PARAMS));
    ASSERT_NE (params, nullptr);

    long allocations = -1, locks = -1;
    instance->runOnAudioThread ([&] {
        const auto* clapPlugin = instance->plugin();
        clapPlugin->start_processing (clapPlugin);
        CountingScope scope;

        for (int b = 0; b < blocks; ++b)
        {
            // Every fifth block's values come through flush, between two process calls.
            if (b % 5 == 4)
            {
                params->flush (clapPlugin, automation[(size_t) b].clapList(), out.clapList());
                continue;
            }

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

        const auto counts = scope.stop();
        allocations = counts.allocations;
        locks = counts.locks;
        clapPlugin->stop_processing (clapPlugin);
    });

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);

    // The whole queue went out, nothing the host set was echoed, and no gesture was split.
    ASSERT_EQ (out.recorded().size(), (size_t) clap::EditQueue::capacity);
    for (const auto& event : out.recorded())
        EXPECT_TRUE (event.isParamValue());
    instance->deactivate();
}
} // namespace
