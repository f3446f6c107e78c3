/*
 * Draws the bypass button's art and toggles bypass on a left click inside a circle around
 * kPowerHitCentre. The parameter is changed through its attachment, which is also given a repaint
 * callback for this button.
 */
#include "gui/console/ConsolePower.h"

#include "gui/ArtCache.h"
#include "gui/ParamKnob.h"
#include "gui/console/ArcArt.h"
#include "gui/console/ConsoleGeometry.h"

namespace quorvel::gui::console
{
void toggleAsCompleteGesture (juce::RangedAudioParameter& param, juce::ParameterAttachment& attachment)
{
    // The change goes out in the parameter's own range, so the normalised 0 or 1 is converted
    // first.
    const float next = param.getValue() >= 0.5f ? 0.0f : 1.0f;
    attachment.setValueAsCompleteGesture (param.convertFrom0to1 (next));
}

ConsolePower::ConsolePower (juce::RangedAudioParameter& bypassParameter)
    : param (bypassParameter), attachment (bypassParameter, attachmentRepaint (*this), nullptr)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Power");
}

ConsolePower::~ConsolePower() = default;

void ConsolePower::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
        toggleAsCompleteGesture (param, attachment);
}

bool ConsolePower::hitTest (int x, int y)
{
    // Component-local coordinates are shifted into console units, then scaled so the hit circle
    // has radius 1.
    const float dx = ((float) (x + getX()) - kPowerHitCentre.x) / kPowerHitRadius;
    const float dy = ((float) (y + getY()) - kPowerHitCentre.y) / kPowerHitRadius;
    return dx * dx + dy * dy <= 1.0f;
}

void ConsolePower::paint (juce::Graphics& g)
{
    const float scale = physicalScaleOf (g);
    const auto area = kPowerArtRect.toRectangle();
    // A bypass value of 0.5 or more shows the off art.
    const auto* name = param.getValue() >= 0.5f ? "power_off" : "power_on";

    drawDeviceImage (g, getScaledArt (name, area.getWidth(), area.getHeight(), scale), scale,
                     area.getPosition() - getPosition().toFloat());
}
} // namespace quorvel::gui::console
