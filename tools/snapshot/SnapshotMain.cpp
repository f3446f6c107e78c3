// Renders the real editor offscreen (no display needed) and writes it as a PNG.
//   quorvel_snapshot OUT.png [--scale S] [--bypassed] [--program N] [--set id=normalised]...
//                    [--ticks N] [--duck DB] [--wet PEAK] [--levels PEAK] [--power-up-ticks N]
//                    [--noise SECONDS]
// --power-up-ticks opens the editor bypassed, switches the power on and shows the sweep
// after N ticks of the editor's timer.
// --noise plays stereo noise through the processor for that long, one 60th of a second
// between two ticks, so the meters, rings and ducking gauge show what the reverb publishes.
#include "gui/QuorvelVerbEditor.h"
#include "processor/QuorvelVerbProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <cstdlib>

namespace
{
int usage()
{
    std::fprintf (stderr, "usage: quorvel_snapshot OUT.png [--scale S] [--bypassed] [--program N] "
                          "[--set id=normalised]... [--ticks N] [--duck DB] [--wet PEAK] [--levels PEAK] "
                          "[--power-up-ticks N] [--noise SECONDS]\n");
    return 2;
}

constexpr double kNoiseRate = 48000.0;
constexpr int kSamplesPerTick = 800; // 1/60 s

// White noise at -12 dBFS peak, different on each side, the same on every run.
void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return usage();

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    float scale = 1.0f;
    int ticks = 0;
    int powerUpTicks = -1;
    float duckDb = 0.0f, wet = 0.0f, levels = 0.0f;
    double noiseSeconds = 0.0;

    auto processor = std::make_unique<quorvel::QuorvelVerbProcessor>();

    for (int i = 2; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (arg == "--scale")
            scale = next().getFloatValue();
        else if (arg == "--bypassed")
            processor->apvts.getParameter ("bypass")->setValueNotifyingHost (1.0f);
        else if (arg == "--program")
            processor->setCurrentProgram (next().getIntValue());
        else if (arg == "--set")
        {
            const auto assignment = next();
            auto* parameter = processor->apvts.getParameter (assignment.upToFirstOccurrenceOf ("=", false, false));
            if (parameter == nullptr)
                return usage();
            parameter->setValueNotifyingHost (assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        }
        else if (arg == "--ticks")
            ticks = next().getIntValue();
        else if (arg == "--power-up-ticks")
        {
            powerUpTicks = next().getIntValue();
            processor->apvts.getParameter ("bypass")->setValueNotifyingHost (1.0f);
        }
        else if (arg == "--duck")
            duckDb = next().getFloatValue();
        else if (arg == "--wet")
            wet = next().getFloatValue();
        else if (arg == "--levels")
            levels = next().getFloatValue();
        else if (arg == "--noise")
            noiseSeconds = next().getDoubleValue();
        else
            return usage();
    }

    processor->duckReductionDb.store (duckDb);
    processor->wetPeak.store (wet);
    for (auto& level : processor->meterLevels)
        level.store (levels);

    {
        quorvel::QuorvelVerbEditor editor (*processor);
        for (int t = 0; t < ticks; ++t)
            editor.timerCallback();

        if (powerUpTicks >= 0)
        {
            processor->apvts.getParameter ("bypass")->setValueNotifyingHost (0.0f);
            for (int t = 0; t < powerUpTicks; ++t)
                editor.timerCallback();
        }

        if (noiseSeconds > 0.0)
        {
            processor->prepareToPlay (kNoiseRate, kSamplesPerTick);
            juce::AudioBuffer<float> buffer (2, kSamplesPerTick);
            juce::MidiBuffer midi;
            juce::Random random (1);
            const int noiseTicks = juce::roundToInt (noiseSeconds * kNoiseRate / kSamplesPerTick);
            for (int t = 0; t < noiseTicks; ++t)
            {
                fillWithNoise (buffer, random);
                processor->processBlock (buffer, midi);
                editor.timerCallback();
            }
        }

        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
        out.deleteFile();
        juce::FileOutputStream stream (out);
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        {
            std::fprintf (stderr, "could not write %s\n", out.getFullPathName().toRawUTF8());
            return 1;
        }
        processor->editorBeingDeleted (&editor);
    }

    std::printf ("Editor screenshot written to: %s (%d x %d)\n", out.getFullPathName().toRawUTF8(),
                 juce::roundToInt (900 * scale), juce::roundToInt (460 * scale));
    return 0;
}
