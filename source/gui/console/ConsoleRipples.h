#pragma once

#include "gui/console/PowerUp.h"
#include "gui/console/RippleCanvas.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace quorvel::gui::console
{
struct RippleRing
{
    float age = 0.0f;        // seconds since birth
    float amplitude = 0.0f;  // 0 ... 1, fixed at birth by the wet level
};

struct RippleShape
{
    float radius = 0.0f;     // spread, 0.16 per second of age
    float alpha = 0.0f;
};

// The outline of the ripple window on the dial face, in console units minus `offset`.
juce::Path makeRippleClip (juce::Point<float> offset);

// Rings of orange light spreading across the dial face while the reverb sounds. Their life
// follows decay, their spacing size, their brightness the wet level at their birth.
class ConsoleRipples : public juce::Component
{
public:
    static constexpr int kMaxRings = 24;

    ConsoleRipples (juce::RangedAudioParameter& decayParameter, juce::RangedAudioParameter& sizeParameter);
    ~ConsoleRipples() override;

    void paint (juce::Graphics& g) override;

    // One tick of the editor's timer: ages the rings, drops the dead, starts a new one when
    // the wet level is audible and the newest has spread far enough; repaints while a ring
    // is visible and once more to clear the last, but never while the console is dark.
    // Allocates nothing.
    void step (float wetPeak);

    int getRingCount() const noexcept { return ringCount; }
    const RippleRing& getRing (int index) const noexcept { return rings[(size_t) index]; }
    const RippleShape& getShape (int index) const noexcept { return ringShapes[(size_t) index]; }

    // The whole-unit box the console gives the display: the clip's outline with a margin.
    static juce::Rectangle<int> boundsForClip();

    const PowerUpState* powerUp = nullptr;
    int staggerIndex = 0;

private:
    bool anyRingVisible() const noexcept;
    void drawRings (juce::Graphics& g);

    // Hands each live ring's two strokes, outer then inner, to `drawStroke (box, thickness,
    // colour)`; returns the largest ring alpha, the centre spot's.
    template <typename DrawStroke>
    float forEachRingStroke (DrawStroke&& drawStroke) const;
    juce::Rectangle<float> spotBox() const noexcept;
    void drawSpot (juce::Graphics& g, float maxAlpha) const;
    // The display's outline, for the display at `origin`.
    const juce::Path& outlineAt (juce::Point<float> origin);

    juce::RangedAudioParameter* const decayParam;
    juce::RangedAudioParameter* const sizeParam;
    std::array<RippleRing, kMaxRings> rings {};
    std::array<RippleShape, kMaxRings> ringShapes {};
    int ringCount = 0;
    bool animating = false;
    RippleCanvas canvas;
    juce::Path outline;
    juce::Point<float> outlineOrigin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleRipples)
};
} // namespace quorvel::gui::console
