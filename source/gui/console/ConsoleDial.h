#pragma once

#include "gui/ParamKnob.h"
#include "gui/console/ArcArt.h"
#include "gui/console/DeviceLayer.h"
#include "gui/console/PowerUp.h"

namespace quorvel::gui::console
{
// The large decay dial: track, lit arc with its start cap, the ball on the rim at the
// value, and the value text in the middle of the face.
class ConsoleDial : public ParamKnob
{
public:
    explicit ConsoleDial (juce::RangedAudioParameter& decayParameter);
    ~ConsoleDial() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    // Where the ball sits for a drawn value, in console units.
    static juce::Point<float> ballCentreFor (float drawnValue) noexcept;

    const PowerUpState* powerUp = nullptr;
    int staggerIndex = 0;
    const ArcArt art;

private:
    // The lit parts in drawing order: the track, the lit arc's wedge and start tip, the ball.
    static constexpr int kLitSteps = 4;
    void drawLitStep (juce::Graphics& g, float drawnValue, juce::Point<float> origin, int step);

    LayeredSteps litLayers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleDial)
};
} // namespace quorvel::gui::console
