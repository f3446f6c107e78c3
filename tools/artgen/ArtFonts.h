#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvel::artgen
{
enum class Weight { light, regular, semiBold, bold };

// Inter from the library's embedded fonts, so the art uses the console's own typeface.
juce::Font interFont (Weight weight, float height, float tracking = 0.0f);

// Draws one line of text centred on x with its baseline at y.
void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Font font,
                      float centreX, float baseline, juce::Colour colour);

// Text cut into the metal: a dark shadow above and a faint highlight below the face.
void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Font font,
                       float centreX, float baseline, juce::Colour colour);
} // namespace quorvel::artgen
