#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvel::artgen
{
// A transparent ARGB image of the art's pixel size and a Graphics on it that draws in
// console units: (0, 0) is the top-left of `box` on the console.
struct ArtCanvas
{
    ArtCanvas (juce::Rectangle<float> box, int pixelWidth, int pixelHeight);

    juce::Image image;
    juce::Graphics g;
};

inline constexpr float kPixelsPerUnit = 2.0f;

// Art size in pixels: twice the console size, rounded to whole pixels.
int artPixels (float consoleUnits);

juce::Image makeTransparentImage (int width, int height);

// Softens an image in place with a Gaussian kernel of the given size in pixels.
void blurImage (juce::Image& image, float radiusPixels);

// Multiplies every pixel (premultiplied) by the given opacity.
void fadeImage (juce::Image& image, float opacity);

bool writePng (const juce::Image& image, const juce::File& file);
bool writeJpeg (const juce::Image& image, const juce::File& file, float quality);
} // namespace quorvel::artgen
