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
    const float dx = ((float) (x + getX()) - kDialHitCentre.x) / kDialHitRadius.x;
    const float dy = ((float) (y + getY()) - kDialHitCentre.y) / kDialHitRadius.y;
    return dx * dx + dy * dy <= 1.0f;
}

juce::Point<float> ConsoleDial::ballCentreFor (float drawnValue) noexcept
{
    return projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, kDialBallRadius,
                            kSweepStartDegrees - kSweepDegrees * drawnValue);
}

void ConsoleDial::paint (juce::Graphics& g)
{
    const auto origin = getPosition().toFloat();
    const float drawnValue = easedValue (param.getValue(), powerUp, staggerIndex);

    drawWithBrightness (g, powerUpFactor (powerUp, staggerIndex), [&] { drawLitParts (g, drawnValue, origin); });

    drawValueText (g, param.getCurrentValueAsText(), kDialValueAnchor.x - origin.x, kDialValueAnchor.y - origin.y,
                   kDialValueSize, kValueColour);
}

void ConsoleDial::drawLitParts (juce::Graphics& g, float drawnValue, juce::Point<float> origin)
{
    const float scale = physicalScaleOf (g);
    const auto track = kDialTrackRect.toRectangle();

    drawDeviceImage (g, getScaledArt ("decay_track", track.getWidth(), track.getHeight(), scale),
                     scale, track.getPosition() - origin);

    drawLitArc (g, art, drawnValue, origin, false);

    const auto ball = ballCentreFor (drawnValue) - kDialBallPivot.toPoint() - origin;
    drawDeviceImage (g, getScaledArt ("decay_ball", kDialBallBox.width, kDialBallBox.height, scale), scale, ball);
}
} // namespace quorvel::gui::console
