/*
 * Turns four reverb parameters into a decay-envelope picture. readShape reads predelay, decay,
 * size and damping in their own units into a TailShape snapshot. paint draws only from the stored
 * `shape`, through makeEnvelopePoints, so the picture changes only when that snapshot is replaced.
 * The decay text is the exception: it reads the live parameter on every paint. The envelope layers
 * are a gradient fill, vertical light slices, a glowing curve and five dots, all dimmed together
 * by the power-up factor; the text is drawn at full brightness.
 */
#include "gui/console/ConsoleTail.h"

#include "gui/Typefaces.h"
#include "gui/console/ConsoleGeometry.h"
#include "gui/console/GlowDrawing.h"

#include <cmath>

namespace quorvel::gui::console
{
namespace
{
constexpr int kPointCount = 64;
constexpr float kFloorDb = -60.0f;
constexpr float kSliceSpacing = 2.3f;
const juce::Colour kTextColour { 0xFFFEEFB2 };

bool differs (float a, float b) noexcept
{
    return std::isnan (a) || std::isnan (b) || a != b;
}

float valueOf (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* parameter = state.getParameter (id);
    // Converts the normalised value into the parameter's own range, the units TailShape stores.
    return parameter->convertFrom0to1 (parameter->getValue());
}


int nearestIndex (float f) noexcept
{
    // Maps 0 ... 1 onto the nearest of the 64 grid points and clamps anything outside. For
    // example, f = 0.5 gives round(31.5) = 32.
    return juce::jlimit (0, kPointCount - 1, (int) std::round (63.0f * f));
}
} // namespace

bool TailShape::differsFrom (const TailShape& other) const noexcept
{
    return differs (predelayMs, other.predelayMs) || differs (decaySeconds, other.decaySeconds)
           || differs (size, other.size) || differs (dampingHz, other.dampingHz);
}

std::vector<EnvelopePoint> makeEnvelopePoints (const TailShape& shape)
{
    // Predelay is converted from milliseconds to seconds, the unit of decay.
    const float predelay = shape.predelayMs * 0.001f;
    const float rise = 0.015f * shape.size;
    // The time axis runs 25% past predelay plus decay and is held within 1 ... 12 s. For example,
    // predelay 20 ms, decay 2 s and size 1 give span = 2.525 s, rise = 0.015 s, peak ≈ 0.0139 and
    // peakIndex = max(1, round(0.87)) = 1.
    const float span = juce::jlimit (1.0f, 12.0f, 1.25f * (predelay + shape.decaySeconds));
    const float peak = juce::jlimit (0.0f, 1.0f, (predelay + rise) / span);
    // The peak takes the place of the grid point nearest to it, but never the first one:
    // the curve always starts at the left edge, on the bottom.
    const int peakIndex = juce::jmax (1, (int) std::round (63.0f * peak));

    std::vector<EnvelopePoint> points;
    points.reserve (kPointCount);

    for (int i = 0; i < kPointCount; ++i)
    {
        // At the peak point t is about predelay + rise, so the fall branch gives close to 0 dB and
        // a level near 1.
        const float x = i == peakIndex ? peak : (float) i / 63.0f;
        const float t = span * x;
        float db;

        // The envelope has three stages: floor until the predelay ends, a straight rise in dB from
        // -60 to 0, then a fall of 60 dB per decay time. With a 2 s decay, 1 s after the peak the
        // level is -30 dB.
        if (t <= predelay)
            db = kFloorDb;
        else if (t < predelay + rise)
            db = kFloorDb * (1.0f - (t - predelay) / rise);
        else
            db = kFloorDb * (t - (predelay + rise)) / juce::jmax (0.001f, shape.decaySeconds);

        // Levels below the floor are clamped; -60 ... 0 dB maps to 0 ... 1, then the power curve
        // is applied. For -30 dB, 0.5 becomes 0.5^1.35 ≈ 0.39.
        const float linear = (juce::jmax (db, kFloorDb) - kFloorDb) / -kFloorDb;
        points.push_back ({ x, std::pow (linear, 1.35f) });
    }
    return points;
}

ConsoleTail::ConsoleTail (juce::AudioProcessorValueTreeState& parameters)
    : state (&parameters), shape (readShape())
{
    // The display only draws, so clicks pass through to what lies beneath.
    setInterceptsMouseClicks (false, false);
}

ConsoleTail::~ConsoleTail() = default;

TailShape ConsoleTail::readShape() const
{
    return { valueOf (*state, "predelay"), valueOf (*state, "decay"), valueOf (*state, "size"),
             valueOf (*state, "damping") };
}

void ConsoleTail::paint (juce::Graphics& g)
{
    const auto points = makeEnvelopePoints (shape);
    const auto origin = getPosition().toFloat();
    // The plot rectangle is in console units; subtracting the position makes it local.
    const auto plot = kTailPlotRect.toRectangle() - origin;
    const auto mapped = [&] (const EnvelopePoint& p)
    {
        // Level 0 sits on the plot's bottom edge and level 1 on its top.
        return juce::Point<float> (plot.getX() + p.x * plot.getWidth(), plot.getBottom() - p.level * plot.getHeight());
    };

    const auto drawEnvelope = [&]
    {
        juce::Path fill;
        fill.startNewSubPath (plot.getX(), plot.getBottom());
        for (const auto& p : points)
            fill.lineTo (mapped (p));
        // The fill is closed along the bottom edge, from the right corner back to the start point.
        fill.lineTo (plot.getRight(), plot.getBottom());
        fill.closeSubPath();

        juce::ColourGradient fillGradient (juce::Colour (0x8CBE5014), plot.getX(), plot.getY(),
                                           juce::Colour (0x8C3C0800), plot.getRight(), plot.getY(), false);
        // Three inner stops from the dark ramp, at the same alpha as the ends, shape the
        // horizontal gradient.
        for (const float position : { 0.25f, 0.5f, 0.75f })
            fillGradient.addColour (position, tailColourAt (position, true).withAlpha ((juce::uint8) 0x8C));
        g.setGradientFill (fillGradient);
        g.fillPath (fill);

        // Slices are drawn every 2.3 units. Each takes the level of the nearest grid point, not an
        // interpolated one, and slices under half a unit tall are skipped. Each is 0.95 units wide
        // and centred on sx.
        for (float sx = plot.getX(); sx <= plot.getRight(); sx += kSliceSpacing)
        {
            const float f = (sx - plot.getX()) / plot.getWidth();
            const float top = plot.getBottom() - plot.getHeight() * points[(size_t) nearestIndex (f)].level;
            const float height = plot.getBottom() - top;
            if (height < 0.5f)
                continue;

            g.setGradientFill (juce::ColourGradient (tailColourAt (f, false), sx, top,
                                                     tailColourAt (f, true), sx, plot.getBottom(), false));
            g.fillRect (juce::Rectangle<float> (sx - 0.475f, top, 0.95f, height));
        }

        juce::Path curve;
        curve.startNewSubPath (mapped (points.front()));
        for (size_t i = 1; i < points.size(); ++i)
            curve.lineTo (mapped (points[i]));
        strokeGlow (g, curve, juce::Colour (0xFFDC5A1E), juce::Colour (0xFFFFF0F0), 1.0f);

        for (int j = 0; j < 5; ++j)
        {
            // The dots fall at f = 0.01, 0.255, 0.5, 0.745 and 0.99, which are grid indices 1, 16,
            // 32, 47 and 62. So a dot lands on the peak whenever peakIndex is 1.
            const float f = (float) j * 0.98f * 0.25f + 0.01f;
            const auto centre = mapped (points[(size_t) nearestIndex (f)]);
            const auto colour = tailColourAt (f, false);
            constexpr float halo = 3.84f;
            constexpr float core = 1.6f;

            g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0x8C), centre.x, centre.y,
                                                     colour.withAlpha ((juce::uint8) 0x00), centre.x + halo, centre.y, true));
            g.fillEllipse (centre.x - halo, centre.y - halo, 2.0f * halo, 2.0f * halo);
            // The dot's core is its ramp colour mixed 75% toward white, drawn over a radial halo
            // that fades out at 3.84 units.
            g.setColour (colour.interpolatedWith (juce::Colour (0xFFFFFFFF), 0.75f));
            g.fillEllipse (centre.x - core, centre.y - core, 2.0f * core, 2.0f * core);
        }
    };

    drawWithBrightness (g, powerUpFactor (powerUp, staggerIndex), drawEnvelope);

    g.setColour (kTextColour);
    g.setFont (makeFont (12.7978001f));
    // This text comes from the live parameter, not from the snapshot the envelope uses.
    g.drawText (state->getParameter ("decay")->getCurrentValueAsText(), kTailTextArea.toRectangle() - origin,
                juce::Justification::centredLeft, false);
}
} // namespace quorvel::gui::console
