#pragma once

#include <juce_core/juce_core.h>

namespace quorvel::gui::console
{
// A knob's value text as the console prints it: the number, then a smaller unit.
struct ValueTextParts
{
    juce::String number;
    juce::String unit;

    // "6.0 kHz" -> "6.0" + "kHz"; "35%" -> "35" + "%"; "1.00" -> "1.00" alone.
    static ValueTextParts split (const juce::String& text);
};
} // namespace quorvel::gui::console
