/*
 * Encodes a width × height buffer of packed RGB pixels, stored row by row, as a PNG file using
 * JUCE's software image and PNG encoder.
 */
#include "PngWriter.h"

#include <juce_graphics/juce_graphics.h>

#include <fstream>

namespace quorvel::host::cli
{
bool writePng (const std::string& path, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height)
{
    // Rejects zero sizes and buffers shorter than width × height, and ignores any extra pixels;
    // the product is taken in size_t.
    if (width == 0 || height == 0 || pixels.size() < static_cast<size_t> (width) * height)
        return false;

    juce::Image image (juce::Image::RGB, static_cast<int> (width), static_cast<int> (height), false, juce::SoftwareImageType());

    {
        // The inner block ends the BitmapData's lifetime before the image is encoded.
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                bitmap.setPixelColour (static_cast<int> (x), static_cast<int> (y),
                                       juce::Colour (0xff000000u | pixels[static_cast<size_t> (y) * width + x]));
    }

    juce::MemoryOutputStream encoded;
    if (! juce::PNGImageFormat().writeImageToStream (image, encoded))
        return false;

    // The file is opened only after encoding has succeeded; write errors show in the stream state.
    std::ofstream file (path, std::ios::binary);
    file.write (static_cast<const char*> (encoded.getData()), static_cast<std::streamsize> (encoded.getDataSize()));
    return static_cast<bool> (file);
}
} // namespace quorvel::host::cli
