#include "processor/ParameterTreeLoad.h"

#include <cmath>
#include <set>

namespace quorvel
{
namespace
{
const juce::Identifier kIdProperty { "id" };
const juce::Identifier kValueProperty { "value" };

float defaultValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}
} // namespace

void loadParameterTree (juce::AudioProcessorValueTreeState& apvts, juce::ValueTree tree)
{
    // Brings every parameter's "value" in the current tree up to date and clears the
    // framework's pending-write flags.
    apvts.copyState();

    std::set<juce::String> seen;

    for (auto child : tree)
    {
        const auto id = child.getProperty (kIdProperty).toString();
        auto* parameter = apvts.getParameter (id);

        // Only the first child of an id is adjusted; later duplicates are left to the
        // framework as they stand.
        if (parameter == nullptr || ! seen.insert (id).second)
            continue;

        if (const auto* value = child.getPropertyPointer (kValueProperty))
            if (std::isnan (static_cast<float> (*value)))
                child.removeProperty (kValueProperty, nullptr);

        const float current = apvts.getRawParameterValue (id)->load();
        const float loaded = child.hasProperty (kValueProperty)
                                 ? static_cast<float> (child.getProperty (kValueProperty))
                                 : defaultValueOf (*parameter);

        if (loaded != current && juce::approximatelyEqual (loaded, current))
            child.setProperty (kValueProperty, static_cast<double> (current), nullptr);
    }

    apvts.replaceState (tree);
}
} // namespace quorvel
