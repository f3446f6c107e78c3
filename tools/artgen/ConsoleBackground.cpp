/*
 * Renders the fixed console panel as one image. The image is scaled by kArtPixelsPerUnit so that
 * every helper draws in console units. Helpers paint in a fixed order: base plate, header and
 * grooves, section titles, screens, dial, meter wells, switch, grille, knob bodies, maker's text
 * and screws. Later layers overdraw earlier ones. Most placement comes from the gui::console spec
 * constants, so the background lines up with the widgets drawn over it. A seeded grain pass runs
 * last, on the finished pixels.
 */
#include "ArtCanvas.h"
#include "ArtFonts.h"
#include "ArtGenerators.h"
#include "ControlStyle.h"
#include "ProjectedShapes.h"

#include "gui/console/KnobSpecs.h"

namespace quorvel::artgen
{
namespace
{
using namespace gui::console;

const juce::Colour kEngraving { 0xffb9b1a6 };
const juce::Colour kTitle { 0xffd9cfc0 };
const juce::Colour kDimEngraving { 0xff8d857b };

// Knob labels, in table order.
const char* const kKnobLabels[] = { "MIX", "PREDELAY", "SIZE", "RATE", "DEPTH", "WAVE",
                                    "LOW CUT", "DAMPING", "HIGH CUT", "DUCKING", "WIDTH" };

// Builds the square bounding box an ellipse call needs. For example, centre (10, 10) with r 4
// gives the rectangle (6, 6, 8, 8).
juce::Rectangle<float> disc (juce::Point<float> c, float r)
{
    return juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c);
}

void fillBase (juce::Graphics& g)
{
    // The design size is used as-is because the caller's scale transform maps console units to
    // pixels.
    const float w = (float) kDesignWidth;
    const float h = (float) kDesignHeight;
    juce::ColourGradient base (juce::Colour (0xff2e2a27), 0.0f, 0.0f, juce::Colour (0xff191716), 0.0f, h, false);
    base.addColour (0.45, juce::Colour (0xff24211f));
    g.setGradientFill (base);
    g.fillRect (0.0f, 0.0f, w, h);

    // Soft light from above.
    juce::ColourGradient light (juce::Colour (0x16fff4e0), w * 0.5f, -60.0f, juce::Colour (0x00fff4e0), w * 0.5f, 300.0f, true);
    // A radial gradient centred 60 units above the panel's top middle. Its radius runs to y 300,
    // which is 360 units, so the warm light fades out before it reaches the lower part of the
    // panel.
    g.setGradientFill (light);
    g.fillRect (0.0f, 0.0f, w, h);

    // Bevelled edge of the panel.
    const auto panel = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (3.0f);
    // The panel is inset 3 units. A 3-unit dark outline is drawn 1.5 units outside it, then a
    // 1-unit lit edge on the inset line, so the panel reads as bevelled.
    g.setColour (juce::Colour (0xff0c0b0a));
    g.drawRoundedRectangle (panel.expanded (1.5f), 9.0f, 3.0f);
    juce::ColourGradient bevel (juce::Colour (0x40ffffff), 0.0f, 0.0f, juce::Colour (0x08ffffff), 0.0f, h, false);
    g.setGradientFill (bevel);
    g.drawRoundedRectangle (panel, 8.0f, 1.0f);
}

// A groove pressed into the panel: a dark line with a lit lip under it.
void drawGroove (juce::Graphics& g, float x0, float y0, float x1, float y1)
{
    g.setColour (juce::Colour (0xb0000000));
    g.drawLine (x0, y0, x1, y1, 0.9f);
    g.setColour (juce::Colour (0x1cffffff));
    // The lip is moved 0.9 units off the dark line: right for a vertical groove, down for a
    // horizontal one. A diagonal groove meets neither equality, so its lip lies on the dark line.
    g.drawLine (x0 + (x0 == x1 ? 0.9f : 0.0f), y0 + (y0 == y1 ? 0.9f : 0.0f),
                x1 + (x0 == x1 ? 0.9f : 0.0f), y1 + (y0 == y1 ? 0.9f : 0.0f), 0.6f);
}

// A recessed area: darker inside, shadow along its top edge and light along the bottom.
void drawRecess (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour fillTop, juce::Colour fillBottom)
{
    g.setColour (juce::Colour (0x30ffffff));
    // The highlight ring is drawn first, 0.9 larger and 0.5 lower. The fill then covers most of
    // it, leaving light mainly along the bottom edge.
    g.drawRoundedRectangle (r.expanded (0.9f).translated (0.0f, 0.5f), corner + 0.9f, 0.8f);
    juce::ColourGradient fill (fillTop, r.getX(), r.getY(), fillBottom, r.getX(), r.getBottom(), false);
    g.setGradientFill (fill);
    g.fillRoundedRectangle (r, corner);
    // The shadow fades to transparent within 4 units of the top, so only the upper edge darkens.
    juce::ColourGradient shade (juce::Colour (0xa0000000), r.getX(), r.getY(), juce::Colour (0x00000000), r.getX(), r.getY() + 4.0f, false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (r, corner);
    g.setColour (juce::Colour (0xff070606));
    g.drawRoundedRectangle (r, corner, 0.7f);
}

void drawScrew (juce::Graphics& g, juce::Point<float> c, float r, float slotDegrees)
{
    // The shadow disc is 0.8 larger and 0.8 lower than the head, so it shows mostly below.
    g.setColour (juce::Colour (0x70000000));
    g.fillEllipse (disc (c.translated (0.0f, 0.8f), r + 0.8f));
    juce::ColourGradient head (juce::Colour (0xff8a837c), c.translated (-r * 0.4f, -r * 0.6f),
                               juce::Colour (0xff2c2826), c.translated (r, r), true);
    g.setGradientFill (head);
    g.fillEllipse (disc (c, r));
    g.setColour (juce::Colour (0x50ffffff));
    g.drawEllipse (disc (c, r - 0.25f), 0.4f);

    // The slot direction is a unit vector at slotDegrees scaled to 0.75 r. With r 4.2 the slot is
    // 6.3 units long and 1.344 wide (r times 0.32).
    const auto dir = juce::Point<float> (std::cos (juce::degreesToRadians (slotDegrees)),
                                         std::sin (juce::degreesToRadians (slotDegrees))) * (r * 0.75f);
    g.setColour (juce::Colour (0xff141211));
    g.drawLine ({ c - dir, c + dir }, r * 0.32f);
    g.setColour (juce::Colour (0x30ffffff));
    g.drawLine ({ c - dir + juce::Point<float> (0.0f, 0.45f), c + dir + juce::Point<float> (0.0f, 0.45f) }, 0.3f);
}

// Draws a left-aligned title and, when there is room, a groove running on from the end of the
// text.
void drawSectionTitle (juce::Graphics& g, const juce::String& text, float x, float baseline, float lineEnd)
{
    const auto font = interFont (Weight::semiBold, 7.4f, 0.16f);
    juce::GlyphArrangement glyphs;
    // These glyphs are used only to measure width; drawEngravedText centres its text, so the title
    // is placed at x plus half the width to keep its left edge at x.
    glyphs.addLineOfText (font, text, x, baseline);
    const float width = glyphs.getBoundingBox (0, -1, true).getWidth();
    drawEngravedText (g, text, font, x + width * 0.5f, baseline, kTitle);
    // The groove is drawn only if at least 8 units remain after the text. It starts 5 units past
    // the text and sits 2.6 above the baseline. For MODULATION at x 346 with lineEnd 434, the text
    // must be narrower than 80 units.
    if (lineEnd > x + width + 8.0f)
        drawGroove (g, x + width + 5.0f, baseline - 2.6f, lineEnd, baseline - 2.6f);
}

// Draws one knob's fixed parts. Geometry is given in flat knob coordinates and mapped through
// kKnobProjection. L, the projected radius, scales sizes against a reference of 37.6. Layers:
// scale dots, track groove, shadow, skirt, knurls, face, label.
void drawKnobBody (juce::Graphics& g, const KnobSpec& spec, const char* label)
{
    const float* m = kKnobProjection;
    const auto c = spec.faceCentre.toPoint();
    const float R = spec.faceRadius;
    const float ringWidth = R * kKnobRingWidthFactor;
    const auto centre = projectPoint (m, c.x, c.y);
    const float L = projectedRadius (m, c, R);
    const float start = kSweepStartDegrees;
    // The sweep runs downward in angle from kSweepStartDegrees by kSweepDegrees, the same range
    // that ControlArt uses for the lit ring.
    const float end = kSweepStartDegrees - kSweepDegrees;

    // Scale dots outside the track.
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven dots at tenths of the sweep. Dots 0, 5 and 10 (both ends and the middle) are
        // larger and brighter.
        const float a = start - kSweepDegrees * (float) i / 10.0f;
        const auto p = projectRimPoint (m, c.x, c.y, R * 1.19f, a);
        const float size = (i == 0 || i == 10 || i == 5) ? 0.75f : 0.5f;
        g.setColour (juce::Colour ((i == 0 || i == 10 || i == 5) ? 0x90d8d0c6 : 0x58d8d0c6));
        // Dot radius scales with L / 37.6 plus 0.15. At L 37.6 a major dot has radius 0.9.
        g.fillEllipse (disc (p, size * L / 37.6f + 0.15f));
    }

    // Track groove.
    g.setColour (juce::Colour (0x28ffffff));
    // The bands go from widest to narrowest, so each earlier band shows as a rim around the next:
    // a faint highlight pushed slightly outward, a dark groove, then two warm cores.
    g.fillPath (projectedArcBand (m, c, R + ringWidth * 0.2f, ringWidth * 1.75f, start, end, true));
    g.setColour (juce::Colour (0xff0b0908));
    g.fillPath (projectedArcBand (m, c, R, ringWidth * 1.7f, start, end, true));
    g.setColour (juce::Colour (0xff1c130e));
    g.fillPath (projectedArcBand (m, c, R, ringWidth * 0.95f, start, end));
    g.setColour (juce::Colour (0xff27180f));
    g.fillPath (projectedArcBand (m, c, R, ringWidth * 0.3f, start, end));

    // Drop shadow under the body, falling down (light comes from above).
    for (int i = 4; i >= 1; --i)
    {
        // Four translucent layers of alpha 0.16. Where they overlap, the shadow is darkest close
        // to the body.
        g.setColour (juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 0.16f));
        const auto shadow = projectedCircle (m, c, R * (kKnobBodyFactor + 0.025f * (float) i));
        // Each layer drops 0.35 × L / 37.6 per step. At L 37.6 the largest layer (i 4) sits 1.4
        // units low.
        g.fillPath (shadow, juce::AffineTransform::translation (0.0f, 0.35f * L / 37.6f * (float) i));
    }

    // Skirt: brushed metal, bright at the top.
    const auto body = projectedCircle (m, c, R * kKnobBodyFactor);
    juce::ColourGradient skirt (juce::Colour (0xff6a625c), centre.translated (0.0f, -L), juce::Colour (0xff1d1a19),
                                centre.translated (0.0f, L * 0.9f), false);
    skirt.addColour (0.45, juce::Colour (0xff3a3532));
    g.setGradientFill (skirt);
    g.fillPath (body);

    // Knurled edge: fine radial lines around the skirt.
    const int knurls = juce::jlimit (36, 120, (int) (L * 2.4f));
    for (int i = 0; i < knurls; ++i)
    {
        const float a = 360.0f * (float) i / (float) knurls;
        // Each knurl runs from just outside the face to just inside the skirt edge, alternating
        // dark and light.
        const auto p0 = projectRimPoint (m, c.x, c.y, R * (kKnobFaceFactor + 0.035f), a);
        const auto p1 = projectRimPoint (m, c.x, c.y, R * (kKnobBodyFactor - 0.01f), a);
        g.setColour (juce::Colour ((i & 1) ? 0x38000000 : 0x16ffffff));
        g.drawLine ({ p0, p1 }, 0.35f);
    }
    g.setColour (juce::Colour (0x40ffffff));
    g.strokePath (projectedCircle (m, c, R * kKnobBodyFactor), juce::PathStrokeType (0.45f));

    // Face: dark and slightly dished, where the value is printed.
    const auto face = projectedCircle (m, c, R * kKnobFaceFactor);
    g.setColour (juce::Colour (0xff0c0b0a));
    g.strokePath (face, juce::PathStrokeType (1.0f));
    juce::ColourGradient dish (juce::Colour (0xff121110), centre.translated (0.0f, -L * 0.7f), juce::Colour (0xff252220),
                               centre.translated (0.0f, L * 0.7f), false);
    g.setGradientFill (dish);
    g.fillPath (face);
    juce::ColourGradient sheen (juce::Colour (0x14fff4e8), centre.translated (0.0f, -L * 0.35f), juce::Colour (0x00fff4e8),
                                centre.translated (0.0f, L * 0.45f), true);
    g.setGradientFill (sheen);
    g.fillPath (face);
    g.setColour (juce::Colour (0x18ffffff));
    // An inner ring offset 0.35 down gives the dished face a lit lower lip.
    g.strokePath (projectedCircle (m, c, R * (kKnobFaceFactor - 0.01f)), juce::PathStrokeType (0.35f),
                  juce::AffineTransform::translation (0.0f, 0.35f));

    // Label in the gap under the sweep.
    const float labelSize = juce::jlimit (5.6f, 7.0f, L * 0.19f);
    // Label size is 0.19 L clamped to 5.6..7 (L 34 gives 6.46). The baseline sits just below the
    // projected face, in the gap the sweep leaves open.
    drawEngravedText (g, label, interFont (Weight::semiBold, labelSize, 0.12f), centre.x,
                      centre.y + L * 0.98f + labelSize * 0.35f, kEngraving);
}

// Draws the large decay dial's fixed parts with kDial constants, using the same projected approach
// as the knobs. It adds a recessed plate, finer ticks, face brushing, a clipped glass window and
// its title.
void drawDial (juce::Graphics& g)
{
    const float* m = kDialProjection;
    const auto c = kDialFaceCentre.toPoint();
    const float R = kDialFaceRadius;
    const float ringWidth = R * kDialRingWidthFactor;
    const auto centre = projectPoint (m, c.x, c.y);
    const float L = projectedRadius (m, c, R);
    const float start = kSweepStartDegrees;
    const float end = kSweepStartDegrees - kSweepDegrees;

    // Recessed plate around the dial.
    const auto plate = projectedCircle (m, c, R * 1.255f);
    g.setColour (juce::Colour (0x24ffffff));
    g.fillPath (plate, juce::AffineTransform::translation (0.0f, 0.8f));
    juce::ColourGradient plateFill (juce::Colour (0xff141211), centre.translated (0.0f, -L * 1.2f),
                                    juce::Colour (0xff221f1d), centre.translated (0.0f, L * 1.2f), false);
    g.setGradientFill (plateFill);
    g.fillPath (plate);
    g.setColour (juce::Colour (0xff080707));
    g.strokePath (plate, juce::PathStrokeType (0.8f));

    // Scale: eleven major and forty minor ticks outside the track.
    for (int i = 0; i <= 50; ++i)
    {
        const bool major = (i % 5) == 0;
        // Ticks step by one fiftieth of the sweep; every fifth one is major and longer.
        const float a = start - kSweepDegrees * (float) i / 50.0f;
        const auto p0 = projectRimPoint (m, c.x, c.y, R * 1.1f, a);
        const auto p1 = projectRimPoint (m, c.x, c.y, R * (major ? 1.2f : 1.15f), a);
        g.setColour (juce::Colour (major ? 0xb0d8d0c6 : 0x50d8d0c6));
        g.drawLine ({ p0, p1 }, major ? 0.9f : 0.55f);
    }

    // Track groove (the lit glass is drawn over it by the dial).
    g.setColour (juce::Colour (0x22ffffff));
    g.fillPath (projectedArcBand (m, c, R + ringWidth * 0.15f, ringWidth * 1.6f, start, end, true));
    g.setColour (juce::Colour (0xff0a0807));
    g.fillPath (projectedArcBand (m, c, R, ringWidth * 1.5f, start, end, true));
    g.setColour (juce::Colour (0xff1a120d));
    g.fillPath (projectedArcBand (m, c, R, ringWidth * 0.9f, start, end));

    // Body shadow and knurled skirt.
    for (int i = 5; i >= 1; --i)
    {
        // Five shadow layers of alpha 0.14, each 0.9 units lower. Unlike the knob shadow, this
        // offset does not scale with L.
        g.setColour (juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 0.14f));
        g.fillPath (projectedCircle (m, c, R * (0.95f + 0.012f * (float) i)),
                    juce::AffineTransform::translation (0.0f, 0.9f * (float) i));
    }
    const auto body = projectedCircle (m, c, R * 0.95f);
    juce::ColourGradient skirt (juce::Colour (0xff6e6661), centre.translated (0.0f, -L), juce::Colour (0xff1b1918),
                                centre.translated (0.0f, L * 0.95f), false);
    skirt.addColour (0.5, juce::Colour (0xff35312e));
    g.setGradientFill (skirt);
    g.fillPath (body);
    // A fixed 240 knurl lines, alternating dark and light, between the face and the skirt edge.
    for (int i = 0; i < 240; ++i)
    {
        const float a = 360.0f * (float) i / 240.0f;
        const auto p0 = projectRimPoint (m, c.x, c.y, R * (kDialFaceFactor + 0.012f), a);
        const auto p1 = projectRimPoint (m, c.x, c.y, R * 0.945f, a);
        g.setColour (juce::Colour ((i & 1) ? 0x40000000 : 0x18ffffff));
        g.drawLine ({ p0, p1 }, 0.4f);
    }
    g.setColour (juce::Colour (0x48ffffff));
    g.strokePath (body, juce::PathStrokeType (0.5f));

    // Face.
    const auto face = projectedCircle (m, c, R * kDialFaceFactor);
    g.setColour (juce::Colour (0xff090807));
    g.strokePath (face, juce::PathStrokeType (1.4f));
    juce::ColourGradient dish (juce::Colour (0xff121110), centre.translated (0.0f, -L * 0.85f),
                               juce::Colour (0xff262321), centre.translated (0.0f, L * 0.85f), false);
    g.setGradientFill (dish);
    g.fillPath (face);
    juce::ColourGradient sheen (juce::Colour (0x12fff2e0), centre.translated (-L * 0.1f, -L * 0.45f),
                                juce::Colour (0x00fff2e0), centre.translated (L * 0.55f, -L * 0.1f), true);
    g.setGradientFill (sheen);
    g.fillPath (face);

    // Fine concentric brushing on the face.
    for (int i = 1; i <= 14; ++i)
    {
        // Fourteen rings at i/15 of the face radius, alternating faint light and faint dark, give
        // the brushed look.
        g.setColour (juce::Colour ((i & 1) ? 0x07ffffff : 0x0a000000));
        g.strokePath (projectedCircle (m, c, R * kDialFaceFactor * (float) i / 15.0f), juce::PathStrokeType (0.5f));
    }

    // Dark glass window for the ripples: the ripple circle cut to the ripple area.
    {
        // The window is the projected ripple circle intersected with the fixed rectangle: both are
        // applied as clip regions in turn.
        const auto window = projectedCircle (m, c, kRippleClipRadius);
        const juce::Rectangle<float> area (97.812f, 259.7275f, 279.762f - 97.812f, 333.5905f - 259.7275f);
        // The saved state restores the clip when this block ends, so later drawing is not confined
        // to the window.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path glass = window;
        g.reduceClipRegion (glass);
        juce::Path rect;
        rect.addRectangle (area);
        g.reduceClipRegion (rect);
        juce::ColourGradient glassFill (juce::Colour (0xff050607), area.getX(), area.getY(),
                                        juce::Colour (0xff0d0e0f), area.getX(), area.getBottom(), false);
        g.setGradientFill (glassFill);
        // The fill is expanded 2 units so the clipped shape is fully covered at its edges.
        g.fillRect (area.expanded (2.0f));
        // Reflection across the upper part of the glass.
        juce::ColourGradient reflection (juce::Colour (0x16ffffff), area.getX(), area.getY(),
                                         juce::Colour (0x00ffffff), area.getX(), area.getY() + 14.0f, false);
        g.setGradientFill (reflection);
        g.fillRect (area);
        g.setColour (juce::Colour (0x0cffffff));
        // Faint scan lines every 6 units, starting 4 below the top. drawHorizontalLine takes an
        // integer y, so each position is truncated.
        for (float y = area.getY() + 4.0f; y < area.getBottom(); y += 6.0f)
            g.drawHorizontalLine ((int) y, area.getX(), area.getRight());
    }
    // Window rim: a bright lower lip and a dark top edge.
    {
        // A dark straight line along the window's top edge.
        juce::Path edge;
        edge.startNewSubPath (98.3f, 259.9f);
        edge.lineTo (279.3f, 259.9f);
        g.setColour (juce::Colour (0xff000000));
        g.strokePath (edge, juce::PathStrokeType (1.0f));
        const juce::Rectangle<float> area (97.812f, 259.7275f, 279.762f - 97.812f, 333.5905f - 259.7275f);
        juce::Graphics::ScopedSaveState state (g);
        juce::Path rect;
        // The circle stroke is clipped to the rectangle minus its top 0.5, so only the curved part
        // inside the window shows as a bright lip.
        rect.addRectangle (area.withTrimmedTop (0.5f));
        g.reduceClipRegion (rect);
        g.setColour (juce::Colour (0x30ffffff));
        g.strokePath (projectedCircle (m, c, kRippleClipRadius), juce::PathStrokeType (0.6f));
    }

    drawEngravedText (g, "DECAY", interFont (Weight::semiBold, 8.0f, 0.3f), centre.x, 219.0f, kTitle);
}

// Layers, in order: a highlight bezel offset down, a dark bezel 1.2 larger, the glass gradient,
// and a reflection fading over the top 40 percent.
void drawScreen (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    // Bezel, then dark glass with a faint warm cast and a reflection at the top.
    g.setColour (juce::Colour (0x26ffffff));
    g.fillRoundedRectangle (r.expanded (1.2f).translated (0.0f, 0.6f), corner + 1.2f);
    g.setColour (juce::Colour (0xff050404));
    g.fillRoundedRectangle (r.expanded (1.2f), corner + 1.2f);
    juce::ColourGradient glass (juce::Colour (0xff0e0c0b), r.getX(), r.getY(), juce::Colour (0xff080707), r.getX(), r.getBottom(), false);
    g.setGradientFill (glass);
    g.fillRoundedRectangle (r, corner);
    juce::ColourGradient reflection (juce::Colour (0x10ffffff), r.getX(), r.getY(),
                                     juce::Colour (0x00ffffff), r.getX(), r.getY() + r.getHeight() * 0.4f, false);
    g.setGradientFill (reflection);
    g.fillRoundedRectangle (r.reduced (0.6f), corner);
}

void drawTailScreen (juce::Graphics& g)
{
    drawScreen (g, { 712.0f, 107.0f, 121.0f, 102.5f }, 3.5f);
    const auto plot = kTailPlotRect.toRectangle();
    // Five horizontal grid lines at quarters of the plot, with the bottom one brighter.
    for (int i = 0; i <= 4; ++i)
    {
        const float y = plot.getY() + plot.getHeight() * (float) i / 4.0f;
        g.setColour (juce::Colour (i == 4 ? 0x30ffe8c8 : 0x14ffe8c8));
        g.drawLine (plot.getX(), y, plot.getRight(), y, 0.4f);
    }
    // Seven vertical lines at sixths of the plot width.
    for (int i = 0; i <= 6; ++i)
    {
        const float x = plot.getX() + plot.getWidth() * (float) i / 6.0f;
        g.setColour (juce::Colour (0x10ffe8c8));
        g.drawLine (x, plot.getY(), x, plot.getBottom(), 0.4f);
    }
    g.setColour (juce::Colour (0x18ffe8c8));
    g.drawLine (plot.getX(), 189.0f, plot.getRight(), 189.0f, 0.4f);
    const auto font = interFont (Weight::semiBold, 5.4f, 0.2f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "TAIL", 0.0f, 0.0f);
    const float w = glyphs.getBoundingBox (0, -1, true).getWidth();
    // The label is measured so its left edge lands 1 unit inside the plot, despite drawCentredText
    // centring.
    drawCentredText (g, "TAIL", font, plot.getX() + 1.0f + w * 0.5f, 203.7f, kDimEngraving);
}

void drawWaveScreen (juce::Graphics& g)
{
    drawScreen (g, { 529.5f, 222.0f, 60.5f, 27.0f }, 3.0f);
    g.setColour (juce::Colour (0x14ffe8c8));
    g.drawLine (kWaveLeft, kWaveCentreY, kWaveLeft + kWaveWidth, kWaveCentreY, 0.4f);
    for (const auto& tick : kWaveTicks)
    {
        g.setColour (juce::Colour (0x3cffe8c8));
        // Each tick is a 0.7 by 1.8 mark centred on its point.
        g.fillRect (tick.x - 0.35f, tick.y - 0.9f, 0.7f, 1.8f);
    }
}

void drawMeterWells (juce::Graphics& g)
{
    // Each meter gets a recess 1.1 larger than its bar, and faint divisions at twelfths of the
    // height.
    for (float left : { kMeterInputLeft, kMeterOutputLeft })
    {
        const juce::Rectangle<float> bar (left, kMeterTop, kMeterBarWidth, kMeterHeight);
        drawRecess (g, bar.expanded (1.1f), 1.4f, juce::Colour (0xff070606), juce::Colour (0xff0e0c0b));
        for (int s = 1; s < 12; ++s)
        {
            g.setColour (juce::Colour (0x0cffffff));
            g.drawLine (left, kMeterTop + kMeterHeight * (float) s / 12.0f, left + kMeterBarWidth,
                        kMeterTop + kMeterHeight * (float) s / 12.0f, 0.3f);
        }
    }
    // dB scale between the wells.
    const float midX = (kMeterInputLeft + kMeterBarWidth + kMeterOutputLeft) * 0.5f;
    const auto font = interFont (Weight::regular, 4.2f);
    const char* marks[] = { "0", "12", "24", "36", "48", "60" };
    // Six marks at fifths of the height, from "0" at the top to "60" at the bottom. Each text
    // baseline sits 1.5 below its tick, with short ticks on both sides.
    for (int i = 0; i <= 5; ++i)
    {
        const float y = kMeterTop + kMeterHeight * (float) i / 5.0f;
        g.setColour (juce::Colour (0x60d8d0c6));
        g.drawLine (kMeterInputLeft + kMeterBarWidth + 2.0f, y, kMeterInputLeft + kMeterBarWidth + 3.6f, y, 0.4f);
        g.drawLine (kMeterOutputLeft - 3.6f, y, kMeterOutputLeft - 2.0f, y, 0.4f);
        drawCentredText (g, marks[i], font, midX, y + 1.5f, kDimEngraving);
    }
    const auto labelFont = interFont (Weight::semiBold, 6.2f, 0.12f);
    drawEngravedText (g, "IN", labelFont, kMeterInputLeft + kMeterBarWidth * 0.5f, 408.0f, kEngraving);
    drawEngravedText (g, "OUT", labelFont, kMeterOutputLeft + kMeterBarWidth * 0.5f, 408.0f, kEngraving);
}

// The preset bar: a screen, two dividers at the zone boundaries, and an arrow centred in each end
// zone.
void drawProgramBar (juce::Graphics& g)
{
    const auto bar = kPresetBounds.toRectangle();
    drawScreen (g, bar.reduced (0.5f), 5.0f);
    for (float x : { kPresetPreviousZoneEnd, kPresetNextZoneStart })
    {
        g.setColour (juce::Colour (0xff000000));
        g.drawLine (x, bar.getY() + 5.0f, x, bar.getBottom() - 5.0f, 0.7f);
        g.setColour (juce::Colour (0x16ffffff));
        g.drawLine (x + 0.7f, bar.getY() + 5.0f, x + 0.7f, bar.getBottom() - 5.0f, 0.4f);
    }
    auto arrow = [&g] (float cx, float cy, float direction)
    {
        juce::Path p;
        // The tip lies 2.6 toward `direction` and the base 2.0 the other way, 6.6 tall. With
        // direction −1 the tip is at cx − 2.6, pointing left.
        p.addTriangle (cx + 2.6f * direction, cy, cx - 2.0f * direction, cy - 3.3f, cx - 2.0f * direction, cy + 3.3f);
        g.setColour (juce::Colour (0xff9c907c));
        g.fillPath (p);
    };
    arrow ((bar.getX() + kPresetPreviousZoneEnd) * 0.5f, kPresetCentreY, -1.0f);
    arrow ((kPresetNextZoneStart + bar.getRight()) * 0.5f, kPresetCentreY, 1.0f);
    drawCentredText (g, "PROGRAM", interFont (Weight::semiBold, 5.0f, 0.3f), kPresetCentreX, 15.5f, kDimEngraving);
}

// The socket has a faint lip, a hole of radius 19 with a dark-to-lighter vertical gradient, and an
// inner shadow 1.2 lower. Its label sits 34 units to the right.
void drawPowerSocket (juce::Graphics& g)
{
    const auto c = kPowerHitCentre.toPoint();
    g.setColour (juce::Colour (0x30ffffff));
    g.fillEllipse (disc (c.translated (0.0f, 0.7f), 19.4f));
    juce::ColourGradient hole (juce::Colour (0xff050404), c.translated (0.0f, -18.0f), juce::Colour (0xff1a1816),
                               c.translated (0.0f, 18.0f), false);
    g.setGradientFill (hole);
    g.fillEllipse (disc (c, 19.0f));
    g.setColour (juce::Colour (0x80000000));
    g.fillEllipse (disc (c.translated (0.0f, 1.2f), 16.4f));
    // The label baseline is 1.6 below the socket centre.
    drawCentredText (g, "POWER", interFont (Weight::semiBold, 4.6f, 0.3f), c.x + 34.0f, c.y + 1.6f, kDimEngraving);
}

void drawSwitchSurround (juce::Graphics& g)
{
    // A shadow, a metal bezel of radius 6, and a dark hole of radius 3.7 with a lit lower rim,
    // centred on the switch LED.
    const auto c = kSwitchLedCentre.toPoint();
    g.setColour (juce::Colour (0x60000000));
    g.fillEllipse (disc (c.translated (0.0f, 0.6f), 6.4f));
    juce::ColourGradient bezel (juce::Colour (0xff857d76), c.translated (0.0f, -6.0f), juce::Colour (0xff24211f),
                                c.translated (0.0f, 6.0f), false);
    g.setGradientFill (bezel);
    g.fillEllipse (disc (c, 6.0f));
    g.setColour (juce::Colour (0xff0b0908));
    g.fillEllipse (disc (c, 3.7f));
    g.setColour (juce::Colour (0x30ffffff));
    g.drawEllipse (disc (c, 3.7f).translated (0.0f, 0.35f), 0.35f);
}

void drawGrille (juce::Graphics& g)
{
    // Vent slots in the empty plate between the top row and the output section.
    for (int row = 0; row < 7; ++row)
    {
        // Seven slots 8 units apart, at y 238 to 286. Each is drawn over a highlight copy 0.6
        // lower.
        const float y = 238.0f + (float) row * 8.0f;
        const juce::Rectangle<float> slot (640.0f, y, 196.0f, 3.0f);
        g.setColour (juce::Colour (0x26ffffff));
        g.fillRoundedRectangle (slot.translated (0.0f, 0.6f), 1.5f);
        g.setColour (juce::Colour (0xff070606));
        g.fillRoundedRectangle (slot, 1.5f);
    }
}

// The finished image gets per-pixel noise, and every pixel becomes fully opaque.
void addGrain (juce::Image& image)
{
    // The fixed seed makes every run produce the same grain.
    juce::Random random (0x51a7e);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            // nextInt (7) gives 0..6, so the shift is −3..+3, applied equally to all three
            // channels.
            const int grain = random.nextInt (7) - 3;
            const auto colour = data.getPixelColour (x, y);
            // Channels are clamped to 0..255, so a shift past either end saturates instead of
            // wrapping.
            auto shift = [grain] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) v + grain); };
            data.setPixelColour (x, y, juce::Colour (shift (colour.getRed()), shift (colour.getGreen()),
                                                     shift (colour.getBlue()), (juce::uint8) 255));
        }
    }
}
} // namespace

juce::Image drawConsoleBackground()
{
    // The image is sized to the design area times kArtPixelsPerUnit, cleared to transparent, and
    // backed by software so addGrain can read and write its pixels.
    juce::Image image (juce::Image::ARGB, kDesignWidth * kArtPixelsPerUnit, kDesignHeight * kArtPixelsPerUnit,
                       true, juce::SoftwareImageType());
    {
        // The Graphics lives in this inner block, so it is destroyed before addGrain takes a
        // BitmapData on the same image.
        juce::Graphics g (image);
        // Every helper below draws in console units through this scale.
        g.addTransform (juce::AffineTransform::scale ((float) kArtPixelsPerUnit));
        fillBase (g);

        // Header.
        drawEngravedText (g, "Quorvel Verb", interFont (Weight::semiBold, 19.0f, 0.01f), 108.0f, 40.0f,
                          juce::Colour (0xffeee6da));
        drawCentredText (g, "PLATE REVERB", interFont (Weight::regular, 6.0f, 0.42f), 108.0f, 51.0f, kDimEngraving);
        drawGroove (g, 16.0f, 62.0f, 884.0f, 62.0f);
        drawGroove (g, 336.0f, 70.0f, 336.0f, 438.0f);

        drawSectionTitle (g, "REVERB", 346.0f, 79.0f, 700.0f);
        drawSectionTitle (g, "MODULATION", 346.0f, 206.0f, 434.0f);
        drawSectionTitle (g, "TONE", 346.0f, 321.0f, 590.0f);
        drawSectionTitle (g, "OUTPUT", 626.0f, 321.0f, 862.0f);

        drawProgramBar (g);
        drawPowerSocket (g);
        drawDial (g);
        drawTailScreen (g);
        drawWaveScreen (g);
        drawMeterWells (g);
        drawSwitchSurround (g);
        drawGrille (g);

        // kKnobLabels is indexed in step with kKnobSpecs. Its eleven entries must match the spec
        // order and count.
        for (size_t i = 0; i < kKnobSpecs.size(); ++i)
            drawKnobBody (g, kKnobSpecs[i], kKnobLabels[i]);

        // Maker's plate under the dial.
        drawEngravedText (g, "Quorvel Audio", interFont (Weight::semiBold, 9.0f, 0.06f), 190.0f, 428.0f, kEngraving);

        // One screw 14 units in from each corner, each with its own slot angle.
        drawScrew (g, { 14.0f, 14.0f }, 4.2f, 30.0f);
        drawScrew (g, { 886.0f, 14.0f }, 4.2f, 115.0f);
        drawScrew (g, { 14.0f, 446.0f }, 4.2f, 70.0f);
        drawScrew (g, { 886.0f, 446.0f }, 4.2f, 160.0f);
    }
    addGrain (image);
    return image;
}
} // namespace quorvel::artgen
