/*
 * Renders a fixed table of cases through the reverb processor and prints one 64-bit hash per case,
 * plus one combined hash. Each render builds a fresh processor, applies the case's bus layout and
 * plain settings, and prepares it. It then loops over blocks: automate, pick the input, process,
 * and feed every output sample and six published values to SampleHash. A Random seeded with 99 in
 * each render drives all choices, so hashes repeat from run to run. The optional argv[1] scales
 * every case's duration.
 */
#include "SampleHash.h"
#include "processor/QuorvelVerbProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// Prints a hash of every output bit (and of every published meter value) for a fixed set of
// renders: several sample rates, stereo and mono input, block sizes 0, 1, odd and random, every
// parameter automated, the switches toggled, wave shaping and ducking active. Two builds that
// print the same hashes produce the same output bits.
namespace
{
// Linear search by paramID; only ranged parameters can match, and null is returned when none does.
juce::RangedAudioParameter* parameter (juce::AudioProcessor& processor, const char* id)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->paramID == id)
            return ranged;
    return nullptr;
}

// Converts a value in the parameter's own units to 0..1 through its range before setting it.
void setPlain (juce::AudioProcessor& processor, const char* id, float plainValue)
{
    auto* p = parameter (processor, id);
    p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
}

// Plain parameter values set before the render, in order.
using Settings = std::vector<std::pair<const char*, float>>;

enum class Automation
{
    none,
    random,
    switches
};

struct Case
{
    const char* name;
    double sampleRate;
    bool monoInput;
    int blockSize;        // > 0 fixed; 0 every block empty except every fourth of 64; -1 random 0..1024
    Automation automation;
    Settings settings;
    int inputKind;        // 0 noise, 1 constant loud, 2 impulses, 3 mixed (changes over time)
    double seconds;
};

std::uint64_t render (const Case& c)
{
    quorvel::QuorvelVerbProcessor processor;

    // Mono cases ask for mono in and stereo out; if the layout is refused, a note is printed and
    // the render goes on with the processor's current layout.
    if (c.monoInput)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        if (! processor.setBusesLayout (layout))
            std::printf ("mono layout refused\n");
    }

    // Settings are applied in listed order, before prepareToPlay.
    for (const auto& [id, plainValue] : c.settings)
        setPlain (processor, id, plainValue);

    processor.prepareToPlay (c.sampleRate, 1024);
    processor.metersActive = true;

    // One generator drives automation, input choice, block sizes and samples, so adding or
    // removing any draw shifts every later value and the hash with it.
    juce::Random random (99);
    // Allocated at 4096 frames; the setSize call below asks to avoid reallocating when it shrinks
    // or grows the buffer.
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    quorvel::soak::SampleHash hash;

    const auto total = static_cast<juce::int64> (c.seconds * c.sampleRate);
    juce::int64 done = 0;
    long block = 0;
    // Mixed input (kind 3) starts as noise and picks a new kind from 0..3 every 50 blocks. Kind 3
    // then gives silence through the default branch.
    int kind = c.inputKind == 3 ? 0 : c.inputKind;
    float level = 0.5f;

    while (done < total)
    {
        // Every third block, each parameter has a 2 in 3 chance of a new value. That value is 0 or
        // 1 with a 1 in 8 chance, and otherwise uniform in 0..1.
        if (c.automation == Automation::random && block % 3 == 0)
        {
            for (auto* p : processor.getParameters())
                if (random.nextInt (3) != 0)
                    p->setValueNotifyingHost (random.nextInt (8) == 0 ? (random.nextBool() ? 1.0f : 0.0f) : random.nextFloat());
        }
        else if (c.automation == Automation::switches && block % 40 == 0)
        {
            // Every 40 blocks, bypass and mod_on each get a random on or off.
            setPlain (processor, "bypass", random.nextBool() ? 1.0f : 0.0f);
            setPlain (processor, "mod_on", random.nextBool() ? 1.0f : 0.0f);
        }

        if (c.inputKind == 3 && block % 50 == 0)
        {
            kind = random.nextInt (4);
            // The level is 10 to the power −4u for u in 0..1, so it lies between 1 and 0.0001.
            level = std::pow (10.0f, -random.nextFloat() * 4.0f);
        }
        // reset runs at blocks 500, 1497, 2494 and so on, so resets in the middle of the stream
        // are part of the hash.
        if (block % 997 == 500)
            processor.reset();

        int numSamples = c.blockSize;
        // With blockSize 0, blocks 3, 7, 11 and so on carry 64 samples and the rest are empty.
        // With a negative size, 1 block in 8 is empty and the others hold 0..1024 samples.
        if (c.blockSize == 0)
            numSamples = block % 4 == 3 ? 64 : 0;
        else if (c.blockSize < 0)
            numSamples = random.nextInt (8) == 0 ? 0 : random.nextInt (1025);
        // The last block is cut to what remains, so exactly total frames are processed.
        numSamples = static_cast<int> (std::min<juce::int64> (numSamples, total - done));
        buffer.setSize (2, numSamples, false, false, true);

        for (int i = 0; i < numSamples; ++i)
        {
            float left = 0.0f, right = 0.0f;
            switch (kind)
            {
                case 0: left = (random.nextFloat() * 2.0f - 1.0f) * level; right = (random.nextFloat() * 2.0f - 1.0f) * level; break;
                case 1: left = level; right = -level * 0.5f; break;
                // Each sample is an impulse with a 1 in 3000 chance, the same on both channels.
                case 2: left = right = random.nextInt (3000) == 0 ? 1.0f : 0.0f; break;
                default: break;
            }
            buffer.setSample (0, i, left);
            buffer.setSample (1, i, right);
        }

        processor.processBlock (buffer, midi);

        // Only the first numSamples of each channel are hashed, left channel first.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                hash.add (buffer.getSample (ch, i));

        // The published values are hashed after every block, empty ones included.
        for (auto* published : { &processor.inputPeakL, &processor.inputPeakR, &processor.outputPeakL, &processor.outputPeakR,
                                  &processor.duckReductionDb, &processor.wetPeak })
            hash.add (published->load());

        done += numSamples;
        ++block;
        // With blockSize 0, three blocks in four advance nothing, so the 400000-block cap bounds
        // the loop whatever the duration.
        if (c.blockSize == 0 && block > 400000)
            break;
    }
    return hash.value;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // atof reads text that is not a number as 0, so every case renders nothing.
    const double scaleSeconds = argc > 1 ? std::atof (argv[1]) : 1.0;

    const Settings ducking { { "duck", 1.0f }, { "mix", 0.7f } };
    const Settings shaped { { "mod_shape", 0.6f }, { "mod_depth", 1.0f }, { "mod_rate", 3.0f }, { "size", 2.0f }, { "decay", 20.0f } };
    const Settings tinyShape { { "mod_shape", 0.0001f }, { "mod_depth", 0.8f } };
    const Settings extremes { { "high_cut", 20000.0f }, { "damping", 20000.0f }, { "low_cut", 20.0f }, { "predelay", 0.0f },
                              { "size", 0.5f }, { "width", 2.0f }, { "mix", 1.0f } };
    const Settings noDuckFullMix { { "duck", 0.0f }, { "mix", 1.0f }, { "mod_depth", 0.0f } };
    const Settings bypassed { { "bypass", 1.0f } };

    const std::vector<Case> cases {
        { "defaults 48k block 512 noise", 48000.0, false, 512, Automation::none, {}, 0, 10.0 },
        { "defaults 44.1k block 1 mixed", 44100.0, false, 1, Automation::none, {}, 3, 3.0 },
        { "random 48k random blocks", 48000.0, false, -1, Automation::random, {}, 3, 30.0 },
        { "random 44.1k random blocks mono", 44100.0, true, -1, Automation::random, {}, 3, 20.0 },
        { "random 96k block 1", 96000.0, false, 1, Automation::random, {}, 3, 3.0 },
        { "random 22.05k block 37", 22050.0, false, 37, Automation::random, {}, 3, 10.0 },
        { "random 48k block 0/64", 48000.0, false, 0, Automation::random, {}, 3, 5.0 },
        { "ducking 48k constant", 48000.0, false, 256, Automation::none, ducking, 1, 5.0 },
        { "ducking 48k mixed switches", 48000.0, false, 300, Automation::switches, ducking, 3, 20.0 },
        { "shaped 48k switches", 48000.0, false, 128, Automation::switches, shaped, 0, 10.0 },
        { "tiny shape 96k", 96000.0, true, 1000, Automation::none, tinyShape, 3, 10.0 },
        { "extremes 22.05k", 22050.0, false, 512, Automation::switches, extremes, 3, 10.0 },
        { "no duck full mix 48k", 48000.0, false, 512, Automation::none, noDuckFullMix, 3, 10.0 },
        { "bypassed 44.1k", 44100.0, false, 333, Automation::none, bypassed, 0, 5.0 },
        { "random 8k random blocks", 8000.0, false, -1, Automation::random, {}, 3, 20.0 },
        { "random 1k block 7", 1000.0, false, 7, Automation::random, {}, 3, 60.0 },
        { "shaped 2k", 2000.0, true, 64, Automation::switches, shaped, 0, 30.0 },
        { "random 192k block 4096", 192000.0, false, 4096, Automation::random, {}, 3, 5.0 },
    };

    std::uint64_t all = 0;
    for (const auto& c : cases)
    {
        auto scaled = c;
        scaled.seconds *= scaleSeconds;
        const auto h = render (scaled);
        // Folds the case hashes in order, multiplying by 31 each time, so reordering the cases
        // changes ALL.
        all = all * 31 + h;
        // The printed name is the case's own, while its duration is the scaled one.
        std::printf ("%-36s %016llx\n", c.name, (unsigned long long) h);
    }
    std::printf ("%-36s %016llx\n", "ALL", (unsigned long long) all);
    return 0;
}
