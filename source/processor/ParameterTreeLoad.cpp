#include "processor/ParameterTreeLoad.h"
#include "processor/StateText.h"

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

// What a parameter reports after the framework sets it to `value`: it normalises the value,
// stores it denormalised, then reports it normalised and denormalised again, rounding at
// each step. On a skewed range that may land a step away from the value set.
float reportedAfterSetting (const juce::RangedAudioParameter& parameter, float value)
{
    const auto stored = parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (stored));
}

// A value near `value` that the parameter reports unchanged once set, so that a loaded
// value saves and loads back exactly. Rounding settles within a few steps.
float settledValue (const juce::RangedAudioParameter& parameter, float value)
{
    constexpr int kMaxSteps = 16;
    auto settled = reportedAfterSetting (parameter, value);

    for (int step = 0; step < kMaxSteps; ++step)
    {
        const auto next = reportedAfterSetting (parameter, settled);
        if (next == settled)
            break;
        settled = next;
    }
    return settled;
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

        if (parameter == nullptr)
            continue;

        // The framework reads the "value" text of every child of a parameter, duplicates
        // included; an exponent it would overflow on is shortened to one of the same effect.
        if (const auto* value = child.getPropertyPointer (kValueProperty); value != nullptr && value->isString())
            if (const auto safe = withSafeExponent (value->toString()); safe != value->toString())
                child.setProperty (kValueProperty, safe, nullptr);

        if (const auto* value = child.getPropertyPointer (kValueProperty))
            if (std::isnan (static_cast<float> (*value)))
                child.removeProperty (kValueProperty, nullptr);

        // A value that rounding would carry one step on at every load is moved to where the
        // rounding settles; any other text stays as written.
        if (const auto* value = child.getPropertyPointer (kValueProperty))
        {
            const auto asRead = static_cast<float> (*value);
            const auto reported = reportedAfterSetting (*parameter, asRead);

            if (reportedAfterSetting (*parameter, reported) != reported)
                child.setProperty (kValueProperty, static_cast<double> (settledValue (*parameter, asRead)), nullptr);
        }

        // Only the first child of an id is adjusted further; later duplicates are left to
        // the framework as they stand.
        if (! seen.insert (id).second)
            continue;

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
