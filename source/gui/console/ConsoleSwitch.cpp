/*
 * Draws and drives a round on/off switch for one parameter. A left click flips the parameter as
 * one complete gesture, and the attachment repaints the switch whenever the parameter changes.
 * Both the click test and the painting work from the fixed LED centre in console units, less the
 * component's position, so only the circle responds and draws. The well and its highlight are
 * always drawn; the LED is drawn only while the value is on, at the power-up brightness.
 */
#include "gui/console/ConsoleSwitch.h"

#include "gui/ParamKnob.h"
#include "gui/console/ConsoleGeometry.h"
#include "gui/console/ConsolePower.h"

#include <cmath>

namespace quorvel::gui::console
{
namespace
{
// Every size of the switch is a multiple of the well radius.
constexpr float r = kSwitchWellRadius;
constexpr float kHitRadius = 7.215f;    // 2.6 r
const juce::Colour kWell { 0xFF221812 };
const juce::Colour kHighlight { 0x1AFFFFFF };
const juce::Colour kLed { 0xFFFF9632 };
const juce::Colour kLedCore { 0xFFFFECCD };
} // namespace

ConsoleSwitch::ConsoleSwitch (juce::RangedAudioParameter& modOnParameter)
    : param (modOnParameter), attachment (modOnParameter, attachmentRepaint (*this), nullptr)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Modulation");
    setHelpText ("Modulation on / off");
}

ConsoleSwitch::~ConsoleSwitch() = default;

void ConsoleSwitch::mouseDown (const juce::MouseEvent& event)
{
    // Other buttons do nothing, so a right click never toggles the switch.
    if (event.mods.isLeftButtonDown())
        toggleAsCompleteGesture (param, attachment);
}

bool ConsoleSwitch::hitTest (int x, int y)
{
    // x and y are local; adding the component's position moves them into console units, where the
    // LED centre lies. Points beyond kHitRadius return false, so clicks in the corners of the
    // bounds reach whatever lies beneath.
    return std::hypot ((float) (x + getX()) - kSwitchLedCentre.x, (float) (y + getY()) - kSwitchLedCentre.y)
           <= kHitRadius;
}

void ConsoleSwitch::paint (juce::Graphics& g)
{
    // The LED centre in this component's local coordinates.
    const auto c = kSwitchLedCentre.toPoint() - getPosition().toFloat();

    g.setColour (kWell);
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    g.setColour (kHighlight);
    g.fillEllipse (c.x - 0.55f * r, c.y - 0.7f * r, 0.7f * r, 0.45f * r);

    // getValue is normalised 0 ... 1, so any value in the upper half counts as on.
    if (param.getValue() >= 0.5f)
        drawWithBrightness (g, powerUpFactor (powerUp, staggerIndex), [&] { drawLed (g, c); });
}

void ConsoleSwitch::drawLed (juce::Graphics& g, juce::Point<float> c)
{
    const float glow = 3.2f * r;
    // A radial gradient falls from partly transparent orange at the centre to fully transparent at
    // the glow radius, 3.2 r.
    g.setGradientFill (juce::ColourGradient (kLed.withAlpha ((juce::uint8) 0x73), c.x, c.y,
                                             kLed.withAlpha ((juce::uint8) 0x00), c.x + glow, c.y, true));
    g.fillEllipse (c.x - glow, c.y - glow, 2.0f * glow, 2.0f * glow);

    const float core = 0.85f * r;
    // The gradient is centred up and to the left of the LED, so the bright core colour sits
    // off-centre like a reflection.
    g.setGradientFill (juce::ColourGradient (kLedCore, c.x - 0.2f * r, c.y - 0.25f * r,
                                             kLed.darker (0.2f), c.x + r, c.y, true));
    g.fillEllipse (c.x - core, c.y - core, 2.0f * core, 2.0f * core);
}
} // namespace quorvel::gui::console
