#include "processor/QuorvelVerbProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Cost of the reverb per stereo frame at blocks of 32, 64 and 512 samples: 60 s of stereo noise
// at 48 kHz, once with every parameter at its default and once with all twelve float parameters
// moving all the time. Only the processBlock calls are timed, each on its own; the best of three
// runs counts. Small blocks show the fixed cost of a call, large ones the cost of a sample.
// Optional arguments, for a short run under a profiler: seconds (one run instead of the best of
// three), then 0 or 1 to run only the case at rest or the moving one, then one block size.
namespace
{
constexpr double kRate = 48000.0;
int kSeconds = 60;

struct Figures
{
    double nsPerFrame;
    double realtimeFactor;
};

Figures run (int blockSize, bool moving, const std::vector<float>& noiseLeft, const std::vector<float>& noiseRight)
{
    quorvel::QuorvelVerbProcessor processor;
    processor.prepareToPlay (kRate, blockSize);

    std::vector<juce::RangedAudioParameter*> floats;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::AudioParameterFloat*> (parameter))
            floats.push_back (ranged);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int frames = static_cast<int> (kRate) * kSeconds;
    std::chrono::steady_clock::duration busy {};

    for (int start = 0, block = 0; start < frames; start += blockSize, ++block)
    {
        if (moving)
        {
            // Slow sweeps of different rates: every smoother gets a new target every block.
            for (size_t p = 0; p < floats.size(); ++p)
            {
                const double phase = start / kRate * (0.05 + 0.037 * double (p)) * 6.283185307179586;
                floats[p]->setValueNotifyingHost (static_cast<float> (0.5 + 0.45 * std::sin (phase)));
            }
        }

        buffer.copyFrom (0, 0, noiseLeft.data() + start, blockSize);
        buffer.copyFrom (1, 0, noiseRight.data() + start, blockSize);

        // A clock read without a system call: a CPU-time clock would cost more than a small block.
        const auto before = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        busy += std::chrono::steady_clock::now() - before;
    }

    const double seconds = std::chrono::duration<double> (busy).count();
    return { seconds * 1.0e9 / frames, double (kSeconds) / seconds };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1)
        kSeconds = std::max (1, std::atoi (argv[1]));
    const int onlyCase = argc > 2 ? std::atoi (argv[2]) : -1;
    const int onlyBlock = argc > 3 ? std::atoi (argv[3]) : 0;
    const int rounds = argc > 1 ? 1 : 3;

    juce::ScopedJuceInitialiser_GUI juce;

    constexpr int kLargestBlock = 512;
    juce::Random random (1);
    const size_t length = static_cast<size_t> (kRate) * kSeconds + kLargestBlock;
    std::vector<float> left (length), right (length);
    for (size_t i = 0; i < length; ++i)
    {
        left[i] = (random.nextFloat() * 2.0f - 1.0f) * 0.5f;
        right[i] = (random.nextFloat() * 2.0f - 1.0f) * 0.5f;
    }

    const struct
    {
        const char* name;
        bool moving;
    } cases[] { { "defaults at rest", false }, { "all twelve float parameters moving", true } };

    for (const int blockSize : { 32, 64, kLargestBlock })
    {
        if (onlyBlock > 0 && onlyBlock != blockSize)
            continue;

        for (const auto& c : cases)
        {
            if (onlyCase >= 0 && onlyCase != (c.moving ? 1 : 0))
                continue;
            // The run least disturbed by the rest of the machine.
            Figures best { 1.0e30, 0.0 };
            for (int round = 0; round < rounds; ++round)
            {
                const auto figures = run (blockSize, c.moving, left, right);
                if (figures.nsPerFrame < best.nsPerFrame)
                    best = figures;
            }
            std::printf ("block %3d  %-36s %7.1f ns per stereo frame, %7.1f x realtime (%d s stereo noise, 48 kHz)\n", blockSize,
                         c.name, best.nsPerFrame, best.realtimeFactor, kSeconds);
        }
    }
    return 0;
}
