#pragma once

#include "gui/console/PowerUp.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorvel::gui::console
{
// The modulation switch: a small well with an orange LED that glows while modulation is on.
class ConsoleSwitch : public juce::Component
{
public:
    explicit ConsoleSwitch (juce::RangedAudioParameter& modOnParameter);
    ~ConsoleSwitch() override;

    void mouseDown (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    const PowerUpState* powerUp = nullptr;
    int staggerIndex = 0;

private:
    void drawLed (juce::Graphics& g, juce::Point<float> centre);

    juce::RangedAudioParameter& param;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleSwitch)
};
} // namespace quorvel::gui::console
