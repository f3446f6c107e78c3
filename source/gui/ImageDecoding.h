#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorvel::gui
{
/** Decodes PNG, JPEG or GIF bytes, recognised by their content, like
    juce::ImageFileFormat::loadFrom; a null image when they do not decode.

    PNG bytes are first read through libpng with an error handler of our own: JUCE's PNG
    reader, built against the system libpng, crashes on damaged data, so bytes libpng
    rejects never reach it. */
juce::Image decodeImage (const void* data, size_t sizeInBytes);
} // namespace quorvel::gui
