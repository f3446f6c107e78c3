#include "clap/PluginInstance.h"

#include "clap/ClapPluginAccess.h"
#include "clap/EditorWindow.h"
#include "clap/ParamIdHash.h"
#include "clap/PluginCalls.h"
#include "clap/PluginDescriptor.h"

#include <cstdio>
#include <cstdlib>

namespace quorvel::clap
{
PluginInstance::PluginInstance (const clap_host_t* h, std::unique_ptr<juce::AudioProcessor> p)
    : host (h), processor (std::move (p))
{
    plugin.desc = &pluginDescriptor;
    plugin.plugin_data = this;
    installPluginCalls (plugin);

    for (auto* parameter : processor->getParameters())
    {
        parameters.push_back (parameter);

        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        const auto id = withId != nullptr ? withId->getParameterID() : juce::String (parameter->getParameterIndex());
        parameterIds.push_back (paramIdHash (id.toStdString()));

        parameter->addListener (this);
    }

}

PluginInstance::~PluginInstance()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);

    editorWindow.reset();
    processor.reset();
}

PluginInstance& PluginInstance::from (const clap_plugin_t* plugin) noexcept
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
    for (size_t i = 0; i < parameterIds.size(); ++i)
        if (parameterIds[i] == id)
            return parameters[i];
    return nullptr;
}

void PluginInstance::applyInputEvents (const clap_input_events_t* events) noexcept
{
    if (events == nullptr || events->size == nullptr || events->get == nullptr)
        return;

    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    if (onMessageThread)
        applyingHostValuesOnMessageThread = true;

    const auto count = events->size (events);
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* header = events->get (events, i);
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID)
            continue;

        if (header->type == CLAP_EVENT_PARAM_VALUE && header->size >= sizeof (clap_event_param_value_t))
        {
            const auto* event = reinterpret_cast<const clap_event_param_value_t*> (header);
            if (auto* parameter = parameterWithId (event->param_id))
                parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, static_cast<float> (event->value)));
        }
    }

    if (onMessageThread)
        applyingHostValuesOnMessageThread = false;
}

void PluginInstance::drainEditsTo (const clap_output_events_t* events) noexcept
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
    if (! juce::MessageManager::existsAndIsCurrentThread() || applyingHostValuesOnMessageThread)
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
