#pragma once

#include "gui/console/PowerUp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quorvel::gui::console
{
// The values the tail display draws from, each in the parameter's own units.
struct TailShape
{
    float predelayMs = 0.0f;
    float decaySeconds = 0.0f;
    float size = 0.0f;
    float dampingHz = 0.0f;   // drawn nowhere; a change still counts as a new snapshot

    // A member that is not a number always counts as different.
    bool differsFrom (const TailShape& other) const noexcept;
};

// One point of the drawn envelope: normalised time and level, both 0 ... 1.
struct EnvelopePoint
{
    float x;
    float level;
};

// The energy envelope the predelay, decay and size imply: silence, a short rise, then a
// fall of 60 dB over the decay time; 64 points with one exactly on the peak.
std::vector<EnvelopePoint> makeEnvelopePoints (const TailShape& shape);

// The decay tail display: the envelope as a glowing curve over a gradient fill with light
// slices and dots, and the decay time in the corner.
class ConsoleTail : public juce::Component
{
public:
    explicit ConsoleTail (juce::AudioProcessorValueTreeState& parameters);
    ~ConsoleTail() override;

    void paint (juce::Graphics& g) override;

    // The current values of predelay, decay, size and damping.
    TailShape readShape() const;

    const PowerUpState* powerUp = nullptr;
    int staggerIndex = 0;

private:
    juce::AudioProcessorValueTreeState* const state;

public:
    TailShape shape;   // the snapshot last stored; only the editor's tick replaces it

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleTail)
};
} // namespace quorvel::gui::console
