#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace quorvel::gui::console
{
// One stop of the warm colour ramp the displays use, in a bright and a dark set.
struct TailRampStop
{
    float position;
    int brightRed, brightGreen, brightBlue;
    int darkRed, darkGreen, darkBlue;
};

inline constexpr std::array<TailRampStop, 5> kTailRamp { {
    { 0.0f,  255, 245, 232, 190, 80, 20 },
    { 0.25f, 252, 214, 160, 170, 55, 8 },
    { 0.5f,  245, 140, 50,  140, 30, 2 },
    { 0.75f, 225, 80, 20,   100, 15, 0 },
    { 1.0f,  190, 40, 8,    60, 8, 0 },
} };

// The opaque ramp colour at x (0 ... 1) from the bright or the dark set.
juce::Colour tailColourAt (float x, bool dark);

// Strokes `path` four times, wide and faint to narrow and bright, for a glowing line.
void strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour glow, juce::Colour core, float width);
} // namespace quorvel::gui::console
