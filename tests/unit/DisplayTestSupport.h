#pragma once

// Helpers for the display tests: pixels of a widget rendered alone, transparency, the
// orange of display light.
#include "ConsoleTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace quorvel::testing
{
// The pixel of an image of `widget` rendered alone at `scale`, at a console position.
inline juce::Colour widgetPixelAt (const juce::Image& image, const juce::Component& widget,
                                   float consoleX, float consoleY, float scale)
{
    return image.getPixelAt ((int) std::floor ((consoleX - (float) widget.getX()) * scale),
                             (int) std::floor ((consoleY - (float) widget.getY()) * scale));
}

inline bool isTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// Orange light: red well above blue, clearly brighter than the dark console face.
inline bool looksOrange (juce::Colour c)
{
    return c.getRed() > 150 && c.getRed() > c.getBlue() + 80 && c.getRed() >= c.getGreen();
}
} // namespace quorvel::testing
