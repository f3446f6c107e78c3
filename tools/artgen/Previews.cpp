/*
 * Composes a preview of the console at one normalised value from the generated art: the
 * background, each knob's lit arc, tips and value text, the decay dial with its ball, the lit
 * power button and the console's other texts. Drawing happens in console units on a context scaled
 * by kArtPixelsPerUnit, and each art image is drawn back through the inverse scale. The texts come
 * from a freshly made processor's parameters, so they read as the plug-in prints them. The art set
 * must already hold every named image that is read here.
 */
#include "ArtFonts.h"
#include "ArtGenerators.h"
#include "ControlStyle.h"

#include "gui/console/KnobSpecs.h"
#include "gui/console/ValueTextParts.h"
#include "processor/QuorvelVerbProcessor.h"

namespace quorvel::artgen
{
namespace
{
using namespace gui::console;

// Joins makeWedgePoints' points in order and closes the shape, for use as a clip. The point list
// must not be empty, since front() is read.
juce::Path wedgePath (const float* matrix, juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path path;
    const auto points = makeWedgePoints (matrix, centre.x, centre.y, radius, from, to);
    path.startNewSubPath (points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    path.closeSubPath();
    return path;
}

// Art pixels land one to one on the preview, which is drawn at two pixels per unit.
void drawArtAt (juce::Graphics& g, const juce::Image& image, juce::Point<float> topLeft)
{
    // The translation is applied after the scale, so topLeft is given in console units.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / (float) kArtPixelsPerUnit)
                                       .translated (topLeft.x, topLeft.y));
}

// Everything drawLitArc needs for one rotary control: the projection, the face centre and radius
// in the flat plane, where the arc image sits, and the offset from a tip image's top left to the
// rim point it is placed on.
struct ArcPlacement
{
    const float* matrix;
    juce::Point<float> faceCentre;
    float faceRadius;
    juce::Rectangle<float> arcRect;
    juce::Point<float> tipPivot;
};

// The composition a rotary control makes: the lit wedge of its arc and round caps at the
// ends of the sweep, each cap showing only outside the lit wedge.
void drawLitArc (juce::Graphics& g, const ArcPlacement& arc, const juce::Image& arcImage,
                 const juce::Image& tipImage, float value, bool bothTips)
{
    // The value is clamped to 0..1 and mapped onto the sweep in degrees. Below 0.05 degrees
    // nothing is drawn, so a zero value shows neither arc nor tips.
    const float sweep = juce::jlimit (0.0f, 1.0f, value) * kSweepDegrees;
    if (sweep < 0.05f)
        return;

    const float wedgeRadius = kArcWedgeRadiusFactor * arc.faceRadius;
    {
        juce::Graphics::ScopedSaveState state (g);
        // Angles decrease from the start, so the wedge spans sweep degrees clockwise from
        // kSweepStartDegrees, and the arc image shows only inside it.
        g.reduceClipRegion (wedgePath (arc.matrix, arc.faceCentre, wedgeRadius, kSweepStartDegrees,
                                       kSweepStartDegrees - sweep));
        drawArtAt (g, arcImage, arc.arcRect.getPosition());
    }

    const float L = projectedRadius (arc.matrix, arc.faceCentre, arc.faceRadius);
    // The inset is the angle whose rim arc spans half a unit at projected radius L (L counted as
    // at least 1), converted to degrees, and capped at a quarter of the sweep. For example, L = 20
    // gives 0.025 rad, about 1.43 degrees. It shrinks the excluded wedge, so each cap reaches
    // slightly into the lit arc's ends.
    const float inset = juce::jmin (0.5f / juce::jmax (1.0f, L) / kDegreesToRadians, sweep * 0.25f);
    const float tipW = (float) tipImage.getWidth() / (float) kArtPixelsPerUnit;
    const float tipH = (float) tipImage.getHeight() / (float) kArtPixelsPerUnit;

    // The start cap is drawn first. With bothTips false, the loop stops after it and the moving
    // end gets no cap.
    for (float angle : { kSweepStartDegrees, kSweepStartDegrees - sweep })
    {
        const auto p = projectRimPoint (arc.matrix, arc.faceCentre.x, arc.faceCentre.y, arc.faceRadius, angle)
                       - arc.tipPivot;
        juce::Path clip;
        // The rectangle covers the tip image with one unit to spare on each side. Under the
        // even-odd rule set below, the clip becomes the rectangle minus the inset wedge.
        clip.addRectangle (p.x - 1.0f, p.y - 1.0f, tipW + 2.0f, tipH + 2.0f);
        clip.addPath (wedgePath (arc.matrix, arc.faceCentre, wedgeRadius, kSweepStartDegrees - inset,
                                 kSweepStartDegrees - sweep + inset));
        clip.setUsingNonZeroWinding (false);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clip);
        drawArtAt (g, tipImage, p);
        if (! bothTips)
            break;
    }
}

void drawSampleText (juce::Graphics& g, const juce::String& text, float x, float y, float size, juce::Colour colour)
{
    // The font is requested at size / 0.7275, the same ratio the dial value uses. A translucent
    // black copy goes first, 0.08 × size lower and at least half a unit lower; for size 10 that is
    // 0.8 units.
    auto font = interFont (Weight::regular, size / 0.7275f);
    drawCentredText (g, text, font, x, y + size * 0.5f + juce::jmax (0.08f * size, 0.5f), juce::Colour (0x59000000));
    drawCentredText (g, text, font, x, y + size * 0.5f, colour);
}
} // namespace

juce::Image drawPreview (const ArtSet& art, float value)
{
    const auto background = art.at ("background");
    juce::Image image = background.convertedToFormat (juce::Image::ARGB);
    juce::Graphics g (image);
    // From here on, every coordinate is in console units.
    g.addTransform (juce::AffineTransform::scale ((float) kArtPixelsPerUnit));

    // The texts come from the real parameters at the preview's normalised value.
    QuorvelVerbProcessor processor;
    // Each parameter receives the preview's normalised value directly, so the texts match the lit
    // arcs. Texts are limited to 64 characters.
    const auto textAt = [&] (const char* id) { return processor.apvts.getParameter (id)->getText (value, 64); };

    for (size_t i = 0; i < kKnobSpecs.size(); ++i)
    {
        const auto& spec = kKnobSpecs[i];
        const ArcPlacement arc { kKnobProjection, spec.faceCentre.toPoint(), spec.faceRadius,
                                 spec.arcRect.toRectangle(), spec.tipPivot.toPoint() };
        drawLitArc (g, arc, art.at (juce::String ("arc_") + spec.id), art.at (juce::String ("tip_") + spec.id), value, true);

        // A unitSize or valueSize of zero means the spec prints no unit or no number. When there
        // is a unit, the number is drawn 1.1 times larger and raised by half the growth, so its
        // centre stays at valueY + valueSize / 2. For valueSize 10, that is size 11 at 0.5 units
        // higher.
        const bool hasUnit = spec.unitSize > 0.0f;
        const float numberSize = 1.1f * spec.valueSize;
        const float numberY = hasUnit ? spec.valueY - (numberSize - spec.valueSize) * 0.5f : spec.valueY;
        const auto [number, unit] = ValueTextParts::split (textAt (spec.id));
        if (spec.valueSize > 0.0f)
            drawSampleText (g, number, spec.valueX, numberY, numberSize, juce::Colour (0xfff6f7f6));
        if (hasUnit)
            drawSampleText (g, unit, spec.unitX, spec.unitY + (1.4f * spec.unitSize - spec.unitSize) * 0.5f,
                            1.4f * spec.unitSize, juce::Colour (0xffe7e7e6));
    }

    // Decay dial: track, lit arc with its start cap, the ball and the value.
    drawArtAt (g, art.at ("decay_track"), kDialTrackRect.toRectangle().getPosition());
    const ArcPlacement dial { kDialProjection, kDialFaceCentre.toPoint(), kDialFaceRadius,
                              kDialArcRect.toRectangle(), kDialTipPivot.toPoint() };
    drawLitArc (g, dial, art.at ("decay_lit"), art.at ("decay_tip"), value, false);
    // The ball sits on the dial's projection at kDialBallRadius, at the angle where the lit sweep
    // ends, and kDialBallPivot lands on that rim point.
    const float ballAngle = kSweepStartDegrees - kSweepDegrees * value;
    const auto ball = projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, kDialBallRadius, ballAngle);
    drawArtAt (g, art.at ("decay_ball"), ball - kDialBallPivot.toPoint());
    {
        auto font = interFont (Weight::regular, kDialValueSize / 0.7275f);
        drawCentredText (g, textAt ("decay"), font, kDialValueAnchor.x,
                         kDialValueAnchor.y + kDialValueSize * 0.5f, juce::Colour (0xfff9f9f8));
    }

    drawArtAt (g, art.at ("power_on"), kPowerArtRect.toRectangle().getPosition());

    // The texts the console and the other widgets print, to judge their contrast.
    drawCentredText (g, "v0.3.0", interFont (Weight::regular, 10.063230514526367f), kVersionTextAnchor.x,
                     kVersionTextAnchor.y, juce::Colour (0xffdadadc));
    // Program 1 is shown only when the value is 1.0 or more; otherwise program 0 is shown.
    drawCentredText (g, processor.getProgramName (value >= 1.0f ? 1 : 0), interFont (Weight::regular, kPresetTextSize / 0.7275f), kPresetCentreX - 6.6f,
                     kPresetCentreY + kPresetTextSize * 0.5f, juce::Colour (0xfffaefbc));
    {
        g.setColour (juce::Colour (0xfffeefb2));
        g.setFont (interFont (Weight::regular, 12.7978001f));
        // The decay text is printed again, left-aligned in the tail area. The false argument turns
        // off ellipsis when the text does not fit.
        g.drawText (textAt ("decay"), kTailTextArea.toRectangle(), juce::Justification::centredLeft, false);
    }
    return image;
}
} // namespace quorvel::artgen
