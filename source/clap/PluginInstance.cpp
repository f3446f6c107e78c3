#include "clap/PluginInstance.h"

#include "clap/ClapPluginAccess.h"
#include "clap/embedding/EditorWindow.h"
#include "clap/ParamIdHash.h"
#include "clap/PluginCalls.h"
#include "clap/PluginDescriptor.h"
#include "processor/QuorvelVerbProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace quorvel::clap
{
PluginInstance::PluginInstance (const clap_host_t* h) : host (h)
{
    plugin.desc = &pluginDescriptor;
    plugin.plugin_data = this;
    installPluginCalls (plugin);
}

void PluginInstance::attachProcessor (std::unique_ptr<juce::AudioProcessor> p)
{
    jassert (processor == nullptr);
    processor = std::move (p);
    auto* valueTreeProcessor = dynamic_cast<QuorvelVerbProcessor*> (processor.get());

    for (auto* parameter : processor->getParameters())
    {
        parameters.push_back (parameter);

        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        const auto id = withId != nullptr ? withId->getParameterID() : juce::String (parameter->getParameterIndex());
        parameterIds.push_back (paramIdHash (id.toStdString()));

        RawValue raw;
        if (valueTreeProcessor != nullptr)
        {
            raw.parameter = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            raw.value = raw.parameter != nullptr ? valueTreeProcessor->apvts.getRawParameterValue (id) : nullptr;
            if (raw.value == nullptr)
                raw.parameter = nullptr;
        }
        rawValues.push_back (raw);

        parameter->addListener (this);
    }

    jassert (parameterCount() <= ChangedParameterSet::maxParameters);
}

PluginInstance::~PluginInstance()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);

    editorTimer.reset();
    editorWindow.reset();
    processor.reset();
}

[[gnu::hot]] PluginInstance& PluginInstance::from (const clap_plugin_t* plugin) noexcept
{
    if (plugin == nullptr || plugin->plugin_data == nullptr)
    {
        std::fprintf (stderr, "Quorvel Verb: called with a null plug-in pointer\n");
        std::abort();
    }
    return *static_cast<PluginInstance*> (plugin->plugin_data);
}

juce::AudioProcessorParameter* PluginInstance::parameterAt (int index) const noexcept
{
    if (index < 0 || index >= parameterCount())
        return nullptr;
    return parameters[static_cast<size_t> (index)];
}

juce::AudioProcessorParameter* PluginInstance::parameterWithId (clap_id id) const noexcept
{
    return parameterAt (indexOfId (id));
}

int PluginInstance::indexOfId (clap_id id) const noexcept
{
    for (size_t i = 0; i < parameterIds.size(); ++i)
        if (parameterIds[i] == id)
            return static_cast<int> (i);
    return -1;
}

[[gnu::hot]] void PluginInstance::applyInputEvents (const clap_input_events_t* events) noexcept
{
    if (events == nullptr || events->size == nullptr || events->get == nullptr)
        return;

    // Most blocks bring no events: the thread is asked about only when there are some.
    const auto count = events->size (events);
    if (count == 0)
        return;

    const bool onMessageThread = host.isMainThread();
    if (onMessageThread)
        applyingHostValuesOnMessageThread = true;

    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* header = events->get (events, i);
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID)
            continue;

        if (header->type == CLAP_EVENT_PARAM_VALUE && header->size >= sizeof (clap_event_param_value_t))
        {
            const auto* event = reinterpret_cast<const clap_event_param_value_t*> (header);
            const auto index = indexOfId (event->param_id);
            if (index < 0)
                continue;

            // A value that is no number would pass the limit and reach the reverb: the
            // parameter keeps the value it has.
            if (! std::isfinite (event->value))
                continue;

            const auto normalised = juce::jlimit (0.0f, 1.0f, static_cast<float> (event->value));
            if (onMessageThread)
                parameters[static_cast<size_t> (index)]->setValueNotifyingHost (normalised);
            else
                applyHostValueOffMessageThread (index, normalised);
        }
    }

    if (onMessageThread)
        applyingHostValuesOnMessageThread = false;
}

// The framework's own notification takes locks and may post messages, so off the message
// thread only the atomics the processor reads are written; the listeners hear the value
// later, on the message thread.
void PluginInstance::applyHostValueOffMessageThread (int index, float normalised) noexcept
{
    auto* parameter = parameters[static_cast<size_t> (index)];
    parameter->setValue (normalised);

    // The same conversion the value-tree adapter makes when it hears the change.
    const auto& raw = rawValues[static_cast<size_t> (index)];
    if (raw.value != nullptr)
        raw.value->store (raw.parameter->convertFrom0to1 (parameter->getValue()));

    if (hostChangedParameters.mark (index))
        host.requestCallback();
}

void PluginInstance::deliverHostValueChanges()
{
    if (! host.isMainThread() || hostChangedParameters.isEmpty())
        return;

    // The values came from the host: not sent back.
    const juce::ScopedValueSetter<bool> fromHost (applyingHostValuesOnMessageThread, true);

    hostChangedParameters.takeAll ([this] (int index)
    {
        auto* parameter = parameterAt (index);
        if (parameter == nullptr)
            return;

        const auto normalised = parameter->getValue();

        // The value-tree adapter passes a change on (to its listeners, and to the tree that
        // state is saved from) only when it differs from the raw value it holds, which already
        // has it. Stepping the raw value one float aside lets the adapter see the change and
        // write the exact value back at once.
        const auto& raw = rawValues[static_cast<size_t> (index)];
        if (raw.value != nullptr)
        {
            auto current = raw.parameter->convertFrom0to1 (normalised);
            const auto aside = current != 0.0f ? std::nextafter (current, 0.0f)
                                               : std::numeric_limits<float>::denorm_min();
            raw.value->compare_exchange_strong (current, aside);
        }

        parameter->sendValueChangedMessageToListeners (normalised);
    });
}

[[gnu::hot]] void PluginInstance::drainEditsTo (const clap_output_events_t* events) noexcept
{
    if (events == nullptr || events->try_push == nullptr)
        return;

    edits.drain ([&] (const ParamEdit& edit)
    {
        const auto id = idOfParameter (edit.parameterIndex);

        if (edit.kind == ParamEdit::Kind::value)
        {
            clap_event_param_value_t event {};
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = id;
            event.cookie = nullptr;
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = edit.value;
            return events->try_push (events, &event.header);
        }

        clap_event_param_gesture_t event {};
        const uint16_t type = edit.kind == ParamEdit::Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                         : CLAP_EVENT_PARAM_GESTURE_END;
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
        event.param_id = id;
        return events->try_push (events, &event.header);
    });
}

void PluginInstance::parameterValueChanged (int parameterIndex, float newValue)
{
    queueEdit ({ ParamEdit::Kind::value, parameterIndex, static_cast<double> (newValue) });
}

void PluginInstance::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    queueEdit ({ gestureIsStarting ? ParamEdit::Kind::gestureBegin : ParamEdit::Kind::gestureEnd, parameterIndex, 0.0 });
}

void PluginInstance::queueEdit (const ParamEdit& edit)
{
    // Only message-thread edits go to the host: the message thread is the queue's one
    // producer, and values the host set itself are not sent back.
    if (! host.isMainThread() || applyingHostValuesOnMessageThread)
        return;

    if (edit.parameterIndex < 0 || edit.parameterIndex >= parameterCount())
        return;

    edits.push (edit);
    host.requestFlush();
}

juce::AudioProcessor* processorOf (const clap_plugin_t* plugin)
{
    if (plugin == nullptr || plugin->desc != &pluginDescriptor || plugin->plugin_data == nullptr)
        return nullptr;
    return static_cast<PluginInstance*> (plugin->plugin_data)->processor.get();
}
} // namespace quorvel::clap
