/*
 * Drives one CLAP plug-in the way a host does. create builds the HostServices before the factory
 * call, attaches the plug-in and marks when init has returned. activate then sizes the per-port
 * buffers that processHere hands over on each block. process, start/stop processing and the
 * flushes of an active instance go through the instance's AudioThread, and the streaming flag
 * keeps serviceFlushRequests away while a job streams blocks.
 */
#include "PluginInstance.h"

#include "MemoryStreams.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

namespace quorvel::host
{
std::unique_ptr<PluginInstance> PluginInstance::create (const PluginLibrary& library, const std::string& pluginId, std::string& error,
                                                        HostOptions options)
{
    const auto id = pluginId.empty() ? library.firstPluginId() : pluginId;
    std::unique_ptr<PluginInstance> instance (new PluginInstance());
    // The services must exist before create_plugin, which is handed their clap_host_t; the audio
    // thread's id lets isAudioThread recognise calls from it.
    instance->services = std::make_unique<HostServices> (options);
    instance->services->setAudioThread (instance->audioThread.id());

    const auto* factory = library.factory();
    const auto createPlugin = [&] { instance->clapPlugin = factory->create_plugin (factory, instance->services->clapHost(), id.c_str()); };
    if (options.createsOnLoaderThread)
        std::thread (createPlugin).join();
    else
        createPlugin();

    if (instance->clapPlugin == nullptr)
    {
        error = "the factory made no plug-in for id \"" + id + "\"";
        return nullptr;
    }

    // Attaching before init clears the services' init flag, so timer and descriptor registrations
    // made inside init count as early ones.
    instance->services->attachPlugin (instance->clapPlugin);

    if (! instance->clapPlugin->init (instance->clapPlugin))
    {
        error = "the plug-in's init failed";
        // Clearing the pointer makes the destructor of the discarded instance skip teardown.
        instance->clapPlugin->destroy (instance->clapPlugin);
        instance->clapPlugin = nullptr;
        return nullptr;
    }
    instance->services->initReturned();

    return instance;
}

PluginInstance::~PluginInstance()
{
    if (clapPlugin == nullptr)
        return;

    // Deactivating first runs stop_processing on the audio thread before destroy; detaching clears
    // the services' plug-in and the extensions they looked up.
    deactivate();
    services->attachPlugin (nullptr);
    clapPlugin->destroy (clapPlugin);
}

std::vector<AudioPortInfo> PluginInstance::audioPorts (bool isInput) const
{
    std::vector<AudioPortInfo> ports;
    const auto* ext = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);

    if (ext == nullptr)
        return ports;

    const auto count = ext->count (clapPlugin, isInput);

    for (uint32_t i = 0; i < count; ++i)
    {
        clap_audio_port_info_t info {};
        // in_place_pair starts as CLAP_INVALID_ID, so a plug-in that leaves it unset reports no
        // pair.
        info.in_place_pair = CLAP_INVALID_ID;

        // A port whose get fails is skipped, so positions in the list can differ from the
        // plug-in's indices.
        if (! ext->get (clapPlugin, i, isInput, &info))
            continue;

        // Terminating the last byte keeps an unterminated name from running past the array.
        info.name[CLAP_NAME_SIZE - 1] = 0;
        ports.push_back ({ info.id, info.name, info.flags, info.channel_count,
                           info.port_type != nullptr ? info.port_type : "", info.in_place_pair });
    }

    return ports;
}

std::vector<ParamInfo> PluginInstance::params() const
{
    std::vector<ParamInfo> result;
    const auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    if (ext == nullptr)
        return result;

    const auto count = ext->count (clapPlugin);

    for (uint32_t i = 0; i < count; ++i)
    {
        clap_param_info_t info {};

        if (! ext->get_info (clapPlugin, i, &info))
            continue;

        info.name[CLAP_NAME_SIZE - 1] = 0;
        info.module[CLAP_PATH_SIZE - 1] = 0;
        result.push_back ({ info.id, info.flags, info.cookie, info.name, info.module,
                            info.min_value, info.max_value, info.default_value });
    }

    return result;
}

std::optional<ParamInfo> PluginInstance::findParam (const std::string& nameOrId) const
{
    const auto all = params();

    // An exact name or the id in decimal wins over the looser match below; the first match in the
    // plug-in's order is returned.
    for (const auto& p : all)
        if (p.name == nameOrId || std::to_string (p.id) == nameOrId)
            return p;

    // Also by name ignoring case and with spaces as underscores ("mod_depth" for "Mod Depth").
    auto simplify = [] (std::string s)
    {
        for (auto& c : s)
            c = c == ' ' ? '_' : static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
        return s;
    };

    for (const auto& p : all)
        if (simplify (p.name) == simplify (nameOrId))
            return p;

    return std::nullopt;
}

std::optional<double> PluginInstance::paramValue (clap_id id) const
{
    const auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    double value = 0.0;

    if (ext == nullptr || ! ext->get_value (clapPlugin, id, &value))
        return std::nullopt;

    return value;
}

std::optional<std::string> PluginInstance::valueToText (clap_id id, double value, uint32_t capacity) const
{
    const auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    // The buffer is one byte longer than the capacity given to the plug-in and is pre-filled; a
    // capacity of 0 still gets two bytes.
    std::vector<char> buffer (std::max<uint32_t> (capacity, 1) + 1, '\x7f');

    if (ext == nullptr || ! ext->value_to_text (clapPlugin, id, value, buffer.data(), capacity))
        return std::nullopt;

    buffer[capacity] = 0; // a plug-in that ignores the capacity shows up as a missing terminator in tests
    return std::string (buffer.data());
}

std::optional<double> PluginInstance::textToValue (clap_id id, const std::string& text) const
{
    const auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    double value = 0.0;

    if (ext == nullptr || ! ext->text_to_value (clapPlugin, id, text.c_str(), &value))
        return std::nullopt;

    return value;
}

void PluginInstance::flushParams (const InputEventList& in, OutputEventRecorder& out)
{
    if (const auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS))
        ext->flush (clapPlugin, in.clapList(), out.clapList());
}

// The streaming check comes before takeFlushRequest, so a request that arrives while a job streams
// is not taken and stays set for a later call.
void PluginInstance::serviceFlushRequests()
{
    // While a player streams, its process calls take the edits.
    if (streaming.load() || ! services->takeFlushRequest())
        return;

    const auto* ext = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    if (ext == nullptr)
        return;

    flushOutput.clear();
    auto flush = [&] { ext->flush (clapPlugin, emptyInput.clapList(), flushOutput.clapList()); };
    // An active instance gets its flush on the audio thread, where process also runs.
    if (active)
        audioThread.run (flush);
    else
        flush();
    received.append (flushOutput.recorded());
}

void PluginInstance::startOnAudioThread (std::function<void()> job)
{
    // Waiting for any earlier job first keeps only one job running; streaming is raised before the
    // job starts, so a flush request arriving at once is already held back.
    audioThread.wait();
    streaming = true;
    audioThread.start ([this, job = std::move (job)]
    {
        job();
        streaming = false;
    });
}

void PluginInstance::waitForAudioThread()
{
    audioThread.wait();
}

bool PluginInstance::activate (double sampleRate, uint32_t maxFrames, uint32_t minFrames)
{
    // CLAP's activate takes the minimum frame count before the maximum, the reverse of this
    // method's parameters; on failure nothing here changes.
    if (! clapPlugin->activate (clapPlugin, sampleRate, minFrames, maxFrames))
        return false;

    active = true;
    activeRate = sampleRate;
    activeMaxFrames = maxFrames;
    // The buffers are rebuilt on each activation, sized to the new maximum and to the ports the
    // plug-in reports now.
    buildBuffers();
    return true;
}

void PluginInstance::deactivate()
{
    // The flags make repeated calls do nothing, and stop_processing always comes before
    // deactivate.
    if (processing)
    {
        audioThread.run ([this] { clapPlugin->stop_processing (clapPlugin); });
        processing = false;
    }

    if (active)
    {
        clapPlugin->deactivate (clapPlugin);
        active = false;
    }
}

void PluginInstance::buildBuffers()
{
    auto build = [this] (bool isInput, std::vector<PortBuffers>& ports, std::vector<clap_audio_buffer_t>& records)
    {
        auto infos = audioPorts (isInput);

        // Without the audio-ports extension a plug-in has no ports; keep one stereo pair anyway so
        // that a plug-in that forgot the extension still gets buffers.
        if (infos.empty() && extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS) == nullptr)
            infos.push_back ({ 0, isInput ? "in" : "out", CLAP_AUDIO_PORT_IS_MAIN, 2, CLAP_PORT_STEREO, 0 });

        ports.assign (infos.size(), {});
        records.assign (infos.size(), {});

        for (size_t p = 0; p < infos.size(); ++p)
        {
            auto& port = ports[p];
            // The pointers point into these channel vectors, which are not resized until the next
            // buildBuffers, so the copies kept in the records stay valid.
            port.channels.assign (infos[p].channelCount, std::vector<float> (activeMaxFrames, 0.0f));
            port.pointers.resize (infos[p].channelCount);

            for (size_t c = 0; c < port.channels.size(); ++c)
                port.pointers[c] = port.channels[c].data();

            port.clap.data32 = port.pointers.data();
            port.clap.data64 = nullptr;
            port.clap.channel_count = infos[p].channelCount;
            port.clap.latency = 0;
            port.clap.constant_mask = 0;
            records[p] = port.clap;
        }
    };

    build (true, inputs, inputRecords);
    build (false, outputs, outputRecords);
}

clap_process_status PluginInstance::process (uint32_t frames, const InputEventList* in, OutputEventRecorder* out)
{
    clap_process_status status = CLAP_PROCESS_ERROR;
    audioThread.run ([&] { status = processHere (frames, in, out); });
    return status;
}

clap_process_status PluginInstance::processHere (uint32_t frames, const InputEventList* in, OutputEventRecorder* out)
{
    // start_processing runs only once, and only on the audio thread; processHere called elsewhere
    // runs the block without it.
    if (! processing && services->isAudioThread())
        processing = clapPlugin->start_processing (clapPlugin);

    // Without a recorder, output events go to a scratch recorder that is cleared on each block.
    if (out == nullptr)
    {
        discardedOutput.clear();
        out = &discardedOutput;
    }

    clap_process_t block {};
    block.steady_time = steadyTime;
    // Frames beyond the active maximum are cut, since the buffers hold no more: 600 with maxFrames
    // 512 processes 512.
    block.frames_count = std::min (frames, activeMaxFrames);
    block.transport = nullptr;
    block.audio_inputs = inputRecords.data();
    block.audio_outputs = outputRecords.data();
    block.audio_inputs_count = static_cast<uint32_t> (inputRecords.size());
    block.audio_outputs_count = static_cast<uint32_t> (outputRecords.size());
    block.in_events = (in != nullptr ? in : &emptyInput)->clapList();
    block.out_events = out->clapList();

    // The steady time advances by the frames actually processed, so the next block starts right
    // after this one.
    steadyTime += block.frames_count;
    return clapPlugin->process (clapPlugin, &block);
}

bool PluginInstance::saveState (std::vector<uint8_t>& data, size_t chunk)
{
    const auto* ext = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (ext == nullptr)
        return false;

    MemoryOutputStream stream (chunk);
    const bool ok = ext->save (clapPlugin, stream.clapStream());
    // data gets whatever the plug-in wrote, even when save returns false.
    data = stream.data();
    return ok;
}

bool PluginInstance::loadState (const std::vector<uint8_t>& data, size_t chunk)
{
    const auto* ext = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (ext == nullptr)
        return false;

    MemoryInputStream stream (data, chunk);
    return ext->load (clapPlugin, stream.clapStream());
}

void PluginInstance::runMainLoop (std::chrono::milliseconds duration, const std::function<void (bool)>& idle, int idleFd)
{
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + duration;

    // Wakes only for work: a due timer, a ready descriptor, a request from the plug-in, an event
    // for the caller, or the end.
    bool idleFdReady = true;
    // The do-while makes a zero duration still run one round; idleFdReady starts true, so the
    // first idle call treats the window's connection as ready.
    do
    {
        const auto next = services->fireDueTimers();

        if (idle)
            idle (idleFdReady);

        // The wait ends at the next due timer or at the end, whichever is sooner.
        idleFdReady = services->waitAndServeDescriptors (std::min (next, end), idleFd);
    }
    while (clock::now() < end);

    // Whatever the last wait served may have asked for more.
    services->fireDueTimers();
    if (idle)
        idle (idleFdReady);
}
} // namespace quorvel::host
