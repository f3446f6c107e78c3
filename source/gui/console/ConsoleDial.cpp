/*
 * Paints the decay dial in four lit steps: the track, the lit wedge, the start tip and the ball.
 * The value text is drawn on top. Every step is drawn from the eased value, which combines the
 * parameter with the power-up state and stagger index, rather than from the raw parameter. Hit
 * testing uses an ellipse in console units instead of the component's rectangle.
 */
#include "gui/console/ConsoleDial.h"

#include "gui/ArtCache.h"
#include "gui/Typefaces.h"
#include "gui/console/ArcProjection.h"
#include "gui/console/ConsoleGeometry.h"

namespace quorvel::gui::console
{
namespace
{
const juce::Colour kValueColour { 0xFFF9F9F8 };

ArcArt dialArt()
{
    // The fields are in ArcArt's declaration order: image names, arc box, tip box, tip pivot,
    // projection, face centre and face radius.
    return { "decay_lit", "decay_tip", kDialArcRect.toRectangle(), kDialTipRect.toRectangle(),
             kDialTipPivot.toPoint(), kDialProjection, kDialFaceCentre.toPoint(), kDialFaceRadius };
}
} // namespace

ConsoleDial::ConsoleDial (juce::RangedAudioParameter& decayParameter)
    : ParamKnob (decayParameter), art (dialArt())
{
}

ConsoleDial::~ConsoleDial() = default;

bool ConsoleDial::hitTest (int x, int y)
{
    // Local coordinates become console units by adding the component's position. They are then
    // normalised by the ellipse radii, so the inside is where the squared sum is at most 1.
    const float dx = ((float) (x + getX()) - kDialHitCentre.x) / kDialHitRadius.x;
    const float dy = ((float) (y + getY()) - kDialHitCentre.y) / kDialHitRadius.y;
    return dx * dx + dy * dy <= 1.0f;
}

juce::Point<float> ConsoleDial::ballCentreFor (float drawnValue) noexcept
{
    // Value 0 puts the ball at 225 degrees and value 1 at -45. Its radius sits just inside the
    // face radius.
    return projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, kDialBallRadius,
                            kSweepStartDegrees - kSweepDegrees * drawnValue);
}

void ConsoleDial::paint (juce::Graphics& g)
{
    const auto origin = getPosition().toFloat();
    const float drawnValue = easedValue (param.getValue(), powerUp, staggerIndex);
    const float lit = powerUpFactor (powerUp, staggerIndex);
    const auto drawStep = [&] (juce::Graphics& target, int step) { drawLitStep (target, drawnValue, origin, step); };

    // litLayers is offered the steps only when the power-up factor has reached opaque. Otherwise,
    // or when it draws nothing, every step is drawn directly inside drawWithBrightness at the
    // current factor.
    if (! (lit >= powerup::kOpaque && litLayers.drawIfPartial (g, *this, drawnValue, kLitSteps, drawStep)))
        drawWithBrightness (g, lit, [&]
        {
            for (int step = 0; step < kLitSteps; ++step)
                drawStep (g, step);
        });

    // The text is drawn after and outside the brightness pass. Its console-unit anchor is made
    // relative to the component.
    drawValueText (g, param.getCurrentValueAsText(), kDialValueAnchor.x - origin.x, kDialValueAnchor.y - origin.y,
                   kDialValueSize, kValueColour);
}

void ConsoleDial::drawLitStep (juce::Graphics& g, float drawnValue, juce::Point<float> origin, int step)
{
    const float scale = physicalScaleOf (g);

    if (step == 0)
    {
        const auto track = kDialTrackRect.toRectangle();
        drawDeviceImage (g, getScaledArt ("decay_track", track.getWidth(), track.getHeight(), scale),
                         scale, track.getPosition() - origin);
    }
    else if (step < kLitSteps - 1)
    {
        // Steps 1 and 2 map to the arc's wedge and start tip. The arc's end tip is never reached,
        // because step 3 is the ball.
        drawLitArcStep (g, art, drawnValue, origin, step - 1);
    }
    else
    {
        // The ball centre minus its pivot gives the image's top-left, relative to the component.
        const auto ball = ballCentreFor (drawnValue) - kDialBallPivot.toPoint() - origin;
        drawDeviceImage (g, getScaledArt ("decay_ball", kDialBallBox.width, kDialBallBox.height, scale), scale, ball);
    }
}
} // namespace quorvel::gui::console
