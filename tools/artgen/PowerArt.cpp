/*
 * Paints the power button as two bitmaps, lit and unlit, and stores them in the art set as
 * "power_on" and "power_off". drawPowerButton paints back to front: a halo in the lit case, then
 * the cap, the light ring, the dished face, and finally the symbol from powerSymbol. Only the
 * halo, the ring colour and the symbol's strokes change with the lit flag, so both images line up
 * pixel for pixel.
 */
#include "ArtCanvas.h"
#include "ArtGenerators.h"
#include "ControlStyle.h"

namespace quorvel::artgen
{
namespace
{
using namespace gui::console;

// The arc runs from 40 to 320 degrees clockwise from the top, which leaves an 80-degree gap at the
// top. The stem rises from 0.15 to 1.25 radii above the centre, through that gap and past the rim.
juce::Path powerSymbol (juce::Point<float> c, float radius)
{
    juce::Path symbol;
    symbol.addCentredArc (c.x, c.y, radius, radius, 0.0f,
                          juce::degreesToRadians (40.0f), juce::degreesToRadians (320.0f), true);
    symbol.startNewSubPath (c.x, c.y - radius * 1.25f);
    symbol.lineTo (c.x, c.y - radius * 0.15f);
    return symbol;
}

juce::Image drawPowerButton (bool lit)
{
    const auto box = kPowerArtRect.toRectangle();
    ArtCanvas canvas (box, artPixels (box.getWidth()), artPixels (box.getHeight()));
    auto& g = canvas.g;
    const auto c = kPowerHitCentre.toPoint();
    // Cap radius in console units. The ring at r - 1.1 and the face at r - 2.6 keep their insets
    // from it, 14.1 and 12.6 here.
    const float r = 15.2f;
    auto disc = [c] (float radius) { return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (c); };

    if (lit)
    {
        // The halo reaches out to 20.5 units, beyond the 15.2-unit cap, so only its outer band
        // shows around the cap. The 0.72 stop holds 0.3 alpha out to about 14.8 units before the
        // halo fades to zero at the edge.
        juce::ColourGradient halo (kGlowOrange.withAlpha (0.42f), c, kGlowOrange.withAlpha (0.0f),
                                   c.translated (20.5f, 0.0f), true);
        halo.addColour (0.72, kGlowOrange.withAlpha (0.3f));
        g.setGradientFill (halo);
        g.fillEllipse (disc (20.5f));
    }

    // Cap: brushed dark metal lit from above.
    juce::ColourGradient cap (juce::Colour (0xff4a4644), c.translated (0.0f, -r), juce::Colour (0xff1b1918),
                              c.translated (0.0f, r), false);
    g.setGradientFill (cap);
    g.fillEllipse (disc (r));

    // Light ring.
    const juce::Colour ringColour = lit ? kLitOrange : juce::Colour (0xff3b3532);
    g.setColour (ringColour);
    g.drawEllipse (disc (r - 1.1f), 1.9f);
    if (lit)
    {
        g.setColour (kLitHot.withAlpha (0.8f));
        g.drawEllipse (disc (r - 1.1f), 0.6f);
    }

    // Inner face, slightly dished.
    juce::ColourGradient face (juce::Colour (0xff161514), c.translated (0.0f, -r * 0.8f), juce::Colour (0xff2c2927),
                               c.translated (0.0f, r * 0.8f), false);
    g.setGradientFill (face);
    g.fillEllipse (disc (r - 2.6f));
    g.setColour (juce::Colour (0x22ffffff));
    g.drawEllipse (disc (r - 2.6f), 0.4f);

    const auto symbol = powerSymbol (c.translated (0.0f, 0.6f), 5.6f);
    const juce::PathStrokeType stroke (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The lit symbol takes three passes, widest first: a 4-unit translucent glow, the 1.7-unit
    // orange body, then a 0.7-unit hot core on top.
    if (lit)
    {
        g.setColour (kGlowOrange.withAlpha (0.35f));
        g.strokePath (symbol, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (kLitOrange);
        g.strokePath (symbol, stroke);
        g.setColour (kLitHot);
        g.strokePath (symbol, juce::PathStrokeType (0.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (juce::Colour (0xff77716c));
        g.strokePath (symbol, stroke);
    }
    return canvas.image;
}
} // namespace

void drawPowerArt (ArtSet& art)
{
    art["power_on"] = drawPowerButton (true);
    art["power_off"] = drawPowerButton (false);
}
} // namespace quorvel::artgen
