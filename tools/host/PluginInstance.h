#pragma once

#include "AudioThread.h"
#include "EventLists.h"
#include "HostServices.h"
#include "PluginLibrary.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::host
{
struct AudioPortInfo
{
    clap_id id = 0;
    std::string name;
    uint32_t flags = 0;
    uint32_t channelCount = 0;
    std::string portType;
    clap_id inPlacePair = CLAP_INVALID_ID;
};

struct ParamInfo
{
    clap_id id = 0;
    uint32_t flags = 0;
    void* cookie = nullptr;
    std::string name;
    std::string module;
    double minValue = 0.0;
    double maxValue = 0.0;
    double defaultValue = 0.0;
};

// One plug-in instance driven the way a host drives it: everything on the main thread (the
// thread that made the instance) except start/stop processing and process, which run on the
// instance's own audio thread.
class PluginInstance
{
public:
    // Creates and initialises the plug-in `pluginId` of the library (the first one when empty).
    static std::unique_ptr<PluginInstance> create (const PluginLibrary& library, const std::string& pluginId, std::string& error,
                                                   HostOptions options = {});

    // Deactivates (stopping processing first) and destroys the plug-in.
    ~PluginInstance();

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    const clap_plugin_t* plugin() const noexcept { return clapPlugin; }
    HostServices& host() noexcept { return *services; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (clapPlugin->get_extension (clapPlugin, id));
    }

    // Audio ports as the plug-in reports them; none when it has no audio-ports extension.
    std::vector<AudioPortInfo> audioPorts (bool isInput) const;

    std::vector<ParamInfo> params() const;
    std::optional<ParamInfo> findParam (const std::string& nameOrId) const;
    std::optional<double> paramValue (clap_id id) const;
    std::optional<std::string> valueToText (clap_id id, double value, uint32_t capacity = 256) const;
    std::optional<double> textToValue (clap_id id, const std::string& text) const;
    // params.flush on the calling thread.
    void flushParams (const InputEventList& in, OutputEventRecorder& out);

    // Main thread: answers the plug-in's flush requests as a host does while no block is being
    // processed: params.flush on the main thread while inactive, on the audio thread while active.
    // While a job streams blocks on the audio thread nothing is flushed here: the next process
    // call takes the edits. What the plug-in sends goes to receivedEvents().
    void serviceFlushRequests();
    // What the plug-in sent through serviceFlushRequests and through streamed blocks.
    ReceivedEventLog& receivedEvents() noexcept { return received; }

    bool activate (double sampleRate, uint32_t maxFrames, uint32_t minFrames = 1);
    void deactivate();
    bool isActive() const noexcept { return active; }
    double sampleRate() const noexcept { return activeRate; }
    uint32_t maxFrames() const noexcept { return activeMaxFrames; }

    // One block on the audio thread (start_processing is called there first when needed).
    clap_process_status process (uint32_t frames, const InputEventList* in = nullptr, OutputEventRecorder* out = nullptr);
    // One block on the calling thread, for callers already on the audio thread (or testing misuse).
    clap_process_status processHere (uint32_t frames, const InputEventList* in = nullptr, OutputEventRecorder* out = nullptr);
    void runOnAudioThread (const std::function<void()>& job) { audioThread.run (job); }
    // Starts a job on the audio thread and returns at once (a stream of blocks that runs until
    // told to stop); waitForAudioThread joins it. Only one job runs at a time.
    void startOnAudioThread (std::function<void()> job);
    void waitForAudioThread();

    // Channel buffers of the ports, sized for the active maximum block.
    uint32_t inputPortCount() const noexcept { return static_cast<uint32_t> (inputs.size()); }
    uint32_t outputPortCount() const noexcept { return static_cast<uint32_t> (outputs.size()); }
    uint32_t inputChannelCount (uint32_t port) const noexcept { return inputs[port].clap.channel_count; }
    uint32_t outputChannelCount (uint32_t port) const noexcept { return outputs[port].clap.channel_count; }
    float* inputChannel (uint32_t port, uint32_t channel) noexcept { return inputs[port].channels[channel].data(); }
    float* outputChannel (uint32_t port, uint32_t channel) noexcept { return outputs[port].channels[channel].data(); }

    // State through the plug-in's state extension. A chunk > 0 makes the stream move at most
    // that many bytes per call.
    bool saveState (std::vector<uint8_t>& data, size_t chunk = 0);
    bool loadState (const std::vector<uint8_t>& data, size_t chunk = 0);

    // Main thread: runs the host's loop for `duration`: the plug-in's timers, callbacks and
    // descriptors, and `idle` on every round (the GUI serves its window's events there). A round
    // also begins when `idleFd` (the window's connection) is readable; `idle` is told whether it was.
    void runMainLoop (std::chrono::milliseconds duration, const std::function<void (bool idleFdReady)>& idle = {},
                      int idleFd = -1);

private:
    PluginInstance() = default;
    void buildBuffers();

    struct PortBuffers
    {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
        clap_audio_buffer_t clap {};
    };

    std::unique_ptr<HostServices> services;
    AudioThread audioThread;
    const clap_plugin_t* clapPlugin = nullptr;
    bool active = false;
    bool processing = false;
    double activeRate = 0.0;
    uint32_t activeMaxFrames = 0;
    int64_t steadyTime = 0;
    std::vector<PortBuffers> inputs, outputs;
    std::vector<clap_audio_buffer_t> inputRecords, outputRecords;
    InputEventList emptyInput { 1 };
    OutputEventRecorder discardedOutput { 1024 };
    OutputEventRecorder flushOutput { 1024 };
    ReceivedEventLog received;
    std::atomic<bool> streaming { false };
};
} // namespace quorvel::host
