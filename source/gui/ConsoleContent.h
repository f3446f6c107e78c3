#pragma once

#include "gui/ArtCache.h"
#include "gui/console/ConsoleDial.h"
#include "gui/console/ConsoleKnob.h"
#include "gui/console/ConsoleMeters.h"
#include "gui/console/ConsolePower.h"
#include "gui/console/ConsolePreset.h"
#include "gui/console/ConsoleRipples.h"
#include "gui/console/ConsoleSwitch.h"
#include "gui/console/ConsoleTail.h"
#include "gui/console/ConsoleWave.h"
#include "gui/console/PowerUp.h"

#include <memory>
#include <vector>

namespace quorvel
{
class QuorvelVerbProcessor;

// The console: one panel of 900 x 460 console units holding every widget, with the
// background art and the version text under them. The editor scales it as a whole and
// its tick drives the power-up state and the modulation brightness held here.
class ConsoleContent : public juce::Component
{
public:
    explicit ConsoleContent (QuorvelVerbProcessor& processorToShow);
    ~ConsoleContent() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    // Hands the modulation brightness on to the three modulation knobs and the wave.
    void applyModulationAlpha();

    // The first knob bound to the parameter id, or null.
    gui::console::ConsoleKnob* findKnob (const char* parameterId) const noexcept;

    QuorvelVerbProcessor& processor;
    juce::RangedAudioParameter* const bypassParam;
    juce::RangedAudioParameter* const modOnParam;
    float modAlpha = 1.0f;
    gui::console::PowerUpState powerUp;
    std::vector<juce::Component*> litWidgets;   // repainted by the power-up animation, knobs first
    std::vector<std::unique_ptr<gui::console::ConsoleKnob>> knobs;
    gui::console::ConsoleDial decayDial;
    gui::console::ConsoleRipples ripples;
    gui::console::ConsoleTail tail;
    gui::console::ConsoleWave wave;
    gui::console::ConsoleMeters meters;
    gui::console::ConsolePower powerButton;
    gui::console::ConsoleSwitch modSwitch;
    gui::console::ConsolePreset presetDisplay;

private:
    template <typename Widget>
    void joinSweep (Widget& widget, int staggerIndex);

    gui::ShownArtScale shownArt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleContent)
};
} // namespace quorvel
