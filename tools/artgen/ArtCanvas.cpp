/*
 * Draws console art into pixel images and saves it. A canvas maps a box given in console units
 * onto a transparent software image through its Graphics transform, which is fixed at
 * construction. Free functions then blur or fade such images and write them as PNG or JPEG.
 */
#include "ArtCanvas.h"

#include <cmath>

namespace quorvel::artgen
{
ArtCanvas::ArtCanvas (juce::Rectangle<float> box, int pixelWidth, int pixelHeight)
    : image (makeTransparentImage (pixelWidth, pixelHeight)),
      g (image)
{
    // The translation comes first, so the box's top-left lands on pixel (0, 0), and each console
    // unit then spans kPixelsPerUnit pixels.
    g.addTransform (juce::AffineTransform::translation (-box.getX(), -box.getY())
                        .scaled (kPixelsPerUnit));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}

int artPixels (float consoleUnits)
{
    // Rounds to the nearest whole pixel rather than truncating.
    return (int) std::lround (consoleUnits * kPixelsPerUnit);
}

juce::Image makeTransparentImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

void blurImage (juce::Image& image, float radiusPixels)
{
    // An odd width gives the kernel a centre pixel and reaches 2.5 radii each way: a radius of 4
    // gives 10 * 2 + 1 = 21.
    const int size = (int) std::ceil (radiusPixels * 2.5f) * 2 + 1;
    juce::ImageConvolutionKernel kernel (size);
    kernel.createGaussianBlur (radiusPixels);
    // The kernel reads and writes one buffer when given the same image twice: blur from a copy.
    const auto source = image.createCopy();
    kernel.applyToImage (image, source, image.getBounds());
}

void fadeImage (juce::Image& image, float opacity)
{
    image.multiplyAllAlphas (opacity);
}

static bool writeWith (juce::ImageFileFormat& format, const juce::Image& image, const juce::File& file)
{
    // The stream appends to an existing file, so the file is removed first. The flush comes before
    // the status check so that a failed write is reported.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    const bool ok = format.writeImageToStream (image, out);
    out.flush();
    return ok && ! out.getStatus().failed();
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::PNGImageFormat png;
    return writeWith (png, image, file);
}

bool writeJpeg (const juce::Image& image, const juce::File& file, float quality)
{
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (quality);
    // JPEG stores no alpha, so the image is converted to RGB before writing.
    return writeWith (jpeg, image.convertedToFormat (juce::Image::RGB), file);
}
} // namespace quorvel::artgen
