#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvel::gui::console
{
// The console's face: the background art, or a plain fill where the art is missing.
inline const juce::Colour kPlainFace { 0xFF141414 };

// The background art at `scale` device pixels per unit, covering the console from its origin;
// a null image when the art is missing.
juce::Image consoleFaceArt (float scale);

// Draws the face into the context of a widget whose top-left is `origin` (console units).
void drawConsoleFace (juce::Graphics& g, juce::Point<float> origin);
} // namespace quorvel::gui::console
