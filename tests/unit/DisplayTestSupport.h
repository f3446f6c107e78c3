#pragma once

// Helpers for the display tests: one widget rendered alone, regions of snapshots compared,
// parameters set in their own units.
#include "ConsoleTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace quorvel::testing
{
// `widget` alone on a transparent image at `scale` pixels per console unit.
inline juce::Image renderAlone (juce::Component& widget, float scale)
{
    return widget.createComponentSnapshot (widget.getLocalBounds(), true, scale);
}

// The pixel of an image of `widget` rendered alone at `scale`, at a console position.
inline juce::Colour widgetPixelAt (const juce::Image& image, const juce::Component& widget,
                                   float consoleX, float consoleY, float scale)
{
    return image.getPixelAt ((int) std::floor ((consoleX - (float) widget.getX()) * scale),
                             (int) std::floor ((consoleY - (float) widget.getY()) * scale));
}

// The pixels of a console rectangle (console units) in a snapshot made at `scale`.
inline juce::Rectangle<int> pixelArea (juce::Rectangle<float> consoleArea, float scale)
{
    return (consoleArea * scale).getSmallestIntegerContainer();
}

inline int countDifferingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;
    return count;
}

inline int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    return countDifferingPixels (a, b, a.getBounds());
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

inline void setInUnits (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
} // namespace quorvel::testing
