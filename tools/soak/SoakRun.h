/*
 * Drives one reverb processor through a long run of host-like blocks and reports whether its
 * output stayed finite and below a peak limit. Each loop pass may first re-randomise parameters,
 * input kind, level, a reset and metering, then fills a stereo block, processes it and scans every
 * output sample into the result. The same seed and duration yield the same block sizes, automation
 * and input, so the hash can compare two runs.
 */
#pragma once

#include "SampleHash.h"
#include "processor/QuorvelVerbProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace quorvel::soak
{
struct SoakResult
{
    bool finite = true;
    // Only finite samples reach the peak, so a NaN cannot hide behind it.
    float peak = 0.0f;          // largest output magnitude seen
    double secondsRendered = 0.0;
    long blocks = 0;
    SampleHash outputHash;      // of every output sample

    // Zero peak, as with all-silent output, reports the -200 floor rather than taking log10 of
    // zero.
    float peakDb() const { return peak > 0.0f ? 20.0f * std::log10 (peak) : -200.0f; }
    // The limit is 10^(24/20), about 15.85 linear, and the peak must stay strictly below it.
    bool passed() const { return finite && peak < std::pow (10.0f, 24.0f / 20.0f); }
};

// Runs the reverb for the given stretch of audio with random host-like blocks and random
// automation of every parameter (both switches included) every few blocks. Loud, quiet,
// silent and impulsive inputs alternate.
inline SoakResult runSoak (double seconds, juce::int64 seed, double sampleRate = 48000.0)
{
    QuorvelVerbProcessor processor;
    processor.prepareToPlay (sampleRate, 1024);
    processor.metersActive = true;

    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    SoakResult result;

    const auto totalSamples = static_cast<juce::int64> (seconds * sampleRate);
    juce::int64 done = 0;
    // Starting at zero makes the first pass automate before the first block.
    int blocksUntilAutomation = 0;
    int inputKind = 0;
    float inputLevel = 0.5f;

    while (done < totalSamples)
    {
        if (--blocksUntilAutomation <= 0)
        {
            // About two thirds of parameters change per round, and one in eight of those jumps to
            // an extreme 0 or 1.
            for (auto* parameter : processor.getParameters())
                if (random.nextInt (3) != 0)
                    parameter->setValueNotifyingHost (random.nextInt (8) == 0 ? (random.nextBool() ? 1.0f : 0.0f)
                                                                              : random.nextFloat());
            blocksUntilAutomation = 1 + random.nextInt (6);

            if (random.nextInt (20) == 0)
            {
                inputKind = random.nextInt (4);
                inputLevel = std::pow (10.0f, -random.nextFloat() * 4.0f); // 0 to -80 dBFS
            }
            if (random.nextInt (500) == 0)
                processor.reset();
            if (random.nextInt (100) == 0)
                processor.metersActive = ! processor.metersActive.load();
        }

        // nextInt(1025) allows empty and full 1024-sample blocks, and the last block is clamped to
        // what remains.
        const int numSamples = static_cast<int> (std::min<juce::int64> (random.nextInt (1025), totalSamples - done));
        // Avoiding reallocation keeps the 1024-sample capacity reserved at construction.
        buffer.setSize (2, numSamples, false, false, true);

        for (int i = 0; i < numSamples; ++i)
        {
            float left = 0.0f, right = 0.0f;
            switch (inputKind)
            {
                case 0: left = (random.nextFloat() * 2.0f - 1.0f) * inputLevel; right = (random.nextFloat() * 2.0f - 1.0f) * inputLevel; break;
                case 1: left = right = inputLevel; break; // constant, hardest on the ducking
                case 2: left = right = random.nextInt (4000) == 0 ? 1.0f : 0.0f; break;
                default: break; // silence: the tail has to die away cleanly
            }
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
        {
            const float* samples = buffer.getReadPointer (ch);
            for (int i = 0; i < numSamples; ++i)
            {
                // Left samples are hashed before right within each block, so the order matters.
                result.outputHash.add (samples[i]);

                if (! std::isfinite (samples[i]))
                    result.finite = false;
                else
                    result.peak = std::max (result.peak, std::abs (samples[i]));
            }
        }

        done += numSamples;
        ++result.blocks;
        // After the first non-finite block the run stops, and secondsRendered then reflects the
        // shorter stretch.
        if (! result.finite)
            break;
    }

    result.secondsRendered = static_cast<double> (done) / sampleRate;
    return result;
}
} // namespace quorvel::soak
