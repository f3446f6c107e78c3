/*
 * Generates the named stereo test signals into two zero-filled channels of the requested length.
 * Each branch overwrites only what its signal needs, so "silence" is just the untouched buffer.
 */
#include "TestSignals.h"

#include <cmath>
#include <cstdint>

namespace quorvel::host
{
namespace
{
// A small fixed-seed generator, so renders are reproducible everywhere.
struct NoiseGenerator
{
    uint32_t state;
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        // Keeps the top 24 bits of the state and maps them to [-1, 1): a value of 0 gives -1, and
        // 2^23 gives 0.
        return static_cast<float> (state >> 8) / static_cast<float> (1u << 24) * 2.0f - 1.0f;
    }
};
} // namespace

std::vector<std::string> testSignalNames()
{
    return { "impulse", "noise", "sine", "sweep", "silence", "clicks" };
}

StereoSignal makeTestSignal (const std::string& name, double sampleRate, size_t frames)
{
    StereoSignal signal (2, std::vector<float> (frames, 0.0f));
    const double twoPi = 2.0 * 3.14159265358979323846;

    if (name == "impulse")
    {
        if (frames > 0)
            signal[0][0] = signal[1][0] = 1.0f;
    }
    else if (name == "noise")
    {
        NoiseGenerator left { 12345u }, right { 67890u };
        for (size_t i = 0; i < frames; ++i)
        {
            signal[0][i] = 0.25f * left.next();
            signal[1][i] = 0.25f * right.next();
        }
    }
    else if (name == "sine")
    {
        for (size_t i = 0; i < frames; ++i)
            signal[0][i] = signal[1][i] = static_cast<float> (0.5 * std::sin (twoPi * 440.0 * static_cast<double> (i) / sampleRate));
    }
    else if (name == "sweep")
    {
        const double seconds = static_cast<double> (frames) / sampleRate;
        const double ratio = std::log (20000.0 / 20.0);
        for (size_t i = 0; i < frames; ++i)
        {
            const double t = static_cast<double> (i) / sampleRate;
            // Phase of an exponential sweep. Its rate of change is 20*exp(t/seconds*ratio) Hz,
            // which is 20 Hz at t=0 and 20*1000 = 20000 Hz at the end.
            const double phase = twoPi * 20.0 * seconds / ratio * (std::exp (t / seconds * ratio) - 1.0);
            signal[0][i] = signal[1][i] = static_cast<float> (0.5 * std::sin (phase));
        }
    }
    else if (name == "clicks")
    {
        NoiseGenerator noise { 4242u };
        // At 48000 Hz the period is 24000 frames and a burst is 240 frames (5 ms); a rate below 2
        // Hz gives a period of 0, which the check below turns into silence.
        const auto period = static_cast<size_t> (sampleRate / 2.0);
        const auto burst = static_cast<size_t> (sampleRate * 0.005);
        for (size_t i = 0; i < frames; ++i)
            if (period > 0 && i % period < burst)
                signal[0][i] = signal[1][i] = 0.5f * noise.next();
    }
    else if (name != "silence")
    {
        // An unknown name returns no channels at all, rather than two silent ones.
        return {};
    }

    return signal;
}
} // namespace quorvel::host
