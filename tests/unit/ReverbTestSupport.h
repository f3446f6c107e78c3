/*
 * Shared helpers for the reverb tests. ProcessorProbe reaches into the processor's private bypass
 * fade, engine, smoothers, modulation fade and steady block plan. The reverbtest functions set
 * parameters in their plain units, make seeded noise or constant stereo signals, and push those
 * signals through processBlock block by block.
 */
#pragma once

#include "dsp/PlateEngine.h"
#include "dsp/SteadyBlockPlan.h"
#include "processor/QuorvelVerbProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quorvel
{
// Read-only view of the processor's private reverb state for the tests.
struct ProcessorProbe
{
    static float bypassFade (const QuorvelVerbProcessor& p) { return p.bypassFade; }
    static const PlateEngine* engine (const QuorvelVerbProcessor& p) { return p.engine.get(); }
    static const ParamSmoother& smoother (const QuorvelVerbProcessor& p, size_t index) { return p.smoothers[index]; }
    static const LinearRamp& modOnFade (const QuorvelVerbProcessor& p) { return p.modOnFade; }
    // Unlike the other accessors, this hands out a mutable reference, so a test can alter the
    // plan; steadyPlan must be set.
    static SteadyBlockPlan& steadyPlan (QuorvelVerbProcessor& p) { return *p.steadyPlan; }
};

namespace reverbtest
{
inline void setParameter (QuorvelVerbProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    // setValueNotifyingHost takes a normalised value, so the plain value is first mapped through
    // the parameter's range; the id must name an existing parameter.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline std::vector<float> noise (size_t length, juce::int64 seed, float amplitude = 0.5f)
{
    juce::Random random (seed);
    std::vector<float> samples (length);
    for (auto& s : samples)
        s = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
    return samples;
}

struct Stereo
{
    std::vector<float> left, right;
};

// Runs the signal through the processor in blocks, in place; returns the output.
inline Stereo render (QuorvelVerbProcessor& processor, Stereo signal, int blockSize = 512)
{
    juce::MidiBuffer midi;
    const int length = static_cast<int> (signal.left.size());

    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be short: 1000 samples at blockSize 512 give blocks of 512 and then
        // 488.
        const int count = std::min (blockSize, length - start);
        float* channels[] { signal.left.data() + start, signal.right.data() + start };
        // The buffer refers to the vectors' memory instead of copying it, so processBlock writes
        // its output straight into signal.
        juce::AudioBuffer<float> block (channels, 2, count);
        processor.processBlock (block, midi);
    }
    return signal;
}

inline Stereo noiseStereo (size_t length, juce::int64 seed, float amplitude = 0.5f)
{
    // The right channel uses seed + 1000, so the two channels differ yet stay reproducible.
    return { noise (length, seed, amplitude), noise (length, seed + 1000, amplitude) };
}

inline Stereo constant (size_t length, float value)
{
    return { std::vector<float> (length, value), std::vector<float> (length, value) };
}
} // namespace reverbtest
} // namespace quorvel
