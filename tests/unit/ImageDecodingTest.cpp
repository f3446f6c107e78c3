/*
 * Checks decodeImage against JUCE's own loader. Good PNG and JPEG bytes must give an image with
 * the same size, pixel format and sample pixel as JUCE's result. Damaged PNG data, a null pointer,
 * a zero length and bytes of no known format must each give a null image. The helpers build every
 * input in memory: samplePng draws a small pattern, and encode writes any image through a given
 * JUCE format.
 */
#include "gui/ImageDecoding.h"

#include <gtest/gtest.h>

namespace quorvel::gui
{
namespace
{
// The format is taken by rvalue so a temporary can be passed; a failed write fails the calling
// test, yet whatever was written is still returned.
juce::MemoryBlock encode (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

juce::MemoryBlock samplePng()
{
    // Only the left 12 columns are painted opaque and the rest stays clear, so the PNG holds both
    // opaque and transparent pixels.
    juce::Image image (juce::Image::ARGB, 24, 16, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 20), (juce::uint8) (y * 15), 90, (juce::uint8) 255));

    return encode (juce::PNGImageFormat(), image);
}

TEST (ImageDecoding, GoodImagesDecodeLikeJuce)
{
    // The JPEG is a cleared 9 × 3 RGB image; pixel (3, 2) lies inside both images, and in the PNG
    // it falls in the painted half.
    for (const juce::MemoryBlock& bytes : { samplePng(), encode (juce::JPEGImageFormat(), juce::Image (juce::Image::RGB, 9, 3, true)) })
    {
        const auto ours = decodeImage (bytes.getData(), bytes.getSize());
        const auto juces = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (ours.isValid());
        EXPECT_EQ (ours.getBounds(), juces.getBounds());
        EXPECT_EQ (ours.getFormat(), juces.getFormat());
        EXPECT_EQ (ours.getPixelAt (3, 2), juces.getPixelAt (3, 2));
    }
}

// Each of these used to crash the process inside JUCE's PNG reader.
TEST (ImageDecoding, DamagedPngGivesANullImage)
{
    const auto good = samplePng();
    const auto* bytes = static_cast<const char*> (good.getData());

    // Drops the last 20 bytes.
    const juce::MemoryBlock truncated (bytes, good.getSize() - 20);
    juce::MemoryBlock badCrc (good);
    // XOR with 0x55 alters the middle byte, changing the data without shortening it.
    badCrc[good.getSize() / 2] = (char) (badCrc[good.getSize() / 2] ^ 0x55);
    // Keeps only the first eight bytes.
    const juce::MemoryBlock headerOnly (bytes, 8);
    const juce::MemoryBlock garbage ("\x89PNG\r\n\x1a\nnot really", 18);

    const juce::MemoryBlock* damagedBlocks[] = { &truncated, &badCrc, &headerOnly, &garbage };

    for (const auto* damaged : damagedBlocks)
        EXPECT_FALSE (decodeImage (damaged->getData(), damaged->getSize()).isValid());
}

TEST (ImageDecoding, NothingOrUnknownBytesGiveANullImage)
{
    // A null pointer with a nonzero size, then a valid pointer with zero size.
    EXPECT_FALSE (decodeImage (nullptr, 10).isValid());
    EXPECT_FALSE (decodeImage ("GIF", 0).isValid());
    EXPECT_FALSE (decodeImage ("hello, not an image", 19).isValid());
}
} // namespace
} // namespace quorvel::gui
