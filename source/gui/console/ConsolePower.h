#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorvel::gui::console
{
// The power button: shows and toggles bypass. It takes no part in the power-up sweep, so
// it stays visible while the rest of the console is dark.
class ConsolePower : public juce::Component
{
public:
    explicit ConsolePower (juce::RangedAudioParameter& bypassParameter);
    ~ConsolePower() override;

    void mouseDown (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    juce::RangedAudioParameter& param;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsolePower)
};

// Sends the opposite of an on/off parameter's state as one complete gesture
// (0.5 and above counts as on).
void toggleAsCompleteGesture (juce::RangedAudioParameter& param, juce::ParameterAttachment& attachment);
} // namespace quorvel::gui::console
