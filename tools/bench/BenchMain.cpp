#include "processor/QuorvelVerbProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Cost of the reverb per stereo frame: 60 s of stereo noise at 48 kHz in blocks of 512,
// once with every parameter at its default and once with all twelve float parameters
// moving all the time. Optional arguments, for a short run under a profiler: seconds (one
// round instead of the best of three), then 0 or 1 to run only the case at rest or the moving one.
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
int kSeconds = 60;

// CPU time of this thread: on a busy machine, time spent waiting for a core is not counted.
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return double (now.tv_sec) + double (now.tv_nsec) * 1.0e-9;
}

struct Figures
{
    double nsPerFrame;
    double realtimeFactor;
};

Figures run (bool moving, const std::vector<float>& noiseLeft, const std::vector<float>& noiseRight)
{
    quorvel::QuorvelVerbProcessor processor;
    processor.prepareToPlay (kRate, kBlock);

    std::vector<juce::RangedAudioParameter*> floats;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::AudioParameterFloat*> (parameter))
            floats.push_back (ranged);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    const int frames = static_cast<int> (kRate) * kSeconds;
    double busySeconds = 0.0;

    for (int start = 0, block = 0; start < frames; start += kBlock, ++block)
    {
        if (moving)
        {
            // Slow sweeps of different rates: every smoother gets a new target every block.
            for (size_t p = 0; p < floats.size(); ++p)
            {
                const double phase = block * kBlock / kRate * (0.05 + 0.037 * double (p)) * 6.283185307179586;
                floats[p]->setValueNotifyingHost (static_cast<float> (0.5 + 0.45 * std::sin (phase)));
            }
        }

        buffer.copyFrom (0, 0, noiseLeft.data() + start, kBlock);
        buffer.copyFrom (1, 0, noiseRight.data() + start, kBlock);

        const double before = threadSeconds();
        processor.processBlock (buffer, midi);
        busySeconds += threadSeconds() - before;
    }

    return { busySeconds * 1.0e9 / frames, double (kSeconds) / busySeconds };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1)
        kSeconds = std::max (1, std::atoi (argv[1]));
    // Optional second argument: 0 runs only the case at rest, 1 only the moving one.
    const int onlyCase = argc > 2 ? std::atoi (argv[2]) : -1;
    const int rounds = argc > 1 ? 1 : 3;

    juce::ScopedJuceInitialiser_GUI juce;

    juce::Random random (1);
    const size_t length = static_cast<size_t> (kRate) * kSeconds + kBlock;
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

    for (const auto& c : cases)
    {
        if (onlyCase >= 0 && onlyCase != (c.moving ? 1 : 0))
            continue;
        // Best of three runs: the least disturbed by the rest of the machine.
        Figures best { 1.0e30, 0.0 };
        for (int round = 0; round < rounds; ++round)
        {
            const auto figures = run (c.moving, left, right);
            if (figures.nsPerFrame < best.nsPerFrame)
                best = figures;
        }
        std::printf ("%-36s %7.1f ns per stereo frame, %7.1f x realtime (%d s stereo noise, 48 kHz, block %d, thread CPU time)\n",
                     c.name, best.nsPerFrame, best.realtimeFactor, kSeconds, kBlock);
    }
    return 0;
}
