/*
 * Drives an active plug-in instance in real time. start hands play to the instance's audio thread,
 * which fills the input, processes one block, records its statistics and then sleeps until the
 * next block is due. stop clears the running flag and waits for that thread. The counters and the
 * peak are atomics, so the main thread can read them while play writes them.
 */
#include "RealtimePlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <time.h>

namespace quorvel::host
{
RealtimePlayer::RealtimePlayer (PluginInstance& owner, StereoSignal input, uint32_t block)
    : instance (owner),
      signal (std::move (input)),
      blockSize (std::max<uint32_t> (1, std::min (block, owner.maxFrames())))
{
}

RealtimePlayer::~RealtimePlayer()
{
    stop();
}

void RealtimePlayer::start()
{
    // A second start while running returns without launching play again; stop likewise waits only
    // when it was the call that cleared the flag.
    if (running.exchange (true))
        return;
    instance.startOnAudioThread ([this] { play(); });
}

void RealtimePlayer::stop()
{
    if (! running.exchange (false))
        return;
    instance.waitForAudioThread();
}

void RealtimePlayer::play()
{
    using clock = std::chrono::steady_clock;
    // Example: 512 frames at 48000 Hz gives about 10.67 ms per block.
    const auto blockTime = std::chrono::duration_cast<clock::duration> (
        std::chrono::duration<double> (static_cast<double> (blockSize) / instance.sampleRate()));
    auto due = clock::now();

    while (running.load())
    {
        if (clock::now() > due + blockTime)
            ++late;

        fillInput (blockSize);
        output.clear();
        instance.processHere (blockSize, nullptr, &output);
        instance.receivedEvents().append (output.recorded());

        float peak = 0.0f;
        const uint32_t outputChannels = instance.outputPortCount() > 0 ? instance.outputChannelCount (0) : 0;
        for (uint32_t c = 0; c < outputChannels; ++c)
        {
            const float* samples = instance.outputChannel (0, c);
            for (uint32_t i = 0; i < blockSize; ++i)
                peak = std::max (peak, std::abs (samples[i]));
        }
        outputPeak = peak;
        timespec cpu {};
        // Thread CPU time is cumulative, so the stored value grows with every block.
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &cpu);
        audioCpuSeconds = static_cast<double> (cpu.tv_sec) + static_cast<double> (cpu.tv_nsec) * 1.0e-9;
        ++blocks;

        // Due times advance in fixed steps from the first one, so a slow block is followed by
        // shorter sleeps instead of pushing the whole schedule back.
        due += blockTime;
        std::this_thread::sleep_until (due);
    }
}

void RealtimePlayer::fillInput (uint32_t frames)
{
    if (instance.inputPortCount() == 0)
        return;

    const bool quiet = silent.load() || signal.empty() || signal[0].empty();
    const size_t length = quiet ? 0 : signal[0].size();

    for (uint32_t c = 0; c < instance.inputChannelCount (0); ++c)
    {
        float* destination = instance.inputChannel (0, c);
        if (quiet)
        {
            std::fill (destination, destination + frames, 0.0f);
            continue;
        }
        // Channels beyond the signal's count reuse its last channel.
        const auto& source = signal[std::min<size_t> (c, signal.size() - 1)];
        for (uint32_t i = 0; i < frames; ++i)
            destination[i] = source[(position + i) % length];
    }

    // Silence leaves position unchanged, so the loop resumes where it stopped.
    if (! quiet)
        position = (position + frames) % length;
}
} // namespace quorvel::host
