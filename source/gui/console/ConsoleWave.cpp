/*
 * Draws the modulation waveform from the shape, rate and depth parameters. Each of the three
 * attachments repaints it whenever its parameter changes. makeWavePath samples a sine at 161
 * evenly spaced points and bends it with a normalised tanh. It places the points in console units
 * less the component's origin, so the path is in local coordinates. drawWave strokes that path
 * with a glow and adds a marker on one of the five kWaveTicks chosen by shape. paint dims
 * everything by the power-up factor times `alpha`.
 */
#include "gui/console/ConsoleWave.h"

#include "gui/ParamKnob.h"
#include "gui/console/ConsoleGeometry.h"
#include "gui/console/GlowDrawing.h"

#include <cmath>

namespace quorvel::gui::console
{
namespace
{
constexpr int kSegments = 160;
const juce::Colour kMarker { 0xFFFAAA50 };
} // namespace

ConsoleWave::ConsoleWave (juce::RangedAudioParameter& shape, juce::RangedAudioParameter& rate,
                          juce::RangedAudioParameter& depth)
    : shapeParam (shape), rateParam (rate), depthParam (depth),
      shapeAttachment (shape, attachmentRepaint (*this), nullptr),
      rateAttachment (rate, attachmentRepaint (*this), nullptr),
      depthAttachment (depth, attachmentRepaint (*this), nullptr)
{
    setInterceptsMouseClicks (false, false);
}

ConsoleWave::~ConsoleWave() = default;

int ConsoleWave::markerIndexFor (float shape) noexcept
{
    // Rounds to the nearest of the five positions. For example, shape 0.6 gives round(2.4) = 2,
    // and 0.625 gives round(2.5) = 3.
    return juce::jlimit (0, 4, (int) std::round (4.0f * shape));
}

juce::Path ConsoleWave::makeWavePath (juce::Point<float> origin) const
{
    // Bend runs 0 ... 5. tanh(bend·s) / tanh(bend) keeps the peaks at ±1 and flattens them as bend
    // grows. With bend 5 and s = 0.5 the result is about 0.987. Bends under 0.001 are skipped,
    // since tanh(0) would divide by zero.
    const float bend = 5.0f * shapeParam.getValue();
    // The cycles shown are the rate in its own units plus one, held to 1 ... 4; a rate of 1.5
    // shows 2.5 cycles.
    const float cycles = juce::jlimit (1.0f, 4.0f, rateParam.convertFrom0to1 (rateParam.getValue()) + 1.0f);
    const float w = juce::MathConstants<float>::twoPi * cycles;
    // The normalised depth scales the height directly, so depth 0 draws a flat line.
    const float depth = depthParam.getValue();

    juce::Path path;
    for (int i = 0; i <= kSegments; ++i)
    {
        const float t = (float) i / (float) kSegments;
        float s = std::sin (w * t);
        if (bend >= 0.001f)
            s = std::tanh (bend * s) / std::tanh (bend);

        const juce::Point<float> p (kWaveLeft + kWaveWidth * t - origin.x,
                                    kWaveCentreY - kWaveHalfHeight * depth * s - origin.y);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

void ConsoleWave::drawWave (juce::Graphics& g, juce::Point<float> origin)
{
    strokeGlow (g, makeWavePath (origin), juce::Colour (0xFFBE640C), juce::Colour (0xFFF0A537), 0.75f);

    const auto tick = kWaveTicks[markerIndexFor (shapeParam.getValue())];
    g.setColour (kMarker);
    // The marker is a 1 × 2.762 unit bar centred on the chosen tick.
    g.fillRect (juce::Rectangle<float> (tick.x - 0.5f - origin.x, tick.y - 1.381f - origin.y, 1.0f, 2.762f));
}

void ConsoleWave::paint (juce::Graphics& g)
{
    const auto origin = getPosition().toFloat();
    // alpha multiplies the power-up factor, so the wave dims on top of whatever power-up state
    // applies.
    drawWithBrightness (g, powerUpFactor (powerUp, staggerIndex) * alpha, [&] { drawWave (g, origin); });
}
} // namespace quorvel::gui::console
