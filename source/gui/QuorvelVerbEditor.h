#pragma once

#include "gui/ArtUsers.h"
#include "gui/ConsoleContent.h"
#include "gui/Typefaces.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quorvel
{
class QuorvelVerbProcessor;

// The plug-in's editor: the console scaled as a whole by the editor's width / 900, and the
// 60 Hz tick that animates it.
class QuorvelVerbEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit QuorvelVerbEditor (QuorvelVerbProcessor& processorToEdit);
    ~QuorvelVerbEditor() override;

    void resized() override;
    void timerCallback() override;

    ConsoleContent& getContent() noexcept { return content; }

    // The size the editor opens at for a saved scale (limited to 0.75 ... 2).
    static juce::Point<int> openingSizeFor (float savedScale) noexcept;

private:
    void stepPower();
    void stepModulationBrightness();
    void stepTail();
    void stepMeters();
    void stepDuckGauge();

    QuorvelVerbProcessor& processor;
    gui::EditorArtUser artUser; // first in, last out: the content's art is dropped after it
    std::shared_ptr<gui::Faces> faces;
    ConsoleContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvelVerbEditor)
};
} // namespace quorvel
