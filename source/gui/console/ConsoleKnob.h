#pragma once

#include "gui/ParamKnob.h"
#include "gui/console/ArcArt.h"
#include "gui/console/DeviceLayer.h"
#include "gui/console/KnobSpecs.h"
#include "gui/console/PowerUp.h"

namespace quorvel::gui::console
{
// One of the console's eleven small knobs: the lit arc with a cap at both ends, the
// ducking gauge inside the face (duck only), and the value as a number and a smaller unit.
class ConsoleKnob : public ParamKnob
{
public:
    ConsoleKnob (juce::RangedAudioParameter& parameter, const KnobSpec& knobSpec);
    ~ConsoleKnob() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    // The smallest whole-unit box holding the arc art and the hit ellipse.
    static juce::Rectangle<int> boundsFor (const KnobSpec& knobSpec);

    // The place in the power-up sweep by position: left to right, 0 ... 11.
    static int staggerIndexFor (const KnobSpec& knobSpec) noexcept;

    // The average colour of the opaque pixels of an arc image; orange when there are none.
    static juce::Colour accentOf (const juce::Image& arcImage);

    // Sets the gauge level and repaints the gauge's ellipse, all that it changes.
    void showDuckFill (float level);

    const KnobSpec* const spec;
    const PowerUpState* powerUp = nullptr;
    int staggerIndex = 0;
    const ArcArt art;
    float duckFill = 0.0f;  // gauge level 0 ... 1, set by the editor's tick
    float alpha = 1.0f;     // brightness of art and gauge, set by the modulation dimming
    const juce::Colour accent;

private:
    juce::Rectangle<float> gaugeBox (juce::Point<float> origin) const noexcept;
    void drawDuckFill (juce::Graphics& g, juce::Point<float> origin);
    void drawTexts (juce::Graphics& g, juce::Point<float> origin);

    LayeredSteps arcLayers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleKnob)
};
} // namespace quorvel::gui::console
