#pragma once

// The test art this executable's art folder holds, by name, with the colours the tests
// look for. Everything not listed comes from the built-in art.
#include <juce_graphics/juce_graphics.h>

namespace quorvel::testing::widgetart
{
// Solid art for probing where drawLitArc puts the arc and the tips.
inline const juce::Colour kProbeArcColour { 0xFFFF0000 };
inline const juce::Colour kProbeTipColour { 0xFF0000FF };

// The dial's ball, solid green, so that it can be found in a snapshot.
inline const juce::Colour kBallColour { 0xFF00FF00 };

// arc_predelay: every sampled pixel opaque, half 0xFF203040 and half 0xFF213142 (the
// truncated mean is 0xFF203041); the pixels between the samples are white.
inline const juce::Colour kPatternA { 0xFF203040 };
inline const juce::Colour kPatternB { 0xFF213142 };
inline const juce::Colour kPatternAccent { 0xFF203041 };

// Writes the test art into `folder`; false when a file cannot be written.
bool writeTestArt (const juce::File& folder);
} // namespace quorvel::testing::widgetart
