#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorvel
{
// Makes `tree` the parameter value tree of `apvts` through replaceState, so parameters
// change only through the framework: one value notification per parameter whose value
// changes, no gestures, missing parameters appended and set to their defaults.
//
// Beyond what replaceState alone does:
// - a value that the framework's approximate float comparison finds equal to the
//   parameter's current one leaves the parameter alone and is stored as that value;
// - a "value" that is no number at all (NaN) counts as absent, i.e. the default;
// - a "value" text whose exponent would overflow the framework's reading is shortened to
//   one of the same effect;
// - a "value" that the framework's rounding would move on at every save and load is moved
//   to where that rounding settles, so a loaded state saves and loads back exactly;
// - pending parameter changes are written to the old tree first, so only parameters that
//   this load changes get their "value" written into the new tree.
void loadParameterTree (juce::AudioProcessorValueTreeState& apvts, juce::ValueTree tree);
} // namespace quorvel
