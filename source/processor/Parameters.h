#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace quorvel
{
// Value-to-text functions: a value in the parameter's own unit to its display text.
std::string formatPercent (float value);
std::string formatMilliseconds (float value);
std::string formatSeconds (float value);
std::string formatPlain (float value);
std::string formatFrequency (float value);
std::string formatRate (float value);
std::string formatWaveShape (float value);

// The fourteen parameters, in the order the host lists them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace quorvel
