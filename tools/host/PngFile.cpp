/*
 * Encodes a buffer of 0xRRGGBB pixels as an 8-bit RGB PNG with libpng, one row at a time,
 * returning false on bad sizes, a file that cannot be opened, a libpng error or a failed final
 * flush.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace quorvel::host
{
bool writePng (const std::string& path, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height)
{
    // Pixels beyond width*height are ignored; fewer are refused, because the loop below reads
    // every index up to that product.
    if (width == 0 || height == 0 || pixels.size() < static_cast<size_t> (width) * height)
        return false;

    std::unique_ptr<FILE, int (*) (FILE*)> file (std::fopen (path.c_str(), "wb"), &std::fclose);
    if (file == nullptr)
        return false;

    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_write_struct (&png, nullptr);
        return false;
    }

    // Made before setjmp so that a longjmp back does not skip its destructor.
    std::vector<png_byte> row (static_cast<size_t> (width) * 3);

    // libpng reports errors by longjmp; nothing with a destructor is made after this point.
    if (setjmp (png_jmpbuf (png)))
    {
        // The file itself is closed by its unique_ptr on return.
        png_destroy_write_struct (&png, &info);
        return false;
    }

    png_init_io (png, file.get());
    png_set_IHDR (png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);

    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            const auto p = pixels[static_cast<size_t> (y) * width + x];
            // Example: 0x336699 becomes the bytes 0x33, 0x66, 0x99; any top byte is dropped.
            row[x * 3] = static_cast<png_byte> (p >> 16);
            row[x * 3 + 1] = static_cast<png_byte> (p >> 8);
            row[x * 3 + 2] = static_cast<png_byte> (p);
        }
        png_write_row (png, row.data());
    }

    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    // Buffered bytes are pushed out here so that a write error shows in the result; fclose then
    // runs in the unique_ptr's deleter.
    return std::fflush (file.get()) == 0;
}
} // namespace quorvel::host
