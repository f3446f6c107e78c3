#include "ImageDecoding.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace quorvel::gui
{
namespace
{
// More pixels than any console art by far; bigger headers are treated as damage rather
// than allocated.
constexpr png_uint_32 maxPngPixels = 1u << 26;

struct PngSource
{
    const png_byte* data;
    size_t size;
    size_t position = 0;
};

struct PngRows
{
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
};

void readPngBytes (png_structp png, png_bytep destination, png_size_t length)
{
    auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

    if (length > source.size - source.position)
        png_error (png, "truncated");

    std::memcpy (destination, source.data + source.position, length);
    source.position += length;
}

[[noreturn]] void abandonPng (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void ignorePngWarning (png_structp, png_const_charp) {}

// Reads the whole image with the same calls and transforms JUCE's reader makes, so that any
// error it would meet is met here first.
bool pngReadsCleanly (const void* data, size_t sizeInBytes)
{
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, abandonPng, ignorePngWarning);

    if (png == nullptr)
        return false;

    png_infop info = png_create_info_struct (png);

    if (info == nullptr)
    {
        png_destroy_read_struct (&png, nullptr, nullptr);
        return false;
    }

    // Everything that changes after setjmp lives on the heap or is volatile.
    auto source = std::make_unique<PngSource> (PngSource { static_cast<const png_byte*> (data), sizeInBytes });
    auto buffers = std::make_unique<PngRows>();
    volatile bool readCleanly = false;

    if (setjmp (png_jmpbuf (png)) == 0)
    {
        png_set_read_fn (png, source.get(), readPngBytes);
        png_read_info (png, info);

        png_uint_32 width = 0, height = 0;
        int bitDepth = 0, colourType = 0, interlaceType = 0;
        png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, &interlaceType, nullptr, nullptr);

        if (width == 0 || height == 0 || width > maxPngPixels / height)
            png_error (png, "too large");

        if (bitDepth == 16)
            png_set_strip_16 (png);

        if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
            png_set_expand (png);

        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (png);

        if (png_get_valid (png, info, PNG_INFO_tRNS))
            png_set_expand (png);

        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);

        // Room for 8 bytes a pixel, twice what the transforms above produce.
        const size_t rowBytes = static_cast<size_t> (width) * 8;
        buffers->pixels.resize (rowBytes * height);
        buffers->rows.resize (height);

        for (size_t y = 0; y < height; ++y)
            buffers->rows[y] = buffers->pixels.data() + rowBytes * y;

        png_read_image (png, buffers->rows.data());
        png_read_end (png, info);
        readCleanly = true;
    }

    png_destroy_read_struct (&png, &info, nullptr);
    return readCleanly;
}
} // namespace

juce::Image decodeImage (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return {};

    juce::MemoryInputStream stream (data, sizeInBytes, false);
    juce::PNGImageFormat png;

    if (png.canUnderstand (stream) && ! pngReadsCleanly (data, sizeInBytes))
        return {};

    return juce::ImageFileFormat::loadFrom (data, sizeInBytes);
}
} // namespace quorvel::gui
