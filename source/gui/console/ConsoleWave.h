#pragma once

#include "gui/console/PowerUp.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorvel::gui::console
{
// The modulation waveform as the three modulation parameters set it: rate sets the cycles
// shown, depth the height, shape bends it from a sine toward a square; a marker below shows
// the shape on five positions.
class ConsoleWave : public juce::Component
{
public:
    ConsoleWave (juce::RangedAudioParameter& shape, juce::RangedAudioParameter& rate, juce::RangedAudioParameter& depth);
    ~ConsoleWave() override;

    void paint (juce::Graphics& g) override;

    // The marker position (0 ... 4) for a normalised shape.
    static int markerIndexFor (float shape) noexcept;

    // The 161-point wave for the current values, in console units.
    juce::Path makeWavePath (juce::Point<float> origin) const;

    const PowerUpState* powerUp = nullptr;
    int staggerIndex = 0;
    float alpha = 1.0f;  // set by the console's modulation dimming

private:
    void drawWave (juce::Graphics& g, juce::Point<float> origin);

    juce::RangedAudioParameter& shapeParam;
    juce::RangedAudioParameter& rateParam;
    juce::RangedAudioParameter& depthParam;
    juce::ParameterAttachment shapeAttachment;
    juce::ParameterAttachment rateAttachment;
    juce::ParameterAttachment depthAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleWave)
};
} // namespace quorvel::gui::console
