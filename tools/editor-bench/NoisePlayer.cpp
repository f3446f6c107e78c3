/*
 * Plays looped, swelling noise through a plug-in instance in real time on a worker thread. The
 * constructor builds ten seconds of noise, shapes its level with a slow swell and then starts the
 * thread. `run` fills the inputs each block, processes on the audio thread and sleeps until the
 * next due time, until `quit` is set. The silent flag, CPU seconds and block counts are atomics
 * shared with the caller's thread.
 */
#include "NoisePlayer.h"

#include "CpuClocks.h"
#include "TestSignals.h"

#include <chrono>
#include <cmath>

namespace quorvel::bench
{
namespace
{
// At 0.4 Hz the 10 s of noise holds exactly four swells, so the envelope matches where the loop
// wraps.
constexpr double kSwellHz = 0.4;
constexpr double kNoiseSeconds = 10.0;
} // namespace

NoisePlayer::NoisePlayer (host::PluginInstance& owner, uint32_t block, std::optional<std::pair<clap_id, double>> firstBlockParam)
    : instance (owner), blockSize (block), firstParam (firstBlockParam)
{
    const double rate = instance.sampleRate();
    noise = host::makeTestSignal ("noise", rate, static_cast<size_t> (rate * kNoiseSeconds));

    // From about -40 dB to the signal's full -12 dBFS and back, a few times over.
    constexpr double twoPi = 6.283185307179586;
    for (auto& channel : noise)
        for (size_t i = 0; i < channel.size(); ++i)
        {
            const double swell = 0.5 - 0.5 * std::cos (twoPi * kSwellHz * double (i) / rate);
            // Gain is 0.02 when the swell is 0 and 1.0 at its peak. Squaring keeps it quiet for
            // longer: at swell 0.5 it is about 0.265.
            channel[i] *= float (0.02 + 0.98 * swell * swell);
        }

    // The thread is started last, so the noise and every member are ready before `run` reads them.
    worker = std::thread ([this] { run(); });
}

NoisePlayer::~NoisePlayer()
{
    quit.store (true);
    worker.join();
}

void NoisePlayer::run()
{
    using clock = std::chrono::steady_clock;
    // For example, 512 samples at 48000 Hz gives a period of about 10.67 ms.
    const auto period = std::chrono::duration_cast<clock::duration> (std::chrono::duration<double> (double (blockSize) / instance.sampleRate()));
    const size_t length = noise.front().size();
    size_t position = 0;

    host::InputEventList events (16);
    if (firstParam)
        events.addParamValue (0, firstParam->first, firstParam->second);

    auto due = clock::now();
    while (! quit.load())
    {
        if (clock::now() > due + period)
            ++lateCount;

        const bool quiet = silent.load();
        for (uint32_t channel = 0; channel < instance.inputChannelCount (0); ++channel)
        {
            const auto& source = noise[channel % noise.size()];
            float* destination = instance.inputChannel (0, channel);
            for (uint32_t i = 0; i < blockSize; ++i)
                destination[i] = quiet ? 0.0f : source[(position + i) % length];
        }
        position = (position + blockSize) % length;

        // `threadCpuSeconds` is read inside the lambda, so it samples the audio thread's clock
        // rather than the worker's.
        instance.runOnAudioThread ([&]
        {
            instance.processHere (blockSize, &events);
            audioSeconds.store (threadCpuSeconds());
        });
        events.clear();
        ++blockCount;

        // Advancing from the previous due time, not from now, keeps the timing from drifting. When
        // behind, `sleep_until` returns at once.
        due += period;
        std::this_thread::sleep_until (due);
    }
}
} // namespace quorvel::bench
