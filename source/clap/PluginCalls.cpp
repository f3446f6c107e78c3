#include "clap/PluginCalls.h"

#include "clap/Extensions.h"
#include "clap/embedding/JuceLifetime.h"
#include "clap/PluginInstance.h"

#include <chrono>
#include <cmath>
#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace quorvel::clap
{
namespace
{
// How long activation and deactivation wait for a process or reset call to leave the engine. A
// block takes a small fraction of it; a host whose call has not come back by then (its audio
// thread held up inside a host callback) keeps the engine the plug-in has.
constexpr std::chrono::milliseconds audioCallWaitLimit { 2000 };

// Reports the misuse of calling order one call makes; a call with none is in order, and its
// misuse will be reported again when it recurs.
class CallOrder
{
public:
    CallOrder (HostServices& h, Call c) noexcept : host (h), call (c) {}
    ~CallOrder()
    {
        if (inOrder)
            host.calledInOrder (call);
    }

    void misuse (Problem problem, const MisuseNumbers& numbers = {}) noexcept
    {
        inOrder = false;
        host.reportMisuse (call, problem, numbers);
    }

    CallOrder (const CallOrder&) = delete;
    CallOrder& operator= (const CallOrder&) = delete;

private:
    HostServices& host;
    const Call call;
    bool inOrder = true;
};

// The work of deactivate, also done by destroy for a host that forgot it. False when a process
// or reset call was still using the engine after the wait (it is then left as it is).
bool releaseProcessing (PluginInstance& self)
{
    const bool callsLeft = self.audioCalls.close (audioCallWaitLimit);
    if (callsLeft)
        self.processor->releaseResources();
    self.active = false;
    self.processing = false;
    return callsLeft;
}

bool CLAP_ABI init (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.queryExtensions();
    if (! self.initialised)
        self.host.takeCallingThreadAsMain();
    self.host.expectMainThread (Call::init);
    if (self.initialised)
    {
        self.host.reportMisuse (Call::init, Problem::twice);
        return true;
    }

    // JUCE starts here, not at creation: its first user's thread becomes its message thread, and
    // only init is sure to run on the host's main thread.
    juceLifetime::acquire();
    std::unique_ptr<juce::AudioProcessor> processor;
    try
    {
        processor.reset (createPluginFilter());
    }
    catch (...)
    {
        // No memory for the processor: the host destroys the instance. Nothing may be thrown into it.
    }
    if (processor == nullptr)
    {
        juceLifetime::release();
        return false;
    }
    self.attachProcessor (std::move (processor));

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    self.processor->setBusesLayout (stereo);

    // Some hosts look at the plug-in's extensions only once init has returned, and take a timer
    // or descriptor registered before that as a broken plug-in: JUCE's messages are served from
    // the first main-thread call that needs them, this callback at the latest.
    self.host.requestCallback();

    self.initialised = true;
    return true;
}

void CLAP_ABI destroy (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::destroy);

    destroyEditor (plugin);

    if (self.processing)
        self.host.reportMisuse (Call::destroy, Problem::whileProcessing);
    else if (self.active)
        self.host.reportMisuse (Call::destroy, Problem::whileActive);
    if (self.active)
        releaseProcessing (self);

    self.messagePump.stop();

    // Last chance for what other threads recorded.
    self.host.reportPendingMisuse();

    const bool releaseJuce = self.initialised; // JUCE started with init
    delete &self;
    if (releaseJuce)
        juceLifetime::release();
}

bool CLAP_ABI activate (const clap_plugin_t* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::activate);
    CallOrder order (self.host, Call::activate);
    // The processor comes with init.
    if (! self.initialised)
    {
        order.misuse (Problem::beforeInit);
        return false;
    }
    self.messagePump.start();
    if (self.active)
        order.misuse (Problem::whileActive);
    // NaN compares false with everything: the rate must prove itself positive and finite.
    const bool usableRate = sampleRate > 0.0 && std::isfinite (sampleRate);
    if (! usableRate || maxFrames == 0 || minFrames > maxFrames)
    {
        order.misuse (Problem::withBadActivation, { sampleRate, double (minFrames), double (maxFrames) });
        // Nothing can run at no rate or with no frames.
        if (! usableRate || maxFrames == 0)
            return false;
    }

    // The engine is rebuilt only once no process or reset call uses it, and none gets in while
    // it is. A plug-in activated twice that cannot be prepared again goes on with what it had.
    const auto keepWhatWasThere = [&self]
    {
        if (self.active)
            self.audioCalls.open();
        return false;
    };

    if (! self.audioCalls.close (audioCallWaitLimit))
    {
        order.misuse (Problem::whileProcessing);
        return keepWhatWasThere();
    }

    try
    {
        self.midi.ensureSize (256);
        self.processor->prepareToPlay (sampleRate, static_cast<int> (maxFrames));
        self.processor->setRateAndBufferSizeDetails (sampleRate, static_cast<int> (maxFrames));
    }
    catch (...)
    {
        // The reverb could not get its memory, or no delay line can be sized for the rate:
        // the activation fails, keeping whatever engine the plug-in had. Nothing may be thrown
        // into the host.
        return keepWhatWasThere();
    }

    self.sampleRate = sampleRate;
    self.maxFrames = maxFrames;
    self.active = true;
    self.audioCalls.open();
    return true;
}

void CLAP_ABI deactivate (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::deactivate);
    CallOrder order (self.host, Call::deactivate);
    if (! self.active)
        order.misuse (Problem::whileNotActive);
    else if (self.processing)
        order.misuse (Problem::whileProcessing);

    if (! releaseProcessing (self))
        order.misuse (Problem::whileProcessing);
}

bool CLAP_ABI startProcessing (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectAudioThread (Call::startProcessing);
    CallOrder order (self.host, Call::startProcessing);
    if (! self.active)
        order.misuse (Problem::whileNotActive);
    else if (self.processing)
        order.misuse (Problem::whileProcessing);

    self.processing = true;
    return true;
}

void CLAP_ABI stopProcessing (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectAudioThread (Call::stopProcessing);
    CallOrder order (self.host, Call::stopProcessing);
    if (! self.active)
        order.misuse (Problem::whileNotActive);
    else if (! self.processing)
        order.misuse (Problem::withoutStartProcessing);

    self.processing = false;
}

void CLAP_ABI reset (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectAudioThread (Call::reset);
    CallOrder order (self.host, Call::reset);

    // Inactive or being activated: the engine is not to be touched.
    const AudioCallGate::Inside inside (self.audioCalls);
    if (! inside)
    {
        order.misuse (Problem::whileNotActive);
        return;
    }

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

bool hasStereoOutput (const clap_process_t& block) noexcept
{
    return block.audio_outputs_count >= 1 && block.audio_outputs != nullptr && block.audio_outputs[0].data32 != nullptr
        && block.audio_outputs[0].channel_count >= 2 && block.audio_outputs[0].data32[0] != nullptr
        && block.audio_outputs[0].data32[1] != nullptr;
}

// Misuse is reported and the block processed anyway, except where there is no engine to
// process with (inactive, or being activated: nothing is touched then, not even the events) or
// nowhere to write.
[[gnu::hot]] clap_process_status CLAP_ABI process (const clap_plugin_t* plugin, const clap_process_t* block)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectAudioThread (Call::process);
    CallOrder order (self.host, Call::process);

    const AudioCallGate::Inside inside (self.audioCalls);
    if (! inside)
    {
        order.misuse (Problem::whileNotActive);
        return CLAP_PROCESS_ERROR;
    }
    if (! self.processing)
        order.misuse (Problem::withoutStartProcessing);
    if (block == nullptr)
    {
        order.misuse (Problem::withoutProcessRecord);
        return CLAP_PROCESS_ERROR;
    }

    self.drainEditsTo (block->out_events);
    self.applyInputEvents (block->in_events);

    const auto frames = block->frames_count;
    if (frames == 0)
        return CLAP_PROCESS_CONTINUE;
    if (self.maxFrames > 0 && frames > self.maxFrames)
        order.misuse (Problem::withTooManyFrames, { double (frames), double (self.maxFrames) });

    if (! hasStereoOutput (*block))
    {
        order.misuse (Problem::withoutStereoOutput);
        return CLAP_PROCESS_ERROR;
    }

    const auto& output = block->audio_outputs[0];
    const clap_audio_buffer_t* input = block->audio_inputs_count > 0 ? block->audio_inputs : nullptr;
    const uint32_t inputChannels = input != nullptr && input->data32 != nullptr ? input->channel_count : 0;

    bool sameBuffers = self.blockBuffer.getNumSamples() == static_cast<int> (frames);
    for (uint32_t channel = 0; channel < 2; ++channel)
    {
        // A mono input feeds both sides.
        const float* source = inputChannels > 0 ? input->data32[juce::jmin (channel, inputChannels - 1)] : nullptr;
        copyInputChannel (source, output.data32[channel], frames);
        sameBuffers = sameBuffers && self.channelPointers[channel] == output.data32[channel];
        self.channelPointers[channel] = output.data32[channel];
    }

    // Hosts mostly hand over the same buffers block after block: the buffer set up for the
    // last block still refers to them (processing never clears it).
    if (! sameBuffers)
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
        { CLAP_EXT_POSIX_FD_SUPPORT, &posixFdSupportExtension },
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
    // Also reports misuse recorded elsewhere. JUCE's loop runs on the main thread only.
    if (! self.host.expectMainThread (Call::onMainThread) || ! self.initialised)
        return;
    self.messagePump.start();
    self.messagePump.update();
    self.deliverHostValueChanges();
    self.host.passOnPendingRescan();
    juceLifetime::dispatchPendingMessages();
    self.messagePump.roundDone();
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
