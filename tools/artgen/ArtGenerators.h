#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace quorvel::artgen
{
// Every piece of console art by art name, in the pixel size the console draws it at.
using ArtSet = std::map<juce::String, juce::Image>;

juce::Image drawConsoleBackground();
void drawKnobArt (ArtSet& art);
void drawDialArt (ArtSet& art);
void drawPowerArt (ArtSet& art);

// The background with the lit art composited as the widgets draw it, at a normalised value.
juce::Image drawPreview (const ArtSet& art, float value);
} // namespace quorvel::artgen
