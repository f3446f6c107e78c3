/*
 * Exposes the processor's parameters to the host through the params extension. Every value crosses
 * in JUCE's normalised 0..1 range, which is why getInfo reports those bounds. Lookups go through
 * the PluginInstance by index or by CLAP id. getValue first delivers pending host value changes so
 * that it reads them, and flush applies the host's input events, then drains edits into its output
 * queue.
 */
#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

#include <cstring>

namespace quorvel::clap
{
namespace
{
void copyText (const juce::String& text, char* buffer, size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return;
    // Zeroing first clears the bytes past the text, so no stale data reaches the host.
    std::memset (buffer, 0, capacity);
    text.copyToUTF8 (buffer, capacity);
}

uint32_t CLAP_ABI count (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::paramsCount);
    return static_cast<uint32_t> (self.parameterCount());
}

bool CLAP_ABI getInfo (const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::paramsGetInfo);

    auto* parameter = self.parameterAt (static_cast<int> (index));
    if (parameter == nullptr || info == nullptr)
        return false;

    // Clears every field the code below does not set, module included.
    std::memset (info, 0, sizeof (*info));
    info->id = self.idOfParameter (static_cast<int> (index));
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    // Only boolean parameters are stepped; every parameter is automatable.
    if (parameter->isBoolean())
        info->flags |= CLAP_PARAM_IS_STEPPED;
    info->cookie = nullptr;
    // The name is asked for one character short of the field, leaving room for the terminator.
    copyText (parameter->getName (CLAP_NAME_SIZE - 1), info->name, sizeof (info->name));
    info->min_value = 0.0;
    info->max_value = 1.0;
    info->default_value = parameter->getDefaultValue();
    return true;
}

bool CLAP_ABI getValue (const clap_plugin_t* plugin, clap_id id, double* value)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::paramsGetValue);
    self.deliverHostValueChanges();

    auto* parameter = self.parameterWithId (id);
    if (parameter == nullptr || value == nullptr)
        return false;

    *value = parameter->getValue();
    return true;
}

bool CLAP_ABI valueToText (const clap_plugin_t* plugin, clap_id id, double value, char* buffer, uint32_t capacity)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::paramsValueToText);

    auto* parameter = self.parameterWithId (id);
    if (parameter == nullptr || buffer == nullptr || capacity == 0)
        return false;

    // Host values outside 0..1 are clamped: 1.7 is shown as the text for 1.0.
    const auto normalised = juce::jlimit (0.0f, 1.0f, static_cast<float> (value));
    // Passing capacity - 1 as the length limit keeps room for the terminator.
    copyText (parameter->getText (normalised, static_cast<int> (capacity) - 1), buffer, capacity);
    return true;
}

bool CLAP_ABI textToValue (const clap_plugin_t* plugin, clap_id id, const char* text, double* value)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::paramsTextToValue);

    auto* parameter = self.parameterWithId (id);
    if (parameter == nullptr || text == nullptr || value == nullptr)
        return false;

    *value = parameter->getValueForText (juce::String::fromUTF8 (text));
    return true;
}

// While inactive the host flushes on its main thread, while active on its audio thread;
// either way the values are in place at once.
void CLAP_ABI flush (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out)
{
    auto& self = PluginInstance::from (plugin);
    if (self.active)
        self.host.expectAudioThread (Call::paramsFlush);
    else
        self.host.expectMainThread (Call::paramsFlush);

    self.applyInputEvents (in);
    self.drainEditsTo (out);
}
} // namespace

// Member order must follow clap_plugin_params_t: count, get_info, get_value, value_to_text,
// text_to_value, flush.
const clap_plugin_params_t paramsExtension { count, getInfo, getValue, valueToText, textToValue, flush };
} // namespace quorvel::clap
