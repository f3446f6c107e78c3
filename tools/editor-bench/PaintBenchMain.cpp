// Paint cost of the whole console, rendered offscreen as the framework's window peer renders
// it (clear, then paint the editor into an image at the device scale):
//   - lit and at rest, at scales 1 and 2;
//   - the power-up sweep (bypassed, switched on, 55 ticks each followed by a paint);
//   - the complete console with its displays moving (wet level, meters, ducking gauge);
//   - noise played through the processor with the console in a window: each tick followed by
//     a paint of only the areas the widgets asked to repaint, as the window peer paints them.
// Every figure comes after a warm-up, so the art cache already holds the art at that scale.
//   quorvel_paint_bench [--frames N] [--rounds N] [--scale 1|2]
// --scale measures that scale alone.
#include "FrameStats.h"
#include "WindowRepaints.h"

#include "gui/QuorvelVerbEditor.h"
#include "processor/QuorvelVerbProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
using quorvel::bench::FrameStats;
using quorvel::bench::FrameTime;
using quorvel::bench::Stopwatch;

constexpr int kSweepTicks = 55;   // the sweep clock reaches its end on the 55th tick
constexpr int kFadeTicks = 10;    // from lit to dark
constexpr int kWarmUpFrames = 10;
constexpr double kFrameBudgetMs = 16.0;

// One editor on its own processor, painted whole into an image of the device size.
class OffscreenConsole
{
public:
    explicit OffscreenConsole (float deviceScale)
        : processor (std::make_unique<quorvel::QuorvelVerbProcessor>()),
          editor (std::make_unique<quorvel::QuorvelVerbEditor> (*processor)),
          scale (deviceScale),
          image (juce::Image::ARGB, juce::roundToInt (float (editor->getWidth()) * deviceScale),
                 juce::roundToInt (float (editor->getHeight()) * deviceScale), true)
    {
    }

    ~OffscreenConsole()
    {
        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    juce::Rectangle<int> pixels() const { return image.getBounds(); }

    FrameTime paint()
    {
        const Stopwatch stopwatch;
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, true);
        return stopwatch.elapsed();
    }

    FrameTime tickAndPaint()
    {
        const Stopwatch stopwatch;
        editor->timerCallback();
        paint();
        return stopwatch.elapsed();
    }

    FrameTime tickOnly()
    {
        const Stopwatch stopwatch;
        editor->timerCallback();
        return stopwatch.elapsed();
    }

    void tick (int count)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    void setBypassed (bool bypassed)
    {
        processor->apvts.getParameter ("bypass")->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
    }

    // What the audio thread would publish while noise plays: a moving wet level, input and
    // output meters and ducking, frame by frame.
    void publishPlayingLevels (int frame)
    {
        const double t = frame / 60.0;
        processor->wetPeak.store (float (0.3 + 0.2 * std::sin (t * 5.1)));
        processor->inputPeakL.store (float (0.5 + 0.4 * std::sin (t * 7.3)));
        processor->inputPeakR.store (float (0.5 + 0.4 * std::sin (t * 6.1 + 1.0)));
        processor->outputPeakL.store (float (0.4 + 0.3 * std::sin (t * 4.3 + 2.0)));
        processor->outputPeakR.store (float (0.4 + 0.3 * std::sin (t * 3.7 + 0.5)));
        processor->duckReductionDb.store (float (8.0 + 7.0 * std::sin (t * 2.9)));
    }

    // One tick's worth of stereo noise through the processor, with ducking at half, as the
    // editor's CPU benchmark plays it: up to -12 dBFS, swelling from about -40 dB and back 0.4
    // times a second, so that the meters, the rings and the ducking gauge keep moving.
    void playNoise()
    {
        if (noise.getNumSamples() == 0)
        {
            processor->apvts.getParameter ("duck")->setValueNotifyingHost (0.5f);
            processor->prepareToPlay (kNoiseRate, kSamplesPerTick);
            noise.setSize (2, kSamplesPerTick);
        }

        constexpr double swellHz = 0.4, twoPi = 6.283185307179586;
        for (int i = 0; i < kSamplesPerTick; ++i, ++samplesPlayed)
        {
            const double swell = 0.5 - 0.5 * std::cos (twoPi * swellHz * double (samplesPlayed) / kNoiseRate);
            const float gain = float (0.25 * (0.02 + 0.98 * swell * swell));
            for (int channel = 0; channel < noise.getNumChannels(); ++channel)
                noise.setSample (channel, i, gain * (2.0f * random.nextFloat() - 1.0f));
        }
        processor->processBlock (noise, midi);
    }

    quorvel::QuorvelVerbEditor& getEditor() { return *editor; }

private:
    static constexpr double kNoiseRate = 48000.0;
    static constexpr int kSamplesPerTick = 800;

    std::unique_ptr<quorvel::QuorvelVerbProcessor> processor;
    std::unique_ptr<quorvel::QuorvelVerbEditor> editor;
    float scale;
    juce::Image image;
    juce::AudioBuffer<float> noise;
    juce::MidiBuffer midi;
    juce::Random random { 1 };
    long samplesPlayed = 0;
};

// The tick with nothing to change: what the editor's own code costs 60 times a second at rest.
FrameStats ticksAtRest (OffscreenConsole& console, int frames)
{
    FrameStats stats;
    for (int i = 0; i < frames * 10; ++i)
        stats.add (console.tickOnly());
    return stats;
}

FrameStats paintAtRest (OffscreenConsole& console, int frames)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
        console.paint();

    FrameStats stats;
    for (int i = 0; i < frames; ++i)
        stats.add (console.paint());
    return stats;
}

// Rounds of: switch off and fade to dark, switch on, then tick + paint for the whole sweep.
// The first round only warms up.
FrameStats powerUpSweeps (OffscreenConsole& console, int rounds, FrameStats& firstRound)
{
    FrameStats stats;
    for (int round = 0; round <= rounds; ++round)
    {
        console.setBypassed (true);
        console.tick (kFadeTicks);
        console.setBypassed (false);

        for (int t = 0; t < kSweepTicks; ++t)
            (round == 0 ? firstRound : stats).add (console.tickAndPaint());
    }
    return stats;
}

// Long enough for rings to be born and spread before the frames count.
constexpr int kDisplaysWarmUpFrames = 120;

FrameStats displaysMoving (OffscreenConsole& console, int frames)
{
    for (int i = 0; i < kDisplaysWarmUpFrames; ++i)
    {
        console.publishPlayingLevels (i);
        console.tickAndPaint();
    }

    FrameStats stats;
    for (int i = 0; i < frames; ++i)
    {
        console.publishPlayingLevels (kDisplaysWarmUpFrames + i);
        stats.add (console.tickAndPaint());
    }
    return stats;
}

// Noise playing with the console in a window: each tick followed by a paint of what it asked
// for (the audio processing is not timed).
FrameStats noiseInAWindow (OffscreenConsole& console, float scale, int frames, double& pixelsPerFrame)
{
    quorvel::bench::WindowRepaints window (console.getEditor(), scale);
    window.paintAll();

    const auto tickAndPaint = [&] (int)
    {
        console.playNoise();
        const Stopwatch stopwatch;
        console.tickOnly();
        const long pixels = window.paintPending();
        return std::make_pair (stopwatch.elapsed(), pixels);
    };

    for (int i = 0; i < kDisplaysWarmUpFrames; ++i)
        tickAndPaint (i);

    FrameStats stats;
    double pixels = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const auto [time, painted] = tickAndPaint (kDisplaysWarmUpFrames + i);
        stats.add (time);
        pixels += (double) painted;
    }
    pixelsPerFrame = pixels / frames;
    return stats;
}

int argumentValue (int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp (argv[i], name) == 0)
            return std::max (1, std::atoi (argv[i + 1]));
    return fallback;
}
} // namespace

int main (int argc, char** argv)
{
    const int frames = argumentValue (argc, argv, "--frames", 300);
    const int rounds = argumentValue (argc, argv, "--rounds", 10);
    const int onlyScale = argumentValue (argc, argv, "--scale", 0);

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    std::printf ("Console paint, offscreen (whole editor cleared and painted into an image, as the window peer does)\n");
    std::printf ("CPU: this thread's CPU time; wall: including any wait for a core on a busy machine\n");
    std::printf ("frames per figure: %d, sweep rounds: %d (after one warm-up round)\n\n", frames, rounds);

    bool sweepCpuWithinBudget = true, sweepWallWithinBudget = true;

    for (const float scale : { 1.0f, 2.0f })
    {
        if (onlyScale != 0 && float (onlyScale) != scale)
            continue;

        OffscreenConsole console (scale);
        std::printf ("scale %.0f (%d x %d pixels)\n", double (scale), console.pixels().getWidth(), console.pixels().getHeight());

        paintAtRest (console, frames).print ("lit, at rest: paint");
        if (scale == 1.0f)
        {
            const auto ticks = ticksAtRest (console, frames);
            std::printf ("  %-42s CPU median %7.4f  mean %7.4f ms: %.4f %% of one core at 60 ticks per second\n",
                         "lit, at rest: tick alone (nothing changes)", ticks.medianCpu(), ticks.meanCpu(), ticks.meanCpu() * 60.0 / 10.0);
        }

        FrameStats firstRound;
        const auto sweep = powerUpSweeps (console, rounds, firstRound);
        sweep.print ("power-up sweep: tick + paint");
        firstRound.print ("  first sweep (warm-up round)");
        std::printf ("    sweep frames over %.0f ms: %zu of %zu by CPU time, %zu by wall-clock time\n", kFrameBudgetMs,
                     sweep.cpuAbove (kFrameBudgetMs) + firstRound.cpuAbove (kFrameBudgetMs), sweep.size() + firstRound.size(),
                     sweep.wallAbove (kFrameBudgetMs) + firstRound.wallAbove (kFrameBudgetMs));
        if (scale == 1.0f)
        {
            sweepCpuWithinBudget = sweep.worstCpu() < kFrameBudgetMs && firstRound.worstCpu() < kFrameBudgetMs;
            sweepWallWithinBudget = sweep.worstWall() < kFrameBudgetMs && firstRound.worstWall() < kFrameBudgetMs;
        }

        displaysMoving (console, frames).print ("displays moving: tick + paint");
        double pixelsPerFrame = 0.0;
        noiseInAWindow (console, scale, frames, pixelsPerFrame).print ("noise playing, in a window: tick + repaints");
        std::printf ("    %.0f device pixels repainted per frame\n", pixelsPerFrame);
        std::printf ("\n");
    }

    std::printf ("target, every sweep frame at scale 1 under %.0f ms: %s by CPU time, %s by wall-clock time\n", kFrameBudgetMs,
                 sweepCpuWithinBudget ? "met" : "NOT met", sweepWallWithinBudget ? "met" : "NOT met");
    return 0;
}
