#pragma once

#include "clap/AudioCallGate.h"
#include "clap/ChangedParameterSet.h"
#include "clap/EditQueue.h"
#include "clap/HostServices.h"
#include "clap/embedding/HostTimedEditorTimer.h"
#include "clap/embedding/JuceMessagePump.h"

#include <clap/clap_abi.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvel::clap
{
class EditorWindow;

// One CLAP plug-in object wrapping one JUCE processor. The C entry points in the other
// files of this folder forward here through clap_plugin_t::plugin_data.
class PluginInstance : private juce::AudioProcessorParameter::Listener
{
public:
    // Any thread: CLAP creates plug-ins on whichever thread the host loads them on. Nothing of
    // JUCE is touched until init, on the main thread, gives the instance its processor.
    explicit PluginInstance (const clap_host_t* host);
    ~PluginInstance() override;

    // Main thread, from init: the processor and its parameters, as the host will see them.
    void attachProcessor (std::unique_ptr<juce::AudioProcessor> processor);

    // The instance behind a CLAP plug-in pointer. A null pointer is fatal.
    static PluginInstance& from (const clap_plugin_t* plugin) noexcept;

    const clap_plugin_t* clapPlugin() const noexcept { return &plugin; }

    // Parameters in layout order and their CLAP ids.
    int parameterCount() const noexcept { return static_cast<int> (parameters.size()); }
    juce::AudioProcessorParameter* parameterAt (int index) const noexcept;
    juce::AudioProcessorParameter* parameterWithId (clap_id id) const noexcept;
    clap_id idOfParameter (int index) const noexcept { return parameterIds[static_cast<size_t> (index)]; }

    // Host parameter values: set the parameters without echoing them back to the host. On
    // the message thread the framework's listeners hear them at once; on any other thread
    // only the values change (lock-free) and the listeners hear them later, on the message
    // thread, from deliverHostValueChanges.
    void applyInputEvents (const clap_input_events_t* events) noexcept;
    // Message thread: tells the framework's listeners (value tree, editor, processor
    // listeners) about host values set on other threads. Call before parameters or state are
    // read on the message thread; does nothing on any other thread.
    void deliverHostValueChanges();
    // Moves queued message-thread edits into the host's output events.
    void drainEditsTo (const clap_output_events_t* events) noexcept;

    clap_plugin_t plugin {};
    HostServices host;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<EditorWindow> editorWindow; // declared after the processor: goes first
    std::unique_ptr<HostTimedEditorTimer> editorTimer; // goes before the editor

    EditQueue edits;

    bool initialised = false;
    std::atomic<bool> active { false };
    std::atomic<bool> processing { false };
    std::atomic<double> sampleRate { 0.0 }; // the tail is asked for on either thread
    uint32_t maxFrames = 0; // written only while the audio calls' gate is closed
    // Open while active: process and reset use the engine only inside it.
    AudioCallGate audioCalls;

    // Audio-thread scratch, sized before processing starts.
    std::array<float*, 2> channelPointers {};
    juce::AudioBuffer<float> blockBuffer;
    juce::MidiBuffer midi;

    std::mutex stateLock; // taken only by state save and load

    JuceMessagePump messagePump { host };

    double guiScale = 1.0;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void queueEdit (const ParamEdit& edit);
    int indexOfId (clap_id id) const noexcept;
    void applyHostValueOffMessageThread (int index, float normalised) noexcept;

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::vector<clap_id> parameterIds;

    // The value each parameter's value-tree adapter keeps for the processor to read, with the
    // parameter that converts to it; null where a parameter has none.
    struct RawValue
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* value = nullptr;
    };
    std::vector<RawValue> rawValues;
    ChangedParameterSet hostChangedParameters;

    // Set while host values are applied on the message thread (flush while inactive).
    bool applyingHostValuesOnMessageThread = false;

    JUCE_DECLARE_NON_COPYABLE (PluginInstance)
};
} // namespace quorvel::clap
