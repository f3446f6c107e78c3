/*
 * Builds the plugin's parameter layout: twelve float parameters and two switches, each float
 * paired with a function that prints its value and one that reads typed text back. floatParam
 * wraps both into the framework's attributes; percentParam and hzParam fix the range shape and the
 * reader for their kind, and the public format functions serve as the printers. Readers start from
 * the parameter's default, so text with no leading number yields that default.
 */
#include "processor/Parameters.h"

#include "processor/ParameterIds.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace quorvel
{
namespace
{
using ValueToText = std::string (*) (float);
using TextToValue = std::function<float (const juce::String&)>;

// The words the wave shape shows at its two ends.
constexpr const char* kSineText = "Sine";
constexpr const char* kSquareText = "Square";

// The square root of 2 divided by 4, as the nearest single-precision value.
constexpr float kQuarterRootTwoSkew = 0.35355338f;

// Prints into a 64-byte buffer; snprintf cuts longer output and still terminates it, so the text
// returned has at most 63 characters.
template <typename... Args>
std::string printed (const char* format, Args... args)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), format, args...);
    return buffer;
}

// Reads the leading number of a text; false when no character could be consumed or the text
// reads as NaN, which is no number to set. Infinities stay: the range limits them. `rest`, when
// given, is set to the text that follows the number.
bool readLeadingNumber (const std::string& text, float& result, const char** rest = nullptr)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const float value = std::strtof (begin, &end);
    if (end == begin || std::isnan (value))
        return false;
    result = value;
    // Only a successful read writes `result`, which is why every caller preloads it with its
    // default.
    if (rest != nullptr)
        *rest = end;
    return true;
}

// Every parameter gets version 1 of its id; the maximum-length argument the framework passes to
// the printer is ignored.
std::unique_ptr<juce::AudioParameterFloat> floatParam (const char* id,
                                                       const char* name,
                                                       juce::NormalisableRange<float> range,
                                                       float defaultValue,
                                                       ValueToText valueToText,
                                                       TextToValue textToValue)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction ([valueToText] (float value, int) {
                              return juce::String::fromUTF8 (valueToText (value).c_str());
                          })
                          .withValueFromStringFunction (std::move (textToValue));

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                        name,
                                                        range,
                                                        defaultValue,
                                                        attributes);
}

// Only the leading number counts, so a unit after it is skipped: "250 ms" reads 250, and "fast"
// reads the default.
TextToValue number (float defaultValue)
{
    return [defaultValue] (const juce::String& text) {
        float value = defaultValue;
        readLeadingNumber (text.toStdString(), value);
        return value;
    };
}

// Reads the texts the wave shape shows: "Sine", "Square" and percentages. A bare number is a
// fraction of the way from sine to square.
TextToValue waveShapeReader (float defaultValue)
{
    return [defaultValue] (const juce::String& text) {
        const auto word = text.trim();
        if (word.equalsIgnoreCase (kSineText))
            return 0.0f;
        if (word.equalsIgnoreCase (kSquareText))
            return 1.0f;

        float value = defaultValue;
        const char* rest = nullptr;
        const std::string utf8 = text.toStdString();
        // "40%" or "40 %" reads 40 / 100 = 0.4, while "0.4" reads 0.4 as it stands.
        if (! readLeadingNumber (utf8, value, &rest))
            return defaultValue;
        while (std::isspace (static_cast<unsigned char> (*rest)))
            ++rest;
        return *rest == '%' ? value / 100.0f : value;
    };
}

std::unique_ptr<juce::AudioParameterFloat> percentParam (const char* id, const char* name, float end, float defaultValue)
{
    // Typed text is in percent while the value is a fraction; the default is scaled up so that a
    // failed read divides back to it, and "35" reads 0.35.
    auto reader = [defaultValue] (const juce::String& text) {
        float value = defaultValue * 100.0f;
        readLeadingNumber (text.toStdString(), value);
        return value / 100.0f;
    };
    return floatParam (id, name, { 0.0f, end, 0.0f, 1.0f }, defaultValue, formatPercent, reader);
}

std::unique_ptr<juce::AudioParameterFloat> hzParam (const char* id, const char* name, float start, float end, float defaultValue)
{
    // "2.5k", "2.5 kHz" and "2.5K" all read 2.5 * 1000 = 2500; "440" reads 440.
    auto reader = [defaultValue] (const juce::String& text) {
        const std::string utf8 = text.toStdString();
        float value = defaultValue;
        readLeadingNumber (utf8, value);
        // A 'k' anywhere in the text means kilohertz, wherever the number stands.
        for (const char c : utf8)
        {
            if (std::tolower (static_cast<unsigned char> (c)) == 'k')
            {
                value *= 1000.0f;
                break;
            }
        }
        return value;
    };
    // A skew of 0.25 gives the low frequencies more of the control's travel.
    return floatParam (id, name, { start, end, 0.0f, 0.25f }, defaultValue, formatFrequency, reader);
}
} // namespace

std::string formatPercent (float value)
{
    // The value is a fraction: 0.35 prints "35%".
    return printed ("%.0f%%", static_cast<double> (value) * 100.0);
}

std::string formatMilliseconds (float value)
{
    return printed ("%.1f ms", static_cast<double> (value));
}

std::string formatSeconds (float value)
{
    return printed ("%.2f s", static_cast<double> (value));
}

std::string formatPlain (float value)
{
    return printed ("%.2f", static_cast<double> (value));
}

std::string formatFrequency (float value)
{
    // 6000 prints "6.0 kHz" and 80 prints "80.0 Hz".
    if (value < 1000.0f)
        return printed ("%.1f Hz", static_cast<double> (value));
    return printed ("%.1f kHz", static_cast<double> (value) / 1000.0);
}

std::string formatRate (float value)
{
    return printed ("%.2f Hz", static_cast<double> (value));
}

std::string formatWaveShape (float value)
{
    // Values within 0.005 of either end show the word, so 0.003 shows "Sine" rather than "0%"; 0.5
    // shows "50%".
    if (value <= 0.005f)
        return kSineText;
    if (value >= 0.995f)
        return kSquareText;
    return formatPercent (value);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Parameters are added in the order of ids::all, which fixes the order in which the host lists
    // them.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (percentParam (ids::mix, "Mix", 1.0f, 0.35f));
    // Predelay runs from 0 to 500 ms with a default of 20; a skew below 1 spreads the short times
    // over more of the travel.
    layout.add (floatParam (ids::predelay, "Predelay", { 0.0f, 500.0f, 0.0f, kQuarterRootTwoSkew }, 20.0f, formatMilliseconds, number (20.0f)));
    layout.add (floatParam (ids::decay, "Decay", { 0.2f, 30.0f, 0.0f, 0.25f }, 3.0f, formatSeconds, number (3.0f)));
    layout.add (floatParam (ids::size, "Size", { 0.5f, 2.0f, 0.0f, 1.0f }, 1.0f, formatPlain, number (1.0f)));
    layout.add (hzParam (ids::damping, "Damping", 500.0f, 20000.0f, 6000.0f));
    layout.add (percentParam (ids::modDepth, "Mod Depth", 1.0f, 0.5f));
    layout.add (floatParam (ids::modRate, "Mod Rate", { 0.05f, 5.0f, 0.0f, kQuarterRootTwoSkew }, 0.8f, formatRate, number (0.8f)));
    layout.add (hzParam (ids::lowCut, "Low Cut", 10.0f, 1000.0f, 80.0f));
    layout.add (hzParam (ids::highCut, "High Cut", 1000.0f, 20000.0f, 9000.0f));
    // Width goes up to 2, shown as 200%, with 100% as the default.
    layout.add (percentParam (ids::width, "Width", 2.0f, 1.0f));
    layout.add (percentParam (ids::duck, "Ducking", 1.0f, 0.0f));
    // Bypass starts off; this is also the parameter that getBypassParameter hands the host.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids::bypass, 1 }, "Bypass", false));
    // Wave shape runs linearly from 0, shown as Sine, to 1, shown as Square.
    layout.add (floatParam (ids::modShape, "Wave", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f, formatWaveShape, waveShapeReader (0.0f)));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids::modOn, 1 }, "Modulation", true));

    return layout;
}
} // namespace quorvel
