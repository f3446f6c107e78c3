#include "clap/PluginCalls.h"

#include "clap/Extensions.h"
#include "clap/JuceLifetime.h"
#include "clap/PluginInstance.h"

#include <cstring>

namespace quorvel::clap
{
namespace
{
constexpr uint32_t messagePumpPeriodMs = 10;

void expectMainThread (PluginInstance& self, const char* call)
{
    if (! self.host.isMainThread())
        self.host.reportMisuse ("%s called off the main thread", call);
}

void expectAudioThread (PluginInstance& self, const char* call)
{
    if (! self.host.isAudioThread())
        self.host.reportMisuse ("%s called off the audio thread", call);
}

bool CLAP_ABI init (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.queryExtensions();
    expectMainThread (self, "init");
    if (self.initialised)
        self.host.reportMisuse ("init called twice");

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    self.processor->setBusesLayout (stereo);

    if (! self.timerRegistered)
        self.timerRegistered = self.host.registerTimer (messagePumpPeriodMs, self.timerId);

    self.initialised = true;
    return true;
}

void CLAP_ABI deactivate (const clap_plugin_t* plugin);
void CLAP_ABI stopProcessing (const clap_plugin_t* plugin);

void CLAP_ABI destroy (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    expectMainThread (self, "destroy");

    destroyEditor (plugin);

    if (self.processing)
    {
        self.host.reportMisuse ("destroy called while processing");
        self.processing = false;
    }
    if (self.active)
    {
        self.host.reportMisuse ("destroy called while active");
        deactivate (plugin);
    }

    if (self.timerRegistered)
        self.host.unregisterTimer (self.timerId);

    delete &self;
    juceLifetime::release();
}

bool CLAP_ABI activate (const clap_plugin_t* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    auto& self = PluginInstance::from (plugin);
    expectMainThread (self, "activate");
    if (! self.initialised)
        self.host.reportMisuse ("activate called before init");
    if (self.active)
        self.host.reportMisuse ("activate called while already active");
    if (sampleRate <= 0.0 || maxFrames == 0 || minFrames > maxFrames)
    {
        self.host.reportMisuse ("activate called with sample rate %g and frame counts %u..%u", sampleRate, minFrames, maxFrames);
        if (sampleRate <= 0.0 || maxFrames == 0)
            return false;
    }

    self.sampleRate = sampleRate;
    self.maxFrames = maxFrames;
    self.midi.ensureSize (256);
    self.processor->setRateAndBufferSizeDetails (sampleRate, static_cast<int> (maxFrames));
    self.processor->prepareToPlay (sampleRate, static_cast<int> (maxFrames));
    self.active = true;
    return true;
}

void CLAP_ABI deactivate (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    expectMainThread (self, "deactivate");
    if (! self.active)
        self.host.reportMisuse ("deactivate called while not active");
    if (self.processing)
        self.host.reportMisuse ("deactivate called while processing");

    self.processor->releaseResources();
    self.active = false;
    self.processing = false;
}

bool CLAP_ABI startProcessing (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    expectAudioThread (self, "start_processing");
    if (! self.active)
        self.host.reportMisuse ("start_processing called while not active");
    if (self.processing)
        self.host.reportMisuse ("start_processing called while already processing");

    self.processing = true;
    return true;
}

void CLAP_ABI stopProcessing (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    expectAudioThread (self, "stop_processing");
    if (! self.active)
        self.host.reportMisuse ("stop_processing called while not active");
    if (! self.processing)
        self.host.reportMisuse ("stop_processing called while not processing");

    self.processing = false;
}

void CLAP_ABI reset (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    expectAudioThread (self, "reset");
    if (! self.active)
        self.host.reportMisuse ("reset called while not active");

    self.processor->reset();
}

// Copies a host input channel into the output buffer the processor works in place on.
void copyInputChannel (const float* source, float* destination, uint32_t frames) noexcept
{
    if (destination == nullptr || source == destination)
        return;

    if (source == nullptr)
        std::memset (destination, 0, frames * sizeof (float));
    else
        std::memmove (destination, source, frames * sizeof (float));
}

clap_process_status CLAP_ABI process (const clap_plugin_t* plugin, const clap_process_t* block)
{
    auto& self = PluginInstance::from (plugin);
    expectAudioThread (self, "process");
    if (! self.active)
    {
        // Nothing is prepared to run on: the block cannot be processed.
        self.host.reportMisuse ("process called while not active");
        return CLAP_PROCESS_ERROR;
    }
    if (! self.processing)
        self.host.reportMisuse ("process called without start_processing");
    if (block == nullptr)
    {
        self.host.reportMisuse ("process called without a process record");
        return CLAP_PROCESS_ERROR;
    }

    self.drainEditsTo (block->out_events);
    self.applyInputEvents (block->in_events);

    const auto frames = block->frames_count;
    if (frames == 0)
        return CLAP_PROCESS_CONTINUE;
    if (frames > self.maxFrames)
        self.host.reportMisuse ("process called with %u frames, more than the %u given to activate", frames, self.maxFrames);

    if (block->audio_outputs_count < 1 || block->audio_outputs == nullptr
        || block->audio_outputs[0].data32 == nullptr || block->audio_outputs[0].channel_count < 2)
    {
        self.host.reportMisuse ("process called without a stereo 32-bit output");
        return CLAP_PROCESS_ERROR;
    }

    const auto& output = block->audio_outputs[0];
    const clap_audio_buffer_t* input = block->audio_inputs_count > 0 ? block->audio_inputs : nullptr;
    const uint32_t inputChannels = input != nullptr && input->data32 != nullptr ? input->channel_count : 0;

    for (uint32_t channel = 0; channel < 2; ++channel)
    {
        // A mono input feeds both sides.
        const float* source = inputChannels > 0 ? input->data32[juce::jmin (channel, inputChannels - 1)] : nullptr;
        copyInputChannel (source, output.data32[channel], frames);
        self.channelPointers[channel] = output.data32[channel];
    }

    self.blockBuffer.setDataToReferTo (self.channelPointers.data(), 2, static_cast<int> (frames));
    self.midi.clear();
    self.processor->processBlock (self.blockBuffer, self.midi);
    return CLAP_PROCESS_CONTINUE;
}

const void* CLAP_ABI getExtension (const clap_plugin_t* plugin, const char* id)
{
    PluginInstance::from (plugin);
    if (id == nullptr)
        return nullptr;

    struct Entry
    {
        const char* id;
        const void* extension;
    };
    static const Entry extensions[] = {
        { CLAP_EXT_PARAMS, &paramsExtension },
        { CLAP_EXT_STATE, &stateExtension },
        { CLAP_EXT_AUDIO_PORTS, &audioPortsExtension },
        { CLAP_EXT_NOTE_PORTS, &notePortsExtension },
        { CLAP_EXT_LATENCY, &latencyExtension },
        { CLAP_EXT_TAIL, &tailExtension },
        { CLAP_EXT_RENDER, &renderExtension },
        { CLAP_EXT_TRACK_INFO, &trackInfoExtension },
        { CLAP_EXT_TRACK_INFO_COMPAT, &trackInfoExtension },
        { CLAP_EXT_NOTE_NAME, &noteNameExtension },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupportExtension },
        { CLAP_EXT_GUI, &guiExtension },
    };

    for (const auto& entry : extensions)
        if (std::strcmp (entry.id, id) == 0)
            return entry.extension;
    return nullptr;
}

void CLAP_ABI onMainThread (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    expectMainThread (self, "on_main_thread");
    juceLifetime::dispatchPendingMessages();
}
} // namespace

void installPluginCalls (clap_plugin_t& plugin)
{
    plugin.init = init;
    plugin.destroy = destroy;
    plugin.activate = activate;
    plugin.deactivate = deactivate;
    plugin.start_processing = startProcessing;
    plugin.stop_processing = stopProcessing;
    plugin.reset = reset;
    plugin.process = process;
    plugin.get_extension = getExtension;
    plugin.on_main_thread = onMainThread;
}
} // namespace quorvel::clap
