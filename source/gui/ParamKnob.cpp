#include "gui/ParamKnob.h"

namespace quorvel::gui
{
namespace
{
// Console units of vertical travel that cover the whole range, coarse and fine.
constexpr float kDragRange = 300.0f;
constexpr float kFineDragRange = 3000.0f;

// Wheel: one step per stepped notch (120 / 256) or per smooth unit (20 / 512).
constexpr float kWheelStep = 0.02f;
constexpr float kFineWheelStep = kWheelStep / 10.0f;
} // namespace

std::function<void (float)> attachmentRepaint (juce::Component& component)
{
    return [&component] (float) { component.repaint(); };
}

ParamKnob::ParamKnob (juce::RangedAudioParameter& parameter)
    : param (parameter), attachment (parameter, attachmentRepaint (*this), nullptr)
{
}

ParamKnob::~ParamKnob() = default;

void ParamKnob::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ParamKnob::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ParamKnob::anchorDrag (const juce::MouseEvent& event)
{
    dragStartY = event.position.y;
    dragStartValue = param.getValue();
    fineDrag = event.mods.isShiftDown();
}

void ParamKnob::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown() || dragging)
        return;

    dragging = true;
    attachment.beginGesture();
    anchorDrag (event);
    repaint();
}

void ParamKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    // A change of the shift key moves the anchor, so the value never jumps.
    if (event.mods.isShiftDown() != fineDrag)
    {
        anchorDrag (event);
        return;
    }

    const float range = fineDrag ? kFineDragRange : kDragRange;
    sendValue (juce::jlimit (0.0f, 1.0f, dragStartValue - (event.position.y - dragStartY) / range));
}

void ParamKnob::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;
    attachment.endGesture();
    repaint();
}

bool ParamKnob::changesValue (float value) const
{
    // The attachment sends anything not bit-identical to the current value. A skewed range
    // does not always convert there and back exactly, so a sideways mouse move would send
    // the value the host already has again; a rounding difference is no change.
    return ! juce::approximatelyEqual (param.convertTo0to1 (value), param.getValue());
}

void ParamKnob::sendValue (float normalisedValue)
{
    const float value = param.convertFrom0to1 (normalisedValue);

    if (! changesValue (value))
        return;

    if (dragging)
        attachment.setValueAsPartOfGesture (value);
    else
        attachment.setValueAsCompleteGesture (value);
}

void ParamKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    sendValue (param.getDefaultValue());
}

void ParamKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        delta = -delta;

    if (delta == 0.0f)
        return;

    const float steps = wheel.isSmooth ? delta * 512.0f / 20.0f : delta * 256.0f / 120.0f;
    const float step = event.mods.isShiftDown() ? kFineWheelStep : kWheelStep;
    const float current = param.getValue();
    const float v = juce::jlimit (0.0f, 1.0f, current + steps * step);

    if (v == current)
        return;

    sendValue (v);
}
} // namespace quorvel::gui
