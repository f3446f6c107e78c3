#include "gui/console/RippleCanvas.h"

#include "gui/console/ConsoleFace.h"
#include "gui/console/ConsoleGeometry.h"
#include "gui/console/DeviceLayer.h"

#include <cmath>
#include <cstring>

namespace quorvel::gui::console
{
namespace
{
enum StepKind : std::uint8_t
{
    newLine,
    partPixel,
    fullPixel,
    run,
};

// A ring lives at most 360 ticks: a shape unused for longer will not come back.
constexpr std::uint32_t kFramesAShapeIsKept = 400;
constexpr std::uint32_t kFramesBetweenClearOuts = 60;

// About 4 MB of recorded operations; past that (decay turned all the time, so that shapes do
// not recur) they are all dropped and recorded again as needed.
constexpr size_t kMostRecordedBytes = (size_t) 4 << 20;

bool isWhole (float value) noexcept
{
    return std::abs (value - std::round (value)) < 1.0e-3f;
}
} // namespace

bool RippleCanvas::canStandInFor (float newScale, bool inAWindow) noexcept
{
    return inAWindow || (isWhole (newScale * (float) kDesignWidth) && isWhole (newScale * (float) kDesignHeight));
}

void RippleCanvas::begin (float newScale, juce::Rectangle<int> newBounds, const juce::Path& outline)
{
    ++frame;

    if (newScale != scale || newBounds != bounds)
    {
        // What a whole paint of the console does: the display's box as the console clips to it,
        // then the outline.
        scale = newScale;
        bounds = newBounds;
        const auto consoleToDevice = juce::AffineTransform::scale (scale);
        device = bounds.transformedBy (consoleToDevice);
        toDevice = juce::AffineTransform::translation (bounds.getPosition().toFloat()).followedBy (consoleToDevice);
        outlineClip = juce::EdgeTable (juce::RectangleList<int> (device));
        outlineClip.clipToEdgeTable (juce::EdgeTable (outlineClip.getMaximumBounds(), outline, toDevice));
        // Opaque (the face is), so kept without alpha: the copy into a window's picture is then a
        // plain copy of each pixel, which is what compositing an opaque pixel gives.
        picture = juce::Image (juce::Image::RGB, juce::jmax (1, device.getWidth()), juce::jmax (1, device.getHeight()), true);
        face = {};
        recordings.clear();
        recordedSteps = 0;
    }

    if (frame % kFramesBetweenClearOuts == 0)
        forgetUnusedShapes();

    drawFace();
}

void RippleCanvas::drawFace()
{
    const auto art = consoleFaceArt (scale);
    if (art != faceArt || face.isNull())
        keepFace (art);

    const juce::Image::BitmapData from (face, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (picture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < picture.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (picture.getWidth() * to.pixelStride));
}

void RippleCanvas::keepFace (const juce::Image& art)
{
    // The console draws its face from its origin, pixel for pixel: each of the display's pixels
    // is the art's pixel there (composited onto nothing, an opaque pixel is itself).
    faceArt = art;
    face = juce::Image (juce::Image::RGB, picture.getWidth(), picture.getHeight(), false);
    const auto covered = art.isValid() ? device.getIntersection (art.getBounds()) : juce::Rectangle<int>();
    if (covered != device)
        face.clear (face.getBounds(), kPlainFace);
    if (covered.isEmpty())
        return;

    const juce::Image::BitmapData from (art, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (face, juce::Image::BitmapData::writeOnly);
    for (int y = covered.getY(); y < covered.getBottom(); ++y)
    {
        const auto* source = reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (covered.getX(), y));
        auto* target = reinterpret_cast<juce::PixelRGB*> (to.getPixelPointer (covered.getX() - device.getX(), y - device.getY()));
        for (int x = 0; x < covered.getWidth(); ++x)
            target[x].set (source[x]);
    }
}

void RippleCanvas::addEllipseStroke (juce::Rectangle<float> box, float thickness, juce::Colour colour)
{
    const auto& steps = stepsFor (box, thickness);
    if (steps.empty())
        return;

    // The framework's own solid fill, asked for what its rasteriser asked for. (Onto opaque
    // pixels it gives the same colours whether they keep an alpha or not.)
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
    juce::RenderingHelpers::EdgeTableFillers::SolidColour<juce::PixelRGB, false> fill (pixels, colour.getPixelARGB());
    const int left = device.getX(), top = device.getY();
    fill.setEdgeTableYPos (0); // every recording starts with a line of its own

    for (const auto& step : steps)
    {
        switch (step.kind)
        {
            case newLine:   fill.setEdgeTableYPos (step.x - top); break;
            case partPixel: fill.handleEdgeTablePixel (step.x - left, step.level); break;
            case fullPixel: fill.handleEdgeTablePixelFull (step.x - left); break;
            case run:       fill.handleEdgeTableLine (step.x - left, step.width, step.level); break;
            default:        break;
        }
    }
}

void RippleCanvas::draw (juce::Graphics& g, juce::Point<int> displayPosition) const
{
    drawDevicePixels (g, picture, device.getPosition(), scale, displayPosition, g.getClipBounds());
}

bool RippleCanvas::isWhollyInsideOutline (juce::Rectangle<float> box) const
{
    const auto area = box.transformedBy (toDevice).getSmallestIntegerContainer().expanded (1);
    juce::EdgeTable inside (area);
    inside.clipToEdgeTable (outlineClip);

    struct FullPixelCount
    {
        int count = 0;
        bool partly = false;

        void setEdgeTableYPos (int) {}
        void handleEdgeTablePixel (int, int) { partly = true; }
        void handleEdgeTablePixelFull (int) { ++count; }
        void handleEdgeTableLine (int, int width, int level)
        {
            count += width;
            partly = partly || level < 255;
        }
    } pixels;

    inside.iterate (pixels);
    return ! pixels.partly && pixels.count == area.getWidth() * area.getHeight();
}

const std::vector<RippleCanvas::FillStep>& RippleCanvas::stepsFor (juce::Rectangle<float> box, float thickness)
{
    const float values[] { box.getX(), box.getY(), box.getWidth(), box.getHeight(), thickness };
    ShapeKey key;
    std::memcpy (key.data(), values, sizeof (values));

    auto found = recordings.find (key);
    if (found == recordings.end())
    {
        if (recordedSteps * sizeof (FillStep) > kMostRecordedBytes)
        {
            recordings.clear();
            recordedSteps = 0;
        }

        found = recordings.emplace (key, Recording { record (box, thickness) }).first;
        recordedSteps += found->second.steps.size();
    }

    found->second.lastUsed = frame;
    return found->second.steps;
}

std::vector<RippleCanvas::FillStep> RippleCanvas::record (juce::Rectangle<float> box, float thickness)
{
    // The path drawEllipse fills: a circle as two ellipses, anything else as a stroke.
    juce::Path shapePath;
    if (box.getWidth() == box.getHeight())
    {
        shapePath.addEllipse (box.expanded (thickness * 0.5f));
        shapePath.addEllipse (box.reduced (thickness * 0.5f));
        shapePath.setUsingNonZeroWinding (false);
    }
    else
    {
        juce::Path ellipse;
        ellipse.addEllipse (box);
        juce::PathStrokeType (thickness).createStrokedPath (shapePath, ellipse, {}, scale);
    }

    // The fill: the path rasterised over the clip's box, cut to the clip, iterated pixel by pixel.
    const auto clipBounds = outlineClip.getMaximumBounds();
    if (shapePath.isEmpty() || outlineClip.isEmpty()
        || ! shapePath.getBoundsTransformed (toDevice).getSmallestIntegerContainer().intersects (clipBounds))
        return {};

    juce::EdgeTable shape (clipBounds, shapePath, toDevice);
    shape.clipToEdgeTable (outlineClip);

    struct Recorder
    {
        std::vector<FillStep>& steps;

        void setEdgeTableYPos (int y) { steps.push_back ({ (std::int16_t) y, 0, 0, newLine }); }
        void handleEdgeTablePixel (int x, int level) { steps.push_back ({ (std::int16_t) x, 1, (std::uint8_t) level, partPixel }); }
        void handleEdgeTablePixelFull (int x) { steps.push_back ({ (std::int16_t) x, 1, 255, fullPixel }); }
        void handleEdgeTableLine (int x, int width, int level)
        {
            steps.push_back ({ (std::int16_t) x, (std::uint16_t) width, (std::uint8_t) level, run });
        }
    };

    std::vector<FillStep> steps;
    Recorder recorder { steps };
    shape.iterate (recorder);
    steps.shrink_to_fit();
    return steps;
}

void RippleCanvas::forgetUnusedShapes()
{
    for (auto it = recordings.begin(); it != recordings.end();)
    {
        if (frame - it->second.lastUsed > kFramesAShapeIsKept)
        {
            recordedSteps -= it->second.steps.size();
            it = recordings.erase (it);
        }
        else
        {
            ++it;
        }
    }
}
} // namespace quorvel::gui::console
