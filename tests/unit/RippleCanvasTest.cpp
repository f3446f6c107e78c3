// The ripple display's canvas against the framework: strokes composited from recorded fills give
// exactly the pixels of the framework drawing the same strokes over the console's face, cut to
// the same outline, at the scales a console is shown at, the first time a shape is met and when
// it comes back in another colour.
#include "ConsoleTestSupport.h"

#include "gui/console/ConsoleFace.h"
#include "gui/console/ConsoleGeometry.h"
#include "gui/console/ConsoleRipples.h"
#include "gui/console/RippleCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace quorvel::testing;
using namespace quorvel::gui::console;

struct Stroke
{
    juce::Rectangle<float> box;   // the display's units
    float thickness;
    juce::Colour colour;
};

// Ellipses around the ripple centre from newborn to full size, in colours from faint to opaque.
std::vector<Stroke> ringLikeStrokes (juce::Point<float> displayOrigin, float colourShift)
{
    std::vector<Stroke> strokes;
    const auto centre = kRippleCentre.toPoint() - displayOrigin;
    for (int i = 0; i <= 12; ++i)
    {
        const float h = (float) i / 12.0f;
        const float halfWidth = (167.0f * h + 8.0f) * 0.497f;
        const float width = 2.0f * 0.497f * (2.6f - 1.6f * h);
        const juce::Rectangle<float> box (centre.x - halfWidth, centre.y - 0.34f * halfWidth, 2.0f * halfWidth,
                                          2.0f * 0.34f * halfWidth);
        const float alpha = juce::jlimit (0.0f, 1.0f, 1.0f - h + colourShift);
        strokes.push_back ({ box, 3.0f * width, juce::Colour (0xFFFF781E).withAlpha (0.35f * alpha) });
        strokes.push_back ({ box, width, juce::Colour (0xFFFFA046).withAlpha (alpha) });
    }
    return strokes;
}

// The console at `scale` from its origin, and the display's area in it: what a whole paint
// hands the display.
juce::Image paintDisplayArea (float scale, juce::Rectangle<int> bounds, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) bounds.getRight() * scale) + 1,
                       juce::roundToInt ((float) bounds.getBottom() * scale) + 1, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (bounds);
    g.setOrigin (bounds.getPosition());
    paint (g);
    return image;
}

class RippleCanvasMatch : public ::testing::TestWithParam<float>
{
};

TEST_P (RippleCanvasMatch, StrokesFromRecordedFillsMatchTheFrameworksDrawing)
{
    const float scale = GetParam();
    ASSERT_TRUE (RippleCanvas::canStandInFor (scale, false));
    const auto bounds = ConsoleRipples::boundsForClip();
    const auto origin = bounds.getPosition().toFloat();
    const auto outline = makeRippleClip (origin);
    RippleCanvas canvas;

    for (const float colourShift : { 0.0f, 0.3f, -0.4f })
    {
        SCOPED_TRACE (colourShift == 0.0f ? "shapes met for the first time" : "the same shapes in other colours");
        const auto strokes = ringLikeStrokes (origin, colourShift);

        const auto byTheFramework = paintDisplayArea (scale, bounds, [&] (juce::Graphics& g)
        {
            drawConsoleFace (g, origin);
            g.reduceClipRegion (outline);
            for (const auto& stroke : strokes)
            {
                g.setColour (stroke.colour);
                g.drawEllipse (stroke.box, stroke.thickness);
            }
        });

        const auto byTheCanvas = paintDisplayArea (scale, bounds, [&] (juce::Graphics& g)
        {
            canvas.begin (scale, bounds, outline);
            for (const auto& stroke : strokes)
                canvas.addEllipseStroke (stroke.box, stroke.thickness, stroke.colour);
            canvas.draw (g, bounds.getPosition());
        });

        EXPECT_EQ (countChangedPixels (byTheCanvas, byTheFramework), 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, RippleCanvasMatch, ::testing::Values (0.75f, 1.0f, 1.1f, 1.5f, 2.0f),
                          [] (const auto& info) { return "x" + std::to_string ((int) std::lround (info.param * 100.0f)); });

// A snapshot scaled differently across and down is drawn directly, not from the canvas.
TEST (RippleCanvas, StandsInOnlyForAnEvenScale)
{
    EXPECT_TRUE (RippleCanvas::canStandInFor (1.37f, true)) << "in a window the scale is even";
    const float uneven = std::sqrt ((1233.0f / 900.0f) * (630.0f / 460.0f));   // a snapshot at 1.37
    EXPECT_FALSE (RippleCanvas::canStandInFor (uneven, false));
}
} // namespace
