// The editor's cost in our host under X11: the built plug-in loaded through our host library,
// its editor embedded in a host window, repaints counted from outside the process's drawing
// code (the X server's DAMAGE reports on the host window and every window inside it).
//   1. at rest and silent: the plug-in active but idle, the editor's timer running;
//   2. the power switched off and on by the host: the fade and the power-up sweep;
//   3. while noise plays through the plug-in in real time (meters, rings and the ducking
//      gauge moving), at host scales 1 and 2;
//   4. after the noise stops (silence still processed): the time until the console is still,
//      then at rest again.
//   quorvel_editor_cpu PLUGIN.clap [--settle S] [--rest S] [--play S] [--duck NORM] [--timers-only] [--no-timers] [--check]
//                      [--two-editors]
// --two-editors measures instead two instances' editors at host scale 2, 1800 and 1350 wide,
// with noise playing through both: the main thread's CPU and each editor's ticks per second,
// each editor alone and both together, in one host loop.
// --timers-only: the host offers no posix-fd-support, so the plug-in runs on its timer.
// --no-timers: the host offers no timer-support, so the editor ticks on JUCE's own timer.
// Without a display it does nothing and exits with 77.
// --check exits non-zero when anything was drawn at rest (before or after playing), nothing
// while playing, or the console never came to rest after the noise stopped.
#include "CpuClocks.h"
#include "RealtimePlayer.h"
#include "TestSignals.h"
#include "RepaintObserver.h"
#include "SharedMainLoop.h"

#include "GuiSession.h"
#include "PluginInstance.h"
#include "PluginLibrary.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace
{
using namespace quorvel;
using namespace std::chrono_literals;

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr double kStillAfterSeconds = 1.0;   // no repaint for this long: back at rest
constexpr double kLongestFadeSeconds = 90.0;
constexpr int kSkipped = 77;                 // no display to open the editor on

struct Options
{
    std::string pluginPath;
    double settleSeconds = 2.0;
    double restSeconds = 10.0;
    double playSeconds = 10.0;
    double duck = 0.5;
    bool check = false;
    bool timersOnly = false;
    bool noTimers = false;
    bool twoEditors = false;
};

bool parse (int argc, char** argv, Options& options)
{
    if (argc < 2)
        return false;
    options.pluginPath = argv[1];
    for (int i = 2; i < argc; ++i)
    {
        const auto number = [&] { return i + 1 < argc ? std::atof (argv[++i]) : -1.0; };
        if (std::strcmp (argv[i], "--settle") == 0) options.settleSeconds = number();
        else if (std::strcmp (argv[i], "--rest") == 0) options.restSeconds = number();
        else if (std::strcmp (argv[i], "--play") == 0) options.playSeconds = number();
        else if (std::strcmp (argv[i], "--duck") == 0) options.duck = number();
        else if (std::strcmp (argv[i], "--check") == 0) options.check = true;
        else if (std::strcmp (argv[i], "--timers-only") == 0) options.timersOnly = true;
        else if (std::strcmp (argv[i], "--no-timers") == 0) options.noTimers = true;
        else if (std::strcmp (argv[i], "--two-editors") == 0) options.twoEditors = true;
        else return false;
    }
    return options.settleSeconds >= 0 && options.restSeconds > 0 && options.playSeconds > 0 && options.duck >= 0 && options.duck <= 1;
}

std::chrono::milliseconds millis (double seconds) { return std::chrono::milliseconds (static_cast<long> (seconds * 1000.0)); }

// CPU and drawing over one stretch of the host's main loop (drawing only when observed).
class Measurement
{
public:
    Measurement (bench::RepaintObserver* watched, const host::RealtimePlayer* audio)
        : observer (watched), player (audio)
    {
        if (observer != nullptr)
            observer->reset();
        start = sample();
    }

    bench::RepaintObserver::Counts finish()
    {
        const auto end = sample();
        seconds = end.wall - start.wall;
        processShare = (end.process - start.process) / seconds;
        systemShare = (end.system - start.system) / seconds;
        mainShare = (end.main - start.main) / seconds;
        serverShare = start.server >= 0.0 && end.server >= 0.0 ? (end.server - start.server) / seconds : -1.0;
        audioShare = (end.audio - start.audio) / seconds;
        mainWakeUps = double (end.mainWakeUps - start.mainWakeUps) / seconds;
        if (observer != nullptr)
            counts = observer->counts();
        return counts;
    }

    void print (const char* what) const
    {
        std::printf ("%s (%.1f s)\n", what, seconds);
        if (observer != nullptr)
            std::printf ("  repaints: %llu (%.1f per second), %llu drawing requests, %.2f Mpixel drawn per second\n",
                         (unsigned long long) counts.repaints, double (counts.repaints) / seconds,
                         (unsigned long long) counts.rectangles, double (counts.pixels) / seconds * 1.0e-6);
        std::printf ("  CPU, %% of one core: process %.2f %% (%.2f %% of it in the kernel), main thread %.2f %% (%.0f wake-ups per second)",
                     processShare * 100.0, systemShare * 100.0, mainShare * 100.0, mainWakeUps);
        if (player != nullptr)
            std::printf (", audio thread %.2f %%", audioShare * 100.0);
        if (serverShare >= 0.0)
            std::printf (", X server %.2f %%", serverShare * 100.0);
        std::printf ("\n");
    }

    double seconds = 0.0, processShare = 0.0, mainShare = 0.0;

private:
    struct Sample
    {
        double wall, process, main, server, audio, system;
        long mainWakeUps;
    };

    Sample sample() const
    {
        return { bench::wallSeconds(), bench::processCpuSeconds(), bench::threadCpuSeconds(), bench::displayServerCpuSeconds(),
                 player != nullptr ? player->audioThreadCpuSeconds() : 0.0, bench::processSystemCpuSeconds(),
                 bench::threadVoluntarySwitches() };
    }

    bench::RepaintObserver* observer;
    const host::RealtimePlayer* player;
    Sample start {};
    double systemShare = 0, serverShare = 0, audioShare = 0, mainWakeUps = 0;
    bench::RepaintObserver::Counts counts;
};

// The parameters the measurements move, as CLAP ids and plain values.
struct Controls
{
    clap_id duck = 0;
    double duckValue = 0.0;
    clap_id bypass = 0;
    double bypassOn = 1.0, bypassOff = 0.0;
};

struct Verdict
{
    bool drewAtRest = false;
    bool drewWhilePlaying = true;
    bool stillAfterPlaying = true;
};

// Pumps the main loop until a whole stretch of kStillAfterSeconds passes without drawing;
// returns the seconds that took, or a negative value at the limit.
double waitUntilStill (host::GuiSession& session, bench::RepaintObserver& observer)
{
    const double start = bench::wallSeconds();
    double lastDrawing = start;
    uint64_t seen = observer.counts().repaints;

    while (bench::wallSeconds() - start < kLongestFadeSeconds)
    {
        session.run (100ms);
        const auto now = observer.counts().repaints;
        if (now != seen)
        {
            seen = now;
            lastDrawing = bench::wallSeconds();
        }
        else if (bench::wallSeconds() - lastDrawing >= kStillAfterSeconds)
            return lastDrawing - start;
    }
    return -1.0;
}

// Stereo noise that swells from about -40 dB to its full -12 dBFS peak and back, a few times
// over, so the meters, rings and ducking gauge keep moving.
host::StereoSignal swellingNoise (double rate)
{
    constexpr double swellHz = 0.4, seconds = 10.0, twoPi = 6.283185307179586;
    auto noise = host::makeTestSignal ("noise", rate, static_cast<size_t> (rate * seconds));
    for (auto& channel : noise)
        for (size_t i = 0; i < channel.size(); ++i)
        {
            const double swell = 0.5 - 0.5 * std::cos (twoPi * swellHz * double (i) / rate);
            channel[i] *= float (0.02 + 0.98 * swell * swell);
        }
    return noise;
}

// One block of silence carrying a parameter value, as a host sends an automation point.
void sendValue (host::PluginInstance& instance, clap_id id, double value)
{
    for (uint32_t channel = 0; channel < instance.inputChannelCount (0); ++channel)
        std::fill_n (instance.inputChannel (0, channel), kBlock, 0.0f);
    host::InputEventList events (4);
    events.addParamValue (0, id, value);
    instance.process (kBlock, &events);
}

// Switching the power off and on again from the host, as the host window shows it: the fade
// (10 ticks) and the power-up sweep (55 ticks), each repainting on every tick.
void measurePowerCycle (host::PluginInstance& instance, host::GuiSession& session, bench::RepaintObserver& observer,
                        const Controls& controls)
{
    for (const bool on : { false, true })
    {
        observer.reset();
        sendValue (instance, controls.bypass, on ? controls.bypassOff : controls.bypassOn);
        const double took = waitUntilStill (session, observer);
        const auto counts = observer.counts();
        std::printf ("power switched %s by the host: %llu repaints, the last %.2f s after the switch, %.1f per second"
                     " (the %s is %d ticks, %.2f s at 60 per second)\n",
                     on ? "on" : "off", (unsigned long long) counts.repaints, took, counts.rate(), on ? "sweep" : "fade",
                     on ? 55 : 10, (on ? 55 : 10) / 60.0);
        // The sweep repaints on every tick: its repaint rate is the editor's tick rate.
        if (on)
            std::printf ("  editor ticks per second (the sweep's repaint rate): %.1f, against 62.5 for a 16 ms timer\n", counts.rate());
    }
}

bool runAtScale (host::PluginInstance& instance, double scale, const Options& options, const Controls& controls,
                 double hostLoopShare, Verdict& verdict)
{
    host::GuiSession session (instance);
    std::string error;
    if (! session.open (scale, error))
    {
        std::fprintf (stderr, "quorvel_editor_cpu: %s\n", error.c_str());
        return false;
    }
    session.run (200ms);

    auto observer = bench::RepaintObserver::watch ("qvhost", error);
    if (observer == nullptr)
    {
        std::fprintf (stderr, "quorvel_editor_cpu: %s\n", error.c_str());
        return false;
    }

    std::printf ("\n== host scale %.0f: editor %u x %u, watching window 0x%lx and %zu windows in all\n", scale, session.width(),
                 session.height(), observer->windowId(), observer->watchedWindowCount());
    std::printf ("with the editor open the plug-in has %zu descriptors and %zu timers registered\n",
                 instance.host().descriptors().size(), instance.host().timers().size());

    session.run (millis (options.settleSeconds));
    {
        Measurement rest (observer.get(), nullptr);
        session.run (millis (options.restSeconds));
        const auto counts = rest.finish();
        verdict.drewAtRest |= counts.repaints != 0;
        rest.print ("at rest, silent (plug-in active, no audio processed)");
        const double editorShare = rest.processShare - hostLoopShare;
        std::printf ("  the editor's part (process less the host loop alone): %.2f %%\n", editorShare * 100.0);
        std::printf ("  target, no repaint and under 1 %% of one core: %s (process), %s (the editor's part)\n",
                     counts.repaints == 0 && rest.processShare < 0.01 ? "met" : "NOT met",
                     counts.repaints == 0 && editorShare < 0.01 ? "met" : "NOT met");
    }

    measurePowerCycle (instance, session, *observer, controls);

    {
        sendValue (instance, controls.duck, controls.duckValue);
        host::RealtimePlayer player (instance, swellingNoise (instance.sampleRate()), kBlock);
        player.start();
        session.run (1s); // the meters and rings get going
        {
            Measurement playing (observer.get(), &player);
            session.run (millis (options.playSeconds));
            verdict.drewWhilePlaying &= playing.finish().repaints > 0;
            char what[96];
            std::snprintf (what, sizeof (what), "playing noise (-12 dBFS peak, swelling), ducking at %.2f", options.duck);
            playing.print (what);
        }

        player.setSilent (true);
        const double stillAfter = waitUntilStill (session, *observer);
        verdict.stillAfterPlaying &= stillAfter >= 0.0;
        if (stillAfter >= 0.0)
            std::printf ("after the noise stops (silence processed): still after %.1f s\n", stillAfter);
        else
            std::printf ("after the noise stops (silence processed): still drawing after %.0f s\n", kLongestFadeSeconds);

        Measurement silent (observer.get(), &player);
        session.run (millis (std::min (options.restSeconds, 5.0)));
        verdict.drewAtRest |= silent.finish().repaints != 0;
        silent.print ("at rest again, silence processed");
        std::printf ("  audio blocks: %llu, late: %llu\n", (unsigned long long) player.blocksPlayed(), (unsigned long long) player.lateBlocks());
    }

    session.close();
    return true;
}

// Two instances' editors in one host at host scale 2, one 1800 and one 1350 wide (console
// units 4 and 3 device pixels each), noise playing through both the whole time.
constexpr double kPairHostScale = 2.0;
constexpr std::array<uint32_t, 2> kPairWidths { 1800, 1350 };
constexpr double kPairTargetRatio = 1.3;
constexpr double kPairTargetTicks = 60.0;

struct PairFigures
{
    double mainShare = 0.0;
    std::array<double, 2> ticks {}; // host timer callbacks per second, for an open editor
};

// Runs the shared loop with the editors of `open` shown and measures the last `playSeconds`.
std::optional<PairFigures> measurePair (const std::array<std::unique_ptr<host::PluginInstance>, 2>& instances,
                                        std::array<bool, 2> open, const Options& options, const char* what)
{
    std::array<std::unique_ptr<host::GuiSession>, 2> sessions;
    std::vector<bench::LoopMember> members;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        if (open[i])
        {
            sessions[i] = std::make_unique<host::GuiSession> (*instances[i]);
            std::string error;
            const auto width = static_cast<uint32_t> (kPairWidths[i] * kPairHostScale);
            const auto height = static_cast<uint32_t> (std::lround (width * 460.0 / 900.0));
            uint32_t appliedWidth = 0, appliedHeight = 0;
            if (! sessions[i]->open (kPairHostScale, error) || ! sessions[i]->resize (width, height, appliedWidth, appliedHeight))
            {
                std::fprintf (stderr, "quorvel_editor_cpu: the editor of instance %zu did not open at %u x %u %s\n", i + 1, width,
                              height, error.c_str());
                return std::nullopt;
            }
        }
        members.push_back ({ instances[i].get(), sessions[i].get() });
    }

    bench::runSharedMainLoop (members, millis (std::max (options.settleSeconds, 1.0)));

    std::array<uint64_t, 2> timerCallbacks {};
    for (size_t i = 0; i < instances.size(); ++i)
        timerCallbacks[i] = instances[i]->host().timerCallbacks();

    Measurement measurement (nullptr, nullptr);
    bench::runSharedMainLoop (members, millis (options.playSeconds));
    measurement.finish();

    PairFigures figures;
    figures.mainShare = measurement.mainShare;
    measurement.print (what);
    for (size_t i = 0; i < instances.size(); ++i)
    {
        if (! open[i])
            continue;
        figures.ticks[i] = double (instances[i]->host().timerCallbacks() - timerCallbacks[i]) / measurement.seconds;
        std::printf ("  editor %zu (%u x %u): %.1f ticks per second (host timer callbacks; %zu timers registered)\n", i + 1,
                     sessions[i]->width(), sessions[i]->height(), figures.ticks[i], instances[i]->host().timers().size());
    }

    for (auto& session : sessions)
        if (session != nullptr)
            session->close();
    bench::runSharedMainLoop (members, 200ms);
    return figures;
}

bool measureTwoEditors (const host::PluginLibrary& library, const host::HostOptions& hostOptions, const Options& options)
{
    std::array<std::unique_ptr<host::PluginInstance>, 2> instances;
    std::array<std::unique_ptr<host::RealtimePlayer>, 2> players;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        std::string error;
        instances[i] = host::PluginInstance::create (library, "", error, hostOptions);
        if (instances[i] == nullptr)
        {
            std::fprintf (stderr, "quorvel_editor_cpu: %s\n", error.c_str());
            return false;
        }
        instances[i]->host().setEchoLog (false);
        const auto duck = instances[i]->findParam ("Ducking");
        if (! duck || ! instances[i]->activate (kRate, kBlock))
        {
            std::fprintf (stderr, "quorvel_editor_cpu: no ducking parameter, or activation failed\n");
            return false;
        }
        sendValue (*instances[i], duck->id, duck->minValue + options.duck * (duck->maxValue - duck->minValue));
        players[i] = std::make_unique<host::RealtimePlayer> (*instances[i], swellingNoise (instances[i]->sampleRate()), kBlock);
        players[i]->start();
    }

    std::printf ("Two instances' editors in one host loop at host scale %.0f, %u and %u wide (%u and %u pixels), noise "
                 "playing through both: %s at %.0f Hz, blocks of %u\n\n",
                 kPairHostScale, kPairWidths[0], kPairWidths[1], unsigned (kPairWidths[0] * kPairHostScale),
                 unsigned (kPairWidths[1] * kPairHostScale), options.pluginPath.c_str(), kRate, kBlock);

    const auto none = measurePair (instances, { false, false }, options, "no editor open");
    const auto first = measurePair (instances, { true, false }, options, "editor 1 alone");
    const auto second = measurePair (instances, { false, true }, options, "editor 2 alone");
    const auto both = measurePair (instances, { true, true }, options, "both editors");
    if (! none || ! first || ! second || ! both)
        return false;

    const double sumAlone = first->mainShare + second->mainShare;
    const double ratio = both->mainShare / sumAlone;
    const double editorsRatio = (both->mainShare - none->mainShare)
                                / (first->mainShare + second->mainShare - 2.0 * none->mainShare);
    std::printf ("\nmain thread, ms per second: no editor %.0f, editor 1 alone %.0f, editor 2 alone %.0f (sum %.0f), both %.0f\n",
                 none->mainShare * 1000.0, first->mainShare * 1000.0, second->mainShare * 1000.0, sumAlone * 1000.0,
                 both->mainShare * 1000.0);
    std::printf ("both / sum alone: %.2f (the editors' part, less the loop without editors: %.2f)\n", ratio, editorsRatio);
    std::printf ("ticks per second: editor 1 alone %.1f, editor 2 alone %.1f; together %.1f and %.1f\n", first->ticks[0],
                 second->ticks[1], both->ticks[0], both->ticks[1]);
    const bool met = ratio <= kPairTargetRatio && both->ticks[0] >= kPairTargetTicks && both->ticks[1] >= kPairTargetTicks;
    std::printf ("target, both at most %.1f x the sum alone and each ticking %.0f or more a second: %s\n", kPairTargetRatio,
                 kPairTargetTicks, met ? "met" : "NOT met");

    for (auto& player : players)
        player->stop();
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr, "usage: quorvel_editor_cpu PLUGIN.clap [--settle S] [--rest S] [--play S] [--duck NORM] [--timers-only] [--no-timers] [--check] [--two-editors]\n");
        return 2;
    }

    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
    {
        std::printf ("DISPLAY is not set: skipped (run it under xvfb-run)\n");
        return kSkipped;
    }

    std::string error;
    auto library = host::PluginLibrary::open (options.pluginPath, error);
    host::HostOptions hostOptions;
    hostOptions.watchDescriptors = ! options.timersOnly;
    hostOptions.offerTimers = ! options.noTimers;
    if (library != nullptr && options.twoEditors)
        return measureTwoEditors (*library, hostOptions, options) ? 0 : 1;
    auto instance = library != nullptr ? host::PluginInstance::create (*library, "", error, hostOptions) : nullptr;
    if (instance == nullptr)
    {
        std::fprintf (stderr, "quorvel_editor_cpu: %s\n", error.c_str());
        return 1;
    }
    instance->host().setEchoLog (false);

    const auto duck = instance->findParam ("Ducking");
    const auto bypass = instance->findParam ("Bypass");
    if (! duck || ! bypass || ! instance->activate (kRate, kBlock))
    {
        std::fprintf (stderr, "quorvel_editor_cpu: no ducking or bypass parameter, or activation failed\n");
        return 1;
    }
    Controls controls;
    controls.duck = duck->id;
    controls.duckValue = duck->minValue + options.duck * (duck->maxValue - duck->minValue);
    controls.bypass = bypass->id;
    controls.bypassOn = bypass->maxValue;
    controls.bypassOff = bypass->minValue;

    std::printf ("Editor CPU and repaints in our host: %s at %.0f Hz, blocks of %u\n", options.pluginPath.c_str(), kRate, kBlock);
    std::printf ("repaints counted by the X server's DAMAGE reports (a burst of drawing = one repaint)\n");
    std::printf ("the host %s the plug-in's descriptors; the plug-in registered %zu descriptors and %zu timers\n",
                 options.timersOnly ? "does not watch" : "watches", instance->host().descriptors().size(), instance->host().timers().size());

    // What the host's own main loop costs with the plug-in active and no editor open.
    Measurement hostLoop (nullptr, nullptr);
    instance->runMainLoop (millis (options.restSeconds));
    hostLoop.finish();
    hostLoop.print ("\nthe host's main loop alone (plug-in active, no editor)");

    Verdict verdict;
    for (const double scale : { 1.0, 2.0 })
        if (! runAtScale (*instance, scale, options, controls, hostLoop.processShare, verdict))
            return 1;

    std::printf ("\ncheck: %s at rest, %s while playing, %s after playing\n", verdict.drewAtRest ? "DRAWING" : "nothing drawn",
                 verdict.drewWhilePlaying ? "drawing" : "NOTHING drawn", verdict.stillAfterPlaying ? "still" : "NEVER still");
    if (options.check && (verdict.drewAtRest || ! verdict.drewWhilePlaying || ! verdict.stillAfterPlaying))
        return 1;
    return 0;
}
