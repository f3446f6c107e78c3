/*
 * Implements the four qvhost commands on top of the plug-in loader, the offline renderer, the GUI
 * session and the file helpers. Each command loads the library and its instance through load,
 * reads its options from the parsed CommandLine, and returns 0, 1 when a step fails, or 2 for some
 * malformed options. Parameter options are turned from normalised 0..1 into plain values by
 * fromNormalised. Initial values go to the plug-in through a params flush before activation, while
 * timed ones become ScheduledParamChange entries that are handed to renderThrough. State is loaded
 * before the initial values are applied, so --set and --set-text override what the loaded state
 * holds.
 */
#include "Commands.h"

#include "GuiSession.h"
#include "OfflineRenderer.h"
#include "PngFile.h"
#include "RealtimePlayer.h"
#include "TestSignals.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace quorvel::host::cli
{
namespace
{
// Members are destroyed in reverse order, so the instance is released before the library it came
// from.
struct Loaded
{
    std::unique_ptr<PluginLibrary> library;
    std::unique_ptr<PluginInstance> instance;
};

// Needs at least one positional word, which names the library; main checks this before any command
// runs. The instance is created only if the library opened, and both kinds of failure print
// whatever text was left in error. --id selects the plug-in (empty when absent), and --timers-only
// turns off descriptor watching.
bool load (const CommandLine& args, Loaded& loaded)
{
    std::string error;
    loaded.library = PluginLibrary::open (args.positional().front(), error);

    HostOptions options;
    options.watchDescriptors = ! args.has ("timers-only");
    if (loaded.library != nullptr)
        loaded.instance = PluginInstance::create (*loaded.library, args.get ("id").value_or (""), error, options);

    if (loaded.instance == nullptr)
    {
        std::fprintf (stderr, "qvhost: %s\n", error.c_str());
        return false;
    }

    return true;
}

// Joins the names of the set bits in table order with commas: stepped plus enum gives
// "stepped,enum". When no listed bit is set, the result is "-".
std::string flagsText (uint32_t flags)
{
    static const std::pair<uint32_t, const char*> names[] = {
        { CLAP_PARAM_IS_STEPPED, "stepped" }, { CLAP_PARAM_IS_PERIODIC, "periodic" },
        { CLAP_PARAM_IS_HIDDEN, "hidden" }, { CLAP_PARAM_IS_READONLY, "readonly" },
        { CLAP_PARAM_IS_BYPASS, "bypass" }, { CLAP_PARAM_IS_AUTOMATABLE, "automatable" },
        { CLAP_PARAM_IS_MODULATABLE, "modulatable" }, { CLAP_PARAM_REQUIRES_PROCESS, "requires-process" },
        { CLAP_PARAM_IS_ENUM, "enum" }
    };
    std::string text;
    for (const auto& [bit, name] : names)
        if ((flags & bit) != 0)
            text += (text.empty() ? "" : ",") + std::string (name);
    return text.empty() ? "-" : text;
}

// "NAME=VALUE" split at the last '='.
bool splitAssignment (const std::string& text, std::string& name, std::string& value)
{
    // Splitting at the last '=' lets a name contain '=': "a=b=0.5" gives the name "a=b" and the
    // value "0.5". No '=' at all, or one in front (an empty name), fails; "gain=" is accepted with
    // an empty value.
    const auto equals = text.rfind ('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    name = text.substr (0, equals);
    value = text.substr (equals + 1);
    return true;
}

std::optional<ParamInfo> requireParam (const PluginInstance& instance, const std::string& name)
{
    // The failure is printed here, so callers only need to return on an empty result.
    auto param = instance.findParam (name);
    if (! param)
        std::fprintf (stderr, "qvhost: no parameter \"%s\"\n", name.c_str());
    return param;
}

double fromNormalised (const ParamInfo& param, double normalised)
{
    // Clamps to 0..1, then maps linearly onto the range: on -24..6, 0.5 gives -9 and 1.7 clamps to
    // 6.
    normalised = std::min (1.0, std::max (0.0, normalised));
    return param.minValue + normalised * (param.maxValue - param.minValue);
}

// Hands each NAME=VALUE of `--option` with its parameter to `add`; false at the first one that
// does not parse or that `add` refuses.
template <typename Add>
bool forEachAssignment (const CommandLine& args, const char* option, const char* valueWord,
                        const PluginInstance& instance, Add&& add)
{
    // Stops at the first bad item, and assignments that add already accepted stay recorded in the
    // caller's events.
    for (const auto& assignment : args.getAll (option))
    {
        std::string name, value;
        if (! splitAssignment (assignment, name, value))
        {
            std::fprintf (stderr, "qvhost: --%s wants NAME=%s, got \"%s\"\n", option, valueWord, assignment.c_str());
            return false;
        }
        const auto param = requireParam (instance, name);
        if (! param || ! add (*param, value))
            return false;
    }
    return true;
}

// --set and --set-text, sent through params.flush before activation.
bool applyInitialParams (const CommandLine& args, PluginInstance& instance)
{
    InputEventList events;

    // Every --set event comes before every --set-text event, and all of them sit at time 0. The &&
    // skips --set-text once --set has failed. strtod reads non-numeric text as 0, which maps to
    // the parameter's minimum.
    const bool read = forEachAssignment (args, "set", "VALUE", instance, [&] (const ParamInfo& param, const std::string& value)
    {
        events.addParamValue (0, param.id, fromNormalised (param, std::strtod (value.c_str(), nullptr)), param.cookie);
        return true;
    })
    && forEachAssignment (args, "set-text", "TEXT", instance, [&] (const ParamInfo& param, const std::string& text)
    {
        // Text is converted by the plug-in's own text-to-value conversion, so the spellings it
        // accepts are the plug-in's.
        const auto value = instance.textToValue (param.id, text);
        if (! value)
        {
            std::fprintf (stderr, "qvhost: \"%s\" does not read as a value of %s\n", text.c_str(), param.name.c_str());
            return false;
        }
        events.addParamValue (0, param.id, *value, param.cookie);
        return true;
    });

    if (! read)
        return false;

    // No flush is sent when nothing was set, and events the plug-in emits during the flush are
    // dropped.
    if (events.size() > 0)
    {
        OutputEventRecorder ignored;
        instance.flushParams (events, ignored);
    }

    return true;
}

bool readFile (const std::string& path, std::vector<uint8_t>& data)
{
    // Reads the whole file as raw bytes; when the path cannot be opened, data is left untouched.
    std::ifstream file (path, std::ios::binary);
    if (! file)
        return false;
    data.assign (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile (const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream file (path, std::ios::binary);
    file.write (reinterpret_cast<const char*> (data.data()), static_cast<std::streamsize> (data.size()));
    // The stream state covers both a failed open and a failed write.
    return static_cast<bool> (file);
}

// Builds the audio to render: a WAV from --in, or else a named test signal (impulse by default) of
// --seconds at rate. Every channel is then padded with --tail seconds of silence. On return,
// input.sampleRate holds the rate the caller must use from then on.
bool makeInput (const CommandLine& args, double rate, AudioData& input)
{
    const double seconds = args.getNumber ("seconds", 2.0);
    const double tail = args.getNumber ("tail", 0.0);

    if (const auto path = args.get ("in"))
    {
        std::string error;
        if (! readWav (*path, input, error))
        {
            std::fprintf (stderr, "qvhost: %s\n", error.c_str());
            return false;
        }
        // A difference under half a hertz counts as the same rate. A 44100 Hz file with no --rate
        // renders at 44100; with --rate given, the samples are kept as read and only the rate
        // changes.
        if (std::abs (input.sampleRate - rate) > 0.5 && ! args.has ("rate"))
            rate = input.sampleRate;
        input.sampleRate = rate;
    }
    else
    {
        const auto name = args.get ("signal").value_or ("impulse");
        // For example, 2 s at 48000 Hz gives 96000 frames. An unknown name comes back as no
        // channels.
        const auto frames = static_cast<size_t> (std::llround (seconds * rate));
        input.sampleRate = rate;
        input.channels = makeTestSignal (name, rate, frames);
        if (input.channels.empty())
        {
            std::fprintf (stderr, "qvhost: unknown signal \"%s\"\n", name.c_str());
            return false;
        }
    }

    // The tail uses the final rate: 0.5 s at 44100 Hz adds 22050 zero frames to each channel.
    const auto extra = static_cast<size_t> (std::llround (tail * rate));
    for (auto& channel : input.channels)
        channel.resize (channel.size() + extra, 0.0f);

    return true;
}

void printPorts (const char* title, const std::vector<AudioPortInfo>& ports)
{
    std::printf ("%s: %zu\n", title, ports.size());
    for (const auto& port : ports)
        std::printf ("  [%u] \"%s\" %u ch, type %s, flags 0x%x%s, in-place pair %d\n", port.id, port.name.c_str(),
                     port.channelCount, port.portType.empty() ? "-" : port.portType.c_str(), port.flags,
                     (port.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0 ? " (main)" : "",
                     port.inPlacePair == CLAP_INVALID_ID ? -1 : static_cast<int> (port.inPlacePair));
}
} // namespace

// Prints the descriptor, the features, which of a fixed list of extensions the plug-in returns,
// its ports and its parameters. Latency and tail are read only while the instance is activated at
// 48 kHz with 512-frame blocks, and it is deactivated afterwards. If activation fails, those lines
// are skipped without an error. Returns 1 only when loading fails.
int runInfo (const CommandLine& args)
{
    Loaded loaded;
    if (! load (args, loaded))
        return 1;

    auto& instance = *loaded.instance;
    const auto* d = instance.plugin()->desc;
    // Descriptor strings may be null, and printf's %s needs a real string.
    auto text = [] (const char* s) { return s != nullptr ? s : "(null)"; };

    std::printf ("library: %s\n", loaded.library->path().c_str());
    std::printf ("CLAP version: %u.%u.%u\n", d->clap_version.major, d->clap_version.minor, d->clap_version.revision);
    std::printf ("id: %s\nname: %s\nvendor: %s\nversion: %s\ndescription: %s\n", text (d->id), text (d->name),
                 text (d->vendor), text (d->version), text (d->description));
    std::printf ("url: %s\nmanual url: %s\nsupport url: %s\n", text (d->url), text (d->manual_url), text (d->support_url));
    std::printf ("features:");
    // features is a null-terminated array; a null array prints nothing.
    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        std::printf (" %s", *f);
    std::printf ("\n");

    const char* known[] = { CLAP_EXT_AUDIO_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY, CLAP_EXT_TAIL,
                            CLAP_EXT_RENDER, CLAP_EXT_TRACK_INFO, CLAP_EXT_NOTE_PORTS, CLAP_EXT_NOTE_NAME,
                            CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_GUI };
    std::printf ("extensions:");
    for (const auto* id : known)
        if (instance.plugin()->get_extension (instance.plugin(), id) != nullptr)
            std::printf (" %s", id);
    std::printf ("\n");

    printPorts ("audio inputs", instance.audioPorts (true));
    printPorts ("audio outputs", instance.audioPorts (false));

    if (const auto* notePorts = instance.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS))
        std::printf ("note ports: %u in, %u out\n", notePorts->count (instance.plugin(), true), notePorts->count (instance.plugin(), false));

    if (instance.activate (48000.0, 512))
    {
        if (const auto* latency = instance.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY))
            std::printf ("latency at 48 kHz: %u samples\n", latency->get (instance.plugin()));
        if (const auto* tail = instance.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL))
            std::printf ("tail at 48 kHz: %u samples\n", tail->get (instance.plugin()));
        instance.deactivate();
    }

    const auto params = instance.params();
    std::printf ("parameters: %zu\n", params.size());
    // Each default is shown both as a number and as the plug-in's text for it, or "?" when the
    // plug-in returns none.
    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& p = params[i];
        const auto defaultText = instance.valueToText (p.id, p.defaultValue);
        std::printf ("  %2zu id %10u  %-20s %g..%g default %g \"%s\" [%s]\n", i, p.id, p.name.c_str(), p.minValue,
                     p.maxValue, p.defaultValue, defaultText.value_or ("?").c_str(), flagsText (p.flags).c_str());
    }

    return 0;
}

// The order of steps matters. The input is built first because a WAV file can change the rate.
// State is loaded before --set so explicit values win, and --at changes are resolved before
// activation. activate uses the final rate and block size, and state is saved only after the
// render.
int runRender (const CommandLine& args)
{
    const auto outPath = args.get ("out");
    if (! outPath)
    {
        std::fprintf (stderr, "qvhost: render needs --out FILE.wav\n");
        return 2;
    }

    Loaded loaded;
    if (! load (args, loaded))
        return 1;

    auto& instance = *loaded.instance;
    double rate = args.getNumber ("rate", 48000.0);
    // Zero or negative sizes become 1, and fractions are truncated: 256.7 gives 256.
    const auto block = static_cast<uint32_t> (std::max (1.0, args.getNumber ("block", 512.0)));

    AudioData input;
    if (! makeInput (args, rate, input))
        return 1;
    rate = input.sampleRate;

    if (const auto path = args.get ("load-state"))
    {
        std::vector<uint8_t> state;
        if (! readFile (*path, state) || ! instance.loadState (state))
        {
            std::fprintf (stderr, "qvhost: cannot load state from %s\n", path->c_str());
            return 1;
        }
    }

    if (! applyInitialParams (args, instance))
        return 1;

    std::vector<ScheduledParamChange> changes;
    for (const auto& item : args.getAll ("at"))
    {
        // The block index is read by strtoull from the start of the item, so "12:gain=0.5"
        // schedules block 12; text before the colon that is not a number reads as block 0.
        const auto colon = item.find (':');
        std::string name, value;
        if (colon == std::string::npos || ! splitAssignment (item.substr (colon + 1), name, value))
        {
            std::fprintf (stderr, "qvhost: --at wants BLOCK:NAME=VALUE, got \"%s\"\n", item.c_str());
            return 2;
        }
        const auto param = requireParam (instance, name);
        if (! param)
            return 1;
        changes.push_back ({ static_cast<size_t> (std::strtoull (item.c_str(), nullptr, 10)), param->id,
                             fromNormalised (*param, std::strtod (value.c_str(), nullptr)) });
    }

    if (! instance.activate (rate, block))
    {
        std::fprintf (stderr, "qvhost: activate failed\n");
        return 1;
    }

    // The result carries the output, the frame and block counts, and a failed flag.
    const auto result = renderThrough (instance, input, block, changes);

    std::string error;
    // The output is written even when result.failed is set; the failure shows only in the exit
    // code.
    if (! writeWav (*outPath, result.output, error))
    {
        std::fprintf (stderr, "qvhost: %s\n", error.c_str());
        return 1;
    }

    if (const auto path = args.get ("save-state"))
    {
        std::vector<uint8_t> state;
        if (! instance.saveState (state) || ! writeFile (*path, state))
        {
            std::fprintf (stderr, "qvhost: cannot save state to %s\n", path->c_str());
            return 1;
        }
        std::printf ("state: %zu bytes written to %s\n", state.size(), path->c_str());
    }

    // Seconds are computed from the rendered frames, which include the tail.
    std::printf ("rendered %zu frames (%.2f s at %.0f Hz, %zu blocks of %u) to %s\n", result.frames,
                 static_cast<double> (result.frames) / rate, rate, result.blocks, block, outPath->c_str());
    return result.failed ? 1 : 0;
}

// Keeps the editor open for --seconds, split into two session.run calls so that --resize happens
// at the midpoint: 2 s runs 1000 ms, resizes, then runs 1000 ms more. Afterwards it reports the
// host's timer, descriptor and resize counts, and with --screenshot it captures the editor as a
// PNG.
int runGui (const CommandLine& args)
{
    Loaded loaded;
    if (! load (args, loaded))
        return 1;

    auto& instance = *loaded.instance;
    // Truncated to whole milliseconds: 2.5 s gives 2500 ms.
    const auto duration = std::chrono::milliseconds (static_cast<long> (args.getNumber ("seconds", 2.0) * 1000.0));

    if (const auto path = args.get ("load-state"))
    {
        std::vector<uint8_t> state;
        if (! readFile (*path, state) || ! instance.loadState (state))
        {
            std::fprintf (stderr, "qvhost: cannot load state from %s\n", path->c_str());
            return 1;
        }
    }

    // --play: the signal runs through the plug-in on the audio thread in real time, looped, for
    // the whole session, as during a host's playback.
    std::unique_ptr<RealtimePlayer> player;
    if (const auto signal = args.get ("play"))
    {
        const double rate = args.getNumber ("rate", 48000.0);
        const auto block = static_cast<uint32_t> (std::max (1.0, args.getNumber ("block", 512.0)));
        // The --play signal is always rate × 2 frames long, whatever --seconds says.
        auto input = makeTestSignal (*signal, rate, static_cast<size_t> (rate * 2.0));
        if (input.empty())
        {
            std::fprintf (stderr, "qvhost: unknown signal \"%s\"\n", signal->c_str());
            return 2;
        }
        // Activation happens only with --play; without it, the editor opens on an instance that is
        // not active.
        if (! instance.activate (rate, block))
        {
            std::fprintf (stderr, "qvhost: activate failed\n");
            return 1;
        }
        player = std::make_unique<RealtimePlayer> (instance, std::move (input), block);
    }

    GuiSession session (instance);
    std::string error;
    if (! session.open (args.getNumber ("scale", 1.0), error))
    {
        std::fprintf (stderr, "qvhost: %s\n", error.c_str());
        return 1;
    }

    std::printf ("editor open at %u x %u\n", session.width(), session.height());
    // Playback starts only after the editor has opened.
    if (player != nullptr)
        player->start();
    session.run (duration / 2);

    if (const auto size = args.get ("resize"))
    {
        unsigned w = 0, h = 0;
        // Expects text such as "800x600"; anything that does not read as two unsigned numbers
        // returns 2.
        if (std::sscanf (size->c_str(), "%ux%u", &w, &h) != 2)
        {
            std::fprintf (stderr, "qvhost: --resize wants WxH\n");
            return 2;
        }
        uint32_t appliedW = 0, appliedH = 0;
        // The applied size can differ from the request, so both are printed.
        const bool ok = session.resize (w, h, appliedW, appliedH);
        std::printf ("resize to %u x %u: %s, now %u x %u\n", w, h, ok ? "accepted" : "refused", appliedW, appliedH);
    }

    // The second half covers the odd millisecond: 1001 ms runs 500, then 501.
    session.run (duration - duration / 2);
    std::printf ("timers registered: %zu, descriptors watched: %zu, resize requests: %zu\n", instance.host().timers().size(),
                 instance.host().descriptors().size(), instance.host().resizeRequests().size());
    if (player != nullptr)
        std::printf ("played %llu blocks in real time (%llu late)\n", static_cast<unsigned long long> (player->blocksPlayed()),
                     static_cast<unsigned long long> (player->lateBlocks()));

    // A failed screenshot sets exit code 1 but still goes on to close the editor and stop
    // playback.
    int exitCode = 0;
    if (const auto path = args.get ("screenshot"))
    {
        const auto pixels = session.capture();
        if (! writePng (*path, pixels, session.width(), session.height()))
        {
            std::fprintf (stderr, "qvhost: cannot write %s\n", path->c_str());
            exitCode = 1;
        }
        else
        {
            std::printf ("screenshot %u x %u, %zu colours, %s, saved to %s\n", session.width(), session.height(),
                         countDistinctColours (pixels), isPaintedOver (pixels) ? "painted" : "blank", path->c_str());
        }
    }

    // The editor is closed before the audio player stops.
    session.close();
    if (player != nullptr)
        player->stop();
    return exitCode;
}

// Renders --seconds (60 by default) of a test signal (noise by default) and prints timings. The
// realtime factor is audio seconds over processing seconds, so 60 s processed in 0.5 s gives 120.
int runBench (const CommandLine& args)
{
    Loaded loaded;
    if (! load (args, loaded))
        return 1;

    auto& instance = *loaded.instance;
    // --quiet turns off echoing of the host log during the run.
    instance.host().setEchoLog (! args.has ("quiet"));
    const double rate = args.getNumber ("rate", 48000.0);
    const auto block = static_cast<uint32_t> (std::max (1.0, args.getNumber ("block", 512.0)));
    const double seconds = args.getNumber ("seconds", 60.0);
    const auto frames = static_cast<size_t> (std::llround (seconds * rate));

    AudioData input;
    input.sampleRate = rate;
    input.channels = makeTestSignal (args.get ("signal").value_or ("noise"), rate, frames);
    if (input.channels.empty())
    {
        std::fprintf (stderr, "qvhost: unknown signal\n");
        return 2;
    }

    if (! applyInitialParams (args, instance))
        return 1;

    // --moving: every continuous parameter follows its own slow sine, with a new value every block.
    std::vector<ScheduledParamChange> changes;
    if (args.has ("moving"))
    {
        const auto params = instance.params();
        // Ceiling division: 100000 frames in blocks of 512 gives 196 blocks, the last one partial.
        const size_t blocks = (frames + block - 1) / block;
        size_t index = 0;
        for (const auto& p : params)
        {
            // index counts every parameter, skipped ones included, so each period depends on the
            // parameter's position in the full list: the first gets 4 s, the second 5 s.
            ++index;
            if ((p.flags & (CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_READONLY)) != 0)
                continue;
            const double periodSeconds = 3.0 + static_cast<double> (index);
            for (size_t b = 0; b < blocks; ++b)
            {
                // t is the time at which the block starts; n stays within 0..1 and is 0.5 at block
                // 0.
                const double t = static_cast<double> (b * block) / rate;
                const double n = 0.5 + 0.5 * std::sin (2.0 * 3.14159265358979 * t / periodSeconds);
                changes.push_back ({ b, p.id, fromNormalised (p, n) });
            }
        }
    }

    if (! instance.activate (rate, block))
    {
        std::fprintf (stderr, "qvhost: activate failed\n");
        return 1;
    }

    const auto result = renderThrough (instance, input, block, changes);
    const double audioSeconds = static_cast<double> (result.frames) / rate;

    std::printf ("plug-in: %s\n", instance.plugin()->desc->name);
    std::printf ("signal: %s, block %u, %s\n", args.get ("signal").value_or ("noise").c_str(), block,
                 args.has ("moving") ? "continuous parameters moving" : "parameters at rest");
    std::printf ("frames: %zu\n", result.frames);
    std::printf ("audio seconds: %.3f\n", audioSeconds);
    std::printf ("process seconds: %.6f\n", result.processSeconds);
    // Both ratios guard against a zero divisor and print 0 instead.
    std::printf ("realtime factor: %.1f\n", result.processSeconds > 0.0 ? audioSeconds / result.processSeconds : 0.0);
    std::printf ("ns per stereo frame: %.2f\n", result.frames > 0 ? result.processSeconds * 1e9 / static_cast<double> (result.frames) : 0.0);
    return result.failed ? 1 : 0;
}
} // namespace quorvel::host::cli
