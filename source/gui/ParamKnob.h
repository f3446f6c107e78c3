#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace quorvel::gui
{
// The attachment callback of every attached console control: whatever the new value,
// the control repaints itself and reads the parameter when it paints.
std::function<void (float)> attachmentRepaint (juce::Component& component);

// A rotary control bound to one parameter: vertical drag (fine with shift), double click
// back to the default and the mouse wheel, each reaching the host as change gestures.
// It draws nothing; the console's knobs and dial add their own hit area and painting.
class ParamKnob : public juce::Component
{
public:
    explicit ParamKnob (juce::RangedAudioParameter& parameter);
    ~ParamKnob() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    juce::RangedAudioParameter& getParameter() const noexcept { return param; }
    bool isDragging() const noexcept { return dragging; }

protected:
    juce::RangedAudioParameter& param;

private:
    void anchorDrag (const juce::MouseEvent& event);
    bool changesValue (float value) const;
    void sendValue (float normalisedValue);

    juce::ParameterAttachment attachment;
    bool dragging = false;
    float dragStartY = 0.0f;
    float dragStartValue = 0.0f;
    bool fineDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamKnob)
};
} // namespace quorvel::gui
