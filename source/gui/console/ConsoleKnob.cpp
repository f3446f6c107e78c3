/*
 * Draws and hit-tests one console knob in console units: each component sits at its place on the
 * console, so coordinates from the KnobSpec are shifted by the component's position before
 * drawing. The constructor names the knob's arc and tip art from the spec's id and samples an
 * accent colour from the arc image once. Each paint draws the lit arc for the eased value, then
 * the ducking gauge filled to duckFill, then the value text. The power-up factor times alpha
 * scales the arc and gauge but not the text.
 */
#include "gui/console/ConsoleKnob.h"

#include "gui/ArtCache.h"
#include "gui/Typefaces.h"
#include "gui/console/ArcProjection.h"
#include "gui/console/ValueTextParts.h"

namespace quorvel::gui::console
{
namespace
{
const juce::Colour kFallbackAccent { 0xFFFF781E };
const juce::Colour kNumberColour { 0xFFF6F7F6 };
const juce::Colour kUnitColour { 0xFFE7E7E6 };
const juce::Colour kTextShadow { 0x59000000 };

// The art names are the spec's id behind "arc_" and "tip_"; the constructor loads the arc by the
// first of them to find its accent.
ArcArt arcArtFor (const KnobSpec& spec)
{
    return { juce::String ("arc_") + spec.id,
             juce::String ("tip_") + spec.id,
             spec.arcRect.toRectangle(),
             spec.tipRect.toRectangle(),
             spec.tipPivot.toPoint(),
             kKnobProjection,
             spec.faceCentre.toPoint(),
             spec.faceRadius };
}

// The hit ellipse's bounding box: centre minus radius on each axis, twice the radius across. A
// radius of 0 on either axis gives an empty box, which boundsFor then ignores.
juce::Rectangle<float> hitBoxOf (const KnobSpec& spec)
{
    return { spec.hitCentre.x - spec.hitRadius.x, spec.hitCentre.y - spec.hitRadius.y,
             spec.hitRadius.x * 2.0f, spec.hitRadius.y * 2.0f };
}


// One line of value text in console units, with its size and colour.
struct TextItem
{
    juce::String text;
    float x, y, size;
    juce::Colour colour;
};

void drawShadowedText (juce::Graphics& g, const TextItem& item, juce::Point<float> origin)
{
    // Nothing is drawn for empty text or for a size of 0 or less, as for a number with no unit.
    if (item.size <= 0.0f || item.text.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The shadow sits below the text by 8% of its size, at least half a unit: size 10 gives 0.8,
    // and size 5 gives 0.5.
    g.addTransform (juce::AffineTransform::translation (0.0f, juce::jmax (0.08f * item.size, 0.5f)));
    drawValueText (g, item.text, item.x - origin.x, item.y - origin.y, item.size, kTextShadow);
}
} // namespace

// accent is read from the arc image once, here. It relies on art being declared, and so
// initialised, before accent.
ConsoleKnob::ConsoleKnob (juce::RangedAudioParameter& parameter, const KnobSpec& knobSpec)
    : ParamKnob (parameter),
      spec (&knobSpec),
      art (arcArtFor (knobSpec)),
      accent (accentOf (loadArt (art.arcName)))
{
}

ConsoleKnob::~ConsoleKnob() = default;

juce::Rectangle<int> ConsoleKnob::boundsFor (const KnobSpec& knobSpec)
{
    auto area = knobSpec.arcRect.toRectangle();
    const auto hitBox = hitBoxOf (knobSpec);

    // An empty arc rectangle leaves the hit box alone, and an empty hit box leaves the arc
    // rectangle alone. Otherwise the component covers both, rounded outward to whole units.
    if (area.isEmpty())
        area = hitBox;
    else if (! hitBox.isEmpty())
        area = area.getUnion (hitBox);

    return area.getSmallestIntegerContainer();
}

int ConsoleKnob::staggerIndexFor (const KnobSpec& knobSpec) noexcept
{
    // The hit centre's x is spread over twelve slots: x 450 gives 6.0, which is slot 6. Positions
    // past either end are clamped to 0 or 11.
    const float position = knobSpec.hitCentre.x / 900.0f * 12.0f;
    return juce::jlimit (0, 11, (int) position);
}

juce::Colour ConsoleKnob::accentOf (const juce::Image& arcImage)
{
    if (! arcImage.isValid())
        return kFallbackAccent;

    const juce::Image::BitmapData pixels (arcImage, juce::Image::BitmapData::readOnly);
    double red = 0.0, green = 0.0, blue = 0.0;
    int counted = 0;

    // Every second pixel in both directions is sampled, about a quarter of the image. Only pixels
    // with alpha above 200 count, so half-transparent edge pixels are left out.
    for (int y = 0; y < arcImage.getHeight(); y += 2)
    {
        for (int x = 0; x < arcImage.getWidth(); x += 2)
        {
            const auto colour = pixels.getPixelColour (x, y);
            if (colour.getAlpha() <= 200)
                continue;

            red += colour.getRed();
            green += colour.getGreen();
            blue += colour.getBlue();
            ++counted;
        }
    }

    if (counted == 0)
        return kFallbackAccent;

    // Each average is truncated to an integer no greater than 255 and packed as opaque ARGB.
    return juce::Colour (0xFF000000u | ((juce::uint32) (red / counted) << 16)
                         | ((juce::uint32) (green / counted) << 8) | (juce::uint32) (blue / counted));
}

bool ConsoleKnob::hitTest (int x, int y)
{
    // x and y are local to the component; adding its position puts them in console units, where
    // the spec's hit ellipse is given. Dividing by the radii maps the ellipse to the unit circle:
    // a point hitRadius.x to the right of the hit centre gives dx 1 and is just inside.
    const float px = (float) (x + getX());
    const float py = (float) (y + getY());
    const float dx = (px - spec->hitCentre.x) / spec->hitRadius.x;
    const float dy = (py - spec->hitCentre.y) / spec->hitRadius.y;
    return dx * dx + dy * dy <= 1.0f;
}

void ConsoleKnob::paint (juce::Graphics& g)
{
    // lit multiplies the power-up sweep's brightness for this knob's slot by the dimming alpha.
    // The value drawn is eased by the same sweep rather than read straight from the parameter.
    const float lit = powerUpFactor (powerUp, staggerIndex) * alpha;
    const auto origin = getPosition().toFloat();
    const float drawnValue = easedValue (param.getValue(), powerUp, staggerIndex);
    const auto drawArcStep = [&] (juce::Graphics& target, int step) { drawLitArcStep (target, art, drawnValue, origin, step); };

    // When fully lit, arcLayers is asked to draw the arc from its steps; if it reports that it
    // drew, only the gauge is added on top. Otherwise the arc and the gauge are drawn together
    // through the brightness wrapper.
    if (lit >= powerup::kOpaque && arcLayers.drawIfPartial (g, *this, drawnValue, litArcStepCount (true), drawArcStep))
    {
        drawDuckFill (g, origin);
    }
    else
    {
        drawWithBrightness (g, lit, [&]
        {
            drawLitArc (g, art, drawnValue, origin, true);
            drawDuckFill (g, origin);
        });
    }

    // The text is drawn last and outside the brightness wrapper, so lit never dims it.
    drawTexts (g, origin);
}

void ConsoleKnob::drawTexts (juce::Graphics& g, juce::Point<float> origin)
{
    const auto parts = ValueTextParts::split (param.getCurrentValueAsText());

    // The number is drawn 10% larger than the spec says and, when there is a unit, moved up by
    // half the growth. The unit is 40% larger and moved down by half its growth. With valueSize 10
    // and unitSize 5, the number is 11 high at valueY minus 0.5, and the unit is 7 high at unitY
    // plus 1.
    const float numberSize = 1.1f * spec->valueSize;
    const float numberY = spec->unitSize > 0.0f ? spec->valueY - (numberSize - spec->valueSize) * 0.5f : spec->valueY;
    const float unitSize = 1.4f * spec->unitSize;
    const float unitY = spec->unitY + (unitSize - spec->unitSize) * 0.5f;

    const TextItem items[] {
        { parts.number, spec->valueX, numberY, numberSize, kNumberColour },
        { parts.unit, spec->unitX, unitY, unitSize, kUnitColour },
    };

    // Both shadows are drawn before either text, so neither shadow falls over the other item's
    // letters.
    for (const auto& item : items)
        drawShadowedText (g, item, origin);

    for (const auto& item : items)
        drawValueText (g, item.text, item.x - origin.x, item.y - origin.y, item.size, item.colour);
}

juce::Rectangle<float> ConsoleKnob::gaugeBox (juce::Point<float> origin) const noexcept
{
    // The box is 1.55 times the hit radii across, centred on the hit centre, in component
    // coordinates: hitRadius 20 by 20 gives 31 by 31.
    const auto centre = spec->hitCentre.toPoint() - origin;
    return { centre.x - 0.775f * spec->hitRadius.x, centre.y - 0.775f * spec->hitRadius.y,
             1.55f * spec->hitRadius.x, 1.55f * spec->hitRadius.y };
}

void ConsoleKnob::showDuckFill (float level)
{
    duckFill = level;
    // The gauge is clipped to its ellipse; a unit more each way for the edge's smoothing.
    repaint (gaugeBox (getPosition().toFloat()).expanded (1.0f).getSmallestIntegerContainer());
}

void ConsoleKnob::drawDuckFill (juce::Graphics& g, juce::Point<float> origin)
{
    const float fill = duckFill;
    // The test is written as not-greater-than-zero, so a NaN level also draws nothing.
    if (! (fill > 0.0f))
        return;

    const auto box = gaugeBox (origin);
    const float w = box.getWidth();
    const float h = box.getHeight();
    const float x0 = box.getX();
    const float y0 = box.getY();
    const float bottom = y0 + h;

    juce::Graphics::ScopedSaveState state (g);
    juce::Path ellipse;
    ellipse.addEllipse (x0, y0, w, h);
    // Everything below is clipped to the gauge ellipse; the save state restores the clip on
    // return.
    g.reduceClipRegion (ellipse);

    // The surface rises from the bottom by fill times the height: fill 0.5 on a 40-unit gauge puts
    // it 20 units up. Above it, a band 12% of the height fades in from transparent; below it, the
    // accent thickens toward the bottom.
    const float surface = bottom - h * fill;
    const float band = 0.12f * h;

    g.setGradientFill (juce::ColourGradient (accent.withAlpha ((juce::uint8) 0x00), 0.0f, surface - band,
                                             accent.withAlpha ((juce::uint8) 0x29), 0.0f, surface, false));
    g.fillRect (juce::Rectangle<float> (x0, surface - band, w, band));

    g.setGradientFill (juce::ColourGradient (accent.withAlpha ((juce::uint8) 0x2E), 0.0f, surface,
                                             accent.withAlpha ((juce::uint8) 0x4C), 0.0f, bottom, false));
    g.fillRect (juce::Rectangle<float> (x0, surface, w, bottom - surface));

    // A bright line lies across the surface, centred on it, 2.5% of the height thick and at least
    // 1 unit. Its gradient runs from transparent at the left edge to the lightened accent at the
    // middle, and stays there to the right.
    const float line = juce::jmax (0.025f * h, 1.0f);
    const auto highlight = accent.interpolatedWith (juce::Colour (0xFFFFFFFF), 0.35f).withAlpha ((juce::uint8) 0xA6);
    juce::ColourGradient shine (accent.withAlpha ((juce::uint8) 0x00), x0, surface, highlight, x0 + w, surface, false);
    shine.addColour (0.5, highlight);
    g.setGradientFill (shine);
    g.fillRect (juce::Rectangle<float> (x0, surface - 0.5f * line, w, line));
}
} // namespace quorvel::gui::console
