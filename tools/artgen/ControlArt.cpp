/*
 * Builds the lit overlays that widgets draw over the background, stored in the ArtSet by name.
 * Each knob gets an arc and a tip image. The decay dial gets a lit ring, a tip, an unlit track and
 * a value ball. The lit ring is a blurred, faded glow canvas copied under the orange core bands.
 * Images are sized with artPixels from their boxes. Ring shapes come from projectedArcBand over
 * the same sweep that ConsoleBackground uses for the grooves.
 */
#include "ArtCanvas.h"
#include "ArtGenerators.h"
#include "ControlStyle.h"
#include "ProjectedShapes.h"

#include "gui/console/KnobSpecs.h"

namespace quorvel::artgen
{
namespace
{
using namespace gui::console;

// A ring described in flat coordinates, together with the projection matrix that maps it onto the
// console.
struct RingLook
{
    const float* matrix;
    juce::Point<float> centre;  // flat
    float radius;               // flat
    float width;                // flat core width
};

// The whole 270 degree lit ring: a wide blurred glow under an orange core with a hot line.
juce::Image drawLitRing (const RingLook& ring, juce::Rectangle<float> box)
{
    const int w = artPixels (box.getWidth());
    const int h = artPixels (box.getHeight());
    const float start = kSweepStartDegrees;
    const float end = kSweepStartDegrees - kSweepDegrees;
    // Converts the flat core width to console units using the ratio of projected radius to flat
    // radius. For example, width 4 and radius 30 projecting to 36 gives 4.8.
    const float consoleWidth = ring.width * projectedRadius (ring.matrix, ring.centre, ring.radius) / ring.radius;

    ArtCanvas glow (box, w, h);
    glow.g.setColour (kGlowOrange);
    // The glow band is 2.6 times the core width so that it spreads beyond the core after blurring.
    glow.g.fillPath (projectedArcBand (ring.matrix, ring.centre, ring.radius, ring.width * 2.6f, start, end));
    // The blur radius is 0.75 of the console width in pixels, at least 1.5. Width 4.8 gives 4.8 ×
    // 2 × 0.75 = 7.2 pixels.
    blurImage (glow.image, juce::jmax (1.5f, consoleWidth * kPixelsPerUnit * 0.75f));
    fadeImage (glow.image, 0.62f);

    ArtCanvas out (box, w, h);
    {
        // This plain Graphics has no console transform, so the glow is copied at pixel (0, 0).
        // That is correct only because both canvases use the same box and size.
        juce::Graphics pixels (out.image);   // both canvases share the box: copy pixel for pixel
        pixels.drawImageAt (glow.image, 0, 0);
    }
    out.g.setColour (kLitOrange);
    out.g.fillPath (projectedArcBand (ring.matrix, ring.centre, ring.radius, ring.width, start, end));
    out.g.setColour (kLitHot.withAlpha (0.8f));
    out.g.fillPath (projectedArcBand (ring.matrix, ring.centre, ring.radius, ring.width * 0.34f, start, end));
    return out.image;
}

// A round glowing cap centred on the pivot.
juce::Image drawTip (juce::Rectangle<float> box, juce::Point<float> pivot, float coreRadius)
{
    // The box is rebased to the origin, so the pivot is given relative to the box.
    ArtCanvas tip ({ 0.0f, 0.0f, box.getWidth(), box.getHeight() },
                   artPixels (box.getWidth()), artPixels (box.getHeight()));
    auto& g = tip.g;
    // The halo radius is the pivot's distance to the nearest box edge, so the halo is never
    // clipped. A 20 by 16 box with pivot (10, 8) gives 8.
    const float glowRadius = juce::jmin (pivot.x, pivot.y, box.getWidth() - pivot.x, box.getHeight() - pivot.y);

    juce::ColourGradient halo (kGlowOrange.withAlpha (0.55f), pivot,
                               kGlowOrange.withAlpha (0.0f), pivot.translated (glowRadius, 0.0f), true);
    halo.addColour (0.45, kGlowOrange.withAlpha (0.22f));
    g.setGradientFill (halo);
    g.fillEllipse (juce::Rectangle<float> (glowRadius * 2.0f, glowRadius * 2.0f).withCentre (pivot));

    // The bright centre is set up and left of the pivot, which makes the cap look lit from above.
    juce::ColourGradient core (juce::Colour (0xfffff0d8), pivot.translated (-0.2f * coreRadius, -0.3f * coreRadius),
                               kLitOrange, pivot.translated (coreRadius, 0.0f), true);
    core.addColour (0.45, kLitHot);
    g.setGradientFill (core);
    g.fillEllipse (juce::Rectangle<float> (coreRadius * 2.0f, coreRadius * 2.0f).withCentre (pivot));
    return tip.image;
}

// Uses the same flat-to-console width conversion as drawLitRing, so tips are sized to match the
// rings.
float consoleRingWidth (const RingLook& ring)
{
    return ring.width * projectedRadius (ring.matrix, ring.centre, ring.radius) / ring.radius;
}
} // namespace

void drawKnobArt (ArtSet& art)
{
    for (const auto& spec : kKnobSpecs)
    {
        // The ring width is the face radius times kKnobRingWidthFactor, the same factor
        // ConsoleBackground uses for the knob grooves.
        const RingLook ring { kKnobProjection, spec.faceCentre.toPoint(), spec.faceRadius,
                              spec.faceRadius * kKnobRingWidthFactor };
        // Keys are "arc_" and "tip_" plus the spec id. A repeated id would overwrite the earlier
        // art.
        art[juce::String ("arc_") + spec.id] = drawLitRing (ring, spec.arcRect.toRectangle());
        // The tip core radius is 0.62 of the ring's console width.
        art[juce::String ("tip_") + spec.id] = drawTip (spec.tipRect.toRectangle(), spec.tipPivot.toPoint(),
                                                        consoleRingWidth (ring) * 0.62f);
    }
}

void drawDialArt (ArtSet& art)
{
    const RingLook ring { kDialProjection, kDialFaceCentre.toPoint(), kDialFaceRadius,
                          kDialFaceRadius * kDialRingWidthFactor };
    const auto box = kDialArcRect.toRectangle();
    const float start = kSweepStartDegrees;
    const float end = kSweepStartDegrees - kSweepDegrees;

    art["decay_lit"] = drawLitRing (ring, box);
    art["decay_tip"] = drawTip (kDialTipRect.toRectangle(), kDialTipPivot.toPoint(), consoleRingWidth (ring) * 0.62f);

    // The unlit ring: dark amber glass in the groove, with a thin rim light on its outer edge.
    {
        // Bands run from wide and dark to narrow and brighter, so the unlit track reads as glass
        // with depth.
        ArtCanvas track (kDialTrackRect.toRectangle(), artPixels (kDialTrackRect.width), artPixels (kDialTrackRect.height));
        auto& g = track.g;
        g.setColour (juce::Colour (0xff2a160c));
        g.fillPath (projectedArcBand (ring.matrix, ring.centre, ring.radius, ring.width * 1.25f, start, end));
        g.setColour (juce::Colour (0xff4a2412));
        g.fillPath (projectedArcBand (ring.matrix, ring.centre, ring.radius, ring.width * 0.9f, start, end));
        g.setColour (juce::Colour (0xff6a3418));
        g.fillPath (projectedArcBand (ring.matrix, ring.centre, ring.radius, ring.width * 0.25f, start, end));
        // A thin rim light, 0.08 of the width, set 0.62 of the width outward from the ring centre
        // line.
        g.setColour (juce::Colour (0x40ffd0a0));
        g.fillPath (projectedArcBand (ring.matrix, ring.centre, ring.radius + ring.width * 0.62f,
                                      ring.width * 0.08f, start, end));
        art["decay_track"] = track.image;
    }

    // The value marker: a white-hot ball with an orange halo, centred on its pivot.
    {
        const juce::Point<float> pivot (kDialBallPivot.x, kDialBallPivot.y);
        ArtCanvas ball ({ 0.0f, 0.0f, kDialBallBox.width, kDialBallBox.height },
                        artPixels (kDialBallBox.width), artPixels (kDialBallBox.height));
        auto& g = ball.g;
        // The halo reaches to the nearest edge of the ball box, as in drawTip.
        const float outer = juce::jmin (pivot.x, pivot.y, kDialBallBox.width - pivot.x, kDialBallBox.height - pivot.y);
        juce::ColourGradient halo (kGlowOrange.withAlpha (0.75f), pivot, kGlowOrange.withAlpha (0.0f),
                                   pivot.translated (outer, 0.0f), true);
        halo.addColour (0.35, kGlowOrange.withAlpha (0.35f));
        g.setGradientFill (halo);
        g.fillEllipse (juce::Rectangle<float> (outer * 2.0f, outer * 2.0f).withCentre (pivot));

        // The core radius is a fixed 5.2 console units, unlike the tips, which scale with the ring
        // width.
        const float core = 5.2f;
        g.setColour (juce::Colour (0xff3a1a08));
        // A dark disc 0.6 larger in radius outlines the ball before its gradient body is drawn.
        g.fillEllipse (juce::Rectangle<float> (core * 2.0f + 1.2f, core * 2.0f + 1.2f).withCentre (pivot));
        juce::ColourGradient body (juce::Colour (0xfffff6e6), pivot.translated (-1.6f, -2.0f),
                                   juce::Colour (0xffe85a10), pivot.translated (core, 1.0f), true);
        body.addColour (0.5, juce::Colour (0xffffa045));
        g.setGradientFill (body);
        g.fillEllipse (juce::Rectangle<float> (core * 2.0f, core * 2.0f).withCentre (pivot));
        art["decay_ball"] = ball.image;
    }
}
} // namespace quorvel::artgen
