/*
 * Checks the processor's parameter layout against fixed tables. It covers the order, ids, names,
 * kinds and normalised defaults of all fourteen parameters, the exact single-precision ranges and
 * skews of the twelve float ones, the texts shown for values, and the values read back from typed
 * text. Each test builds its own QuorvelVerbProcessor and reaches parameters through getParameters
 * or apvts. The parameter helper records a failure naming any id that apvts does not return.
 */
#include "processor/ParameterIds.h"
#include "processor/Parameters.h"
#include "processor/QuorvelVerbProcessor.h"

#include <gtest/gtest.h>

namespace
{
using quorvel::QuorvelVerbProcessor;

juce::RangedAudioParameter& parameter (QuorvelVerbProcessor& processor, const char* id)
{
    auto* p = processor.apvts.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

TEST (Parameters, LayoutOrderNamesKindsAndDefaults)
{
    struct Row
    {
        const char* id;
        const char* name;
        bool onOff;
        float normalisedDefault;
    };
    // The normalised defaults follow from the ranges in the next test. For size, (1 - 0.5) / 1.5 =
    // 0.333333. For decay with skew 0.25, ((3 - 0.2) / 29.8)^0.25 ≈ 0.55365.
    const Row rows[] = {
        { "mix", "Mix", false, 0.350000f },
        { "predelay", "Predelay", false, 0.320445f },
        { "decay", "Decay", false, 0.553650f },
        { "size", "Size", false, 0.333333f },
        { "damping", "Damping", false, 0.728756f },
        { "mod_depth", "Mod Depth", false, 0.500000f },
        { "mod_rate", "Mod Rate", false, 0.513154f },
        { "low_cut", "Low Cut", false, 0.515663f },
        { "high_cut", "High Cut", false, 0.805534f },
        { "width", "Width", false, 0.500000f },
        { "duck", "Ducking", false, 0.0f },
        { "bypass", "Bypass", true, 0.0f },
        { "mod_shape", "Wave", false, 0.0f },
        { "mod_on", "Modulation", true, 1.0f },
    };

    QuorvelVerbProcessor processor;
    const auto& params = processor.getParameters();
    // The host sees parameters by index, so both the count and the order are fixed. Row i must
    // also match ids::all at i.
    ASSERT_EQ (params.size(), 14);

    for (int i = 0; i < 14; ++i)
    {
        SCOPED_TRACE (rows[i].id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), rows[i].id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), rows[i].name);
        EXPECT_NEAR (p->getDefaultValue(), rows[i].normalisedDefault, 1.0e-6);
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue());
        // On/off rows must be bool parameters and every other row a float parameter; the two
        // checks exclude each other.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, rows[i].onOff);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr, ! rows[i].onOff);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getLabel(), juce::String());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (juce::String (quorvel::ids::all[(size_t) i]), rows[i].id);
    }
}

TEST (Parameters, RangesAndSkewsAreExactSinglePrecisionValues)
{
    struct Row
    {
        const char* id;
        float start, end, skew, defaultValue;
    };
    const Row rows[] = {
        { "mix", 0.0f, 1.0f, 1.0f, 0.35f },
        { "predelay", 0.0f, 500.0f, 0.35355338f, 20.0f },
        { "decay", 0.2f, 30.0f, 0.25f, 3.0f },
        { "size", 0.5f, 2.0f, 1.0f, 1.0f },
        { "damping", 500.0f, 20000.0f, 0.25f, 6000.0f },
        { "mod_depth", 0.0f, 1.0f, 1.0f, 0.5f },
        { "mod_rate", 0.05f, 5.0f, 0.35355338f, 0.8f },
        { "low_cut", 10.0f, 1000.0f, 0.25f, 80.0f },
        { "high_cut", 1000.0f, 20000.0f, 0.25f, 9000.0f },
        { "width", 0.0f, 2.0f, 1.0f, 1.0f },
        { "duck", 0.0f, 1.0f, 1.0f, 0.0f },
        { "mod_shape", 0.0f, 1.0f, 1.0f, 0.0f },
    };

    QuorvelVerbProcessor processor;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (row.id));
        ASSERT_NE (p, nullptr);
        const auto& range = p->getNormalisableRange();
        // Exact equality: each bound and skew must be these very float values, with no step
        // interval and no symmetric skew.
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.skew, row.skew);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_FALSE (range.symmetricSkew);
        // The framework keeps the default normalised, so the raw value comes back within rounding.
        const float tolerance = std::abs (row.defaultValue) * 1.0e-6f;
        EXPECT_NEAR (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), row.defaultValue, tolerance);
        // The raw value held by apvts must match the same default.
        EXPECT_NEAR (processor.apvts.getRawParameterValue (row.id)->load(), row.defaultValue, tolerance);
    }
}

// Value texts, both from values in the parameter's own unit and from normalised values
// as the host asks for them.
TEST (Parameters, ValueTexts)
{
    struct Row
    {
        std::string (*format) (float);
        float value;
        const char* expected;
    };
    // Frequencies switch to kHz from 1000 upward, yet 999.95 rounds to "1000.0 Hz" and stays in
    // Hz. The wave shape reads "Sine" up to 0.005 and "Square" from 0.995, with percentages in
    // between.
    const Row rows[] = {
        { quorvel::formatPercent, 0.345f, "34%" },
        { quorvel::formatPercent, 0.35f, "35%" },
        { quorvel::formatPercent, 2.0f, "200%" },
        { quorvel::formatMilliseconds, 20.0f, "20.0 ms" },
        { quorvel::formatSeconds, 3.0f, "3.00 s" },
        { quorvel::formatPlain, 1.0f, "1.00" },
        { quorvel::formatFrequency, 80.0f, "80.0 Hz" },
        { quorvel::formatFrequency, 999.9f, "999.9 Hz" },
        { quorvel::formatFrequency, 999.95f, "1000.0 Hz" },
        { quorvel::formatFrequency, 1000.0f, "1.0 kHz" },
        { quorvel::formatFrequency, 6000.0f, "6.0 kHz" },
        { quorvel::formatFrequency, 20000.0f, "20.0 kHz" },
        { quorvel::formatRate, 0.8f, "0.80 Hz" },
        { quorvel::formatWaveShape, 0.0f, "Sine" },
        { quorvel::formatWaveShape, 0.005f, "Sine" },
        { quorvel::formatWaveShape, 0.0051f, "1%" },
        { quorvel::formatWaveShape, 0.9949f, "99%" },
        { quorvel::formatWaveShape, 0.995f, "Square" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (row.format (row.value), row.expected) << "value " << row.value;

    struct NormalisedRow
    {
        const char* id;
        float normalised;
        const char* expected;
    };
    // With range conversion start + (end - start) * p^(1/skew), 0.5 gives: damping 500 + 19500 *
    // 0.0625 = 1718.75, shown as "1.7 kHz"; decay 0.2 + 29.8 * 0.0625 = 2.0625, shown as "2.06 s";
    // predelay 500 * 0.5^2.828 ≈ 70.4 ms.
    const NormalisedRow normalisedRows[] = {
        { "damping", 0.5f, "1.7 kHz" },
        { "decay", 0.5f, "2.06 s" },
        { "predelay", 0.5f, "70.4 ms" },
        { "mix", 0.35f, "35%" },
        { "bypass", 0.0f, "Off" },
        { "bypass", 1.0f, "On" },
        { "mod_on", 1.0f, "On" },
    };
    QuorvelVerbProcessor processor;
    for (const auto& row : normalisedRows)
        EXPECT_EQ (parameter (processor, row.id).getText (row.normalised, 1024), row.expected) << row.id;
}

// Typed texts, read back in the parameter's own unit (after the framework's clamp to the range).
TEST (Parameters, TypedTexts)
{
    struct Row
    {
        const char* id;
        const char* text;
        float expected;
    };
    // Text that fails to parse, and empty text, give the default. A bare number is read as a
    // percentage for mix, so "0.5" becomes 0.005, but as a plain value for mod_shape.
    const Row rows[] = {
        { "damping", "8k", 8000.0f },
        { "damping", "8 kHz", 8000.0f },
        { "damping", "8K", 8000.0f },
        { "damping", "8000", 8000.0f },
        { "damping", "abc", 6000.0f },
        { "damping", "k", 20000.0f }, // 6,000,000 clamped to the top
        { "low_cut", "0.1kHz", 100.0f },
        { "mix", "50%", 0.5f },
        { "mix", "50", 0.5f },
        { "mix", "0.5", 0.005f },
        { "mix", "", 0.35f },
        { "width", "150", 1.5f },
        { "duck", "  25 %", 0.25f },
        { "predelay", "120 ms", 120.0f },
        { "predelay", "", 20.0f },
        { "decay", "2.5s", 2.5f },
        { "decay", "x", 3.0f },
        { "mod_rate", "1.5 Hz", 1.5f },
        { "mod_shape", "Square", 1.0f },
        { "mod_shape", "0.5", 0.5f },
        { "mod_shape", "50%", 0.5f },
        { "bypass", "yes", 1.0f },
        { "bypass", "Off", 0.0f },
        { "mod_on", "false", 0.0f },
        { "mod_on", "TRUE", 1.0f },
    };

    QuorvelVerbProcessor processor;
    for (const auto& row : rows)
    {
        auto& p = parameter (processor, row.id);
        // getValueForText yields a normalised value, and converting it back gives the parameter's
        // own unit for comparison.
        const float value = p.convertFrom0to1 (p.getValueForText (row.text));
        // The small absolute term lets rows that expect 0 pass within rounding.
        EXPECT_NEAR (value, row.expected, std::abs (row.expected) * 1.0e-5f + 1.0e-6f) << row.id << " \"" << row.text << "\"";
    }
}
} // namespace
