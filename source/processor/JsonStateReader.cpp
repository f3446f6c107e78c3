/*
 * Reads a state block made of an eight-byte little-endian length followed by the JSON text it
 * counts. readJsonBlock checks that frame and the opening brace, refuses texts the parser cannot
 * take safely, and gathers numbers per parameter id from "params", plus a theme and a scale from
 * JSON strings under "fields". importJsonStateBlock writes those numbers, each snapped to its
 * parameter's range, into a copy of the parameter tree, loads that copy, then stores theme and
 * scale. It returns false, changing nothing, when the block is refused.
 */
#include "processor/ParameterTreeLoad.h"
#include "processor/QuorvelVerbProcessor.h"
#include "processor/StateReaders.h"
#include "processor/StateText.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quorvel
{
namespace
{
constexpr int kJsonHeaderSize = 8;

struct JsonImport
{
    // Keyed by parameter id; ids the processor has no parameter for are skipped on import.
    std::map<std::string, float> values;
    // Set to 1 when the theme field parses to the string "Dusk", to 0 for any other string, and
    // left unset otherwise.
    std::optional<int> theme;
    std::optional<float> scale;
};

// Texts the framework's JSON parser cannot read safely count as unparseable.
bool isUnsafeJson (const juce::String& text)
{
    return jsonIsTooComplex (text) || jsonHasUnsafeNumber (text);
}

// Parses JSON text held inside a JSON string; anything unreadable gives a void var.
juce::var parseEmbeddedJson (const juce::var& member)
{
    const auto text = member.toString();

    if (isUnsafeJson (text))
        return {};

    return juce::JSON::fromString (text);
}

void readParams (juce::DynamicObject& params, JsonImport& import)
{
    for (const auto& member : params.getProperties())
    {
        const auto* setting = member.value.getDynamicObject();

        if (setting == nullptr)
            continue;

        std::optional<float> value;

        // "f32" wins when both are present; a setting with neither leaves no value.
        if (setting->hasProperty ("f32"))
            value = static_cast<float> (numberFromVar (setting->getProperty ("f32")));
        else if (setting->hasProperty ("bool"))
            value = static_cast<bool> (setting->getProperty ("bool")) ? 1.0f : 0.0f;

        // A NaN would reach the audio thread unlimited; it is no value at all.
        if (value.has_value() && ! std::isnan (*value))
            import.values[member.name.toString().toStdString()] = *value;
    }
}

void readFields (const juce::var& fields, JsonImport& import)
{
    // Theme and editor state are JSON texts stored as strings, so each is parsed a second time
    // under the same safety checks.
    const auto theme = parseEmbeddedJson (fields.getProperty ("theme", {}));

    if (theme.isString())
        import.theme = theme.toString() == "Dusk" ? 1 : 0;

    const auto editorState = parseEmbeddedJson (fields.getProperty ("editor-state", {}));

    if (auto* object = editorState.getDynamicObject(); object != nullptr && object->hasProperty ("scale_factor"))
    {
        // A scale that is no finite number counts as none.
        const auto scale = static_cast<float> (numberFromVar (object->getProperty ("scale_factor")));
        if (std::isfinite (scale))
            import.scale = scale;
    }
}

std::optional<JsonImport> readJsonBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kJsonHeaderSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const auto length = juce::ByteOrder::littleEndianInt64 (bytes);

    // A 20-byte block allows at most 12 bytes of text; any larger stated length is refused rather
    // than read past the end of the block.
    if (length > static_cast<std::uint64_t> (sizeInBytes - kJsonHeaderSize))
        return {};

    if (bytes[kJsonHeaderSize] != '{')
        return {};

    const auto text = utf8TextFromBytes (bytes + kJsonHeaderSize, static_cast<size_t> (length));

    if (isUnsafeJson (text))
        return {};

    const auto root = juce::JSON::parse (text);
    const auto params = root.getProperty ("params", {});

    // Without an object under "params" the whole block is refused, its fields included.
    if (! params.isObject() || params.getDynamicObject() == nullptr)
        return {};

    JsonImport import;
    readParams (*params.getDynamicObject(), import);
    readFields (root.getProperty ("fields", {}), import);
    return import;
}
} // namespace

bool importJsonStateBlock (QuorvelVerbProcessor& processor, const void* data, int sizeInBytes)
{
    const auto import = readJsonBlock (data, sizeInBytes);

    if (! import.has_value())
        return false;

    auto& apvts = processor.apvts;
    auto tree = apvts.copyState();

    for (auto child : tree)
    {
        const auto id = child.getProperty ("id").toString();
        const auto found = import->values.find (id.toStdString());
        auto* parameter = apvts.getParameter (id);

        if (found == import->values.end() || parameter == nullptr)
            continue;

        // snapToLegalValue clamps to the range and snaps to its interval, so an imported value
        // above the maximum arrives as the maximum.
        const auto limited = parameter->getNormalisableRange().snapToLegalValue (found->second);
        child.setProperty ("value", static_cast<double> (limited), nullptr);
    }

    loadParameterTree (apvts, tree);

    if (import->theme.has_value())
        processor.theme.store (*import->theme);

    if (import->scale.has_value())
        processor.uiScale.store (*import->scale);

    return true;
}
} // namespace quorvel
