#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorvel
{
class QuorvelVerbProcessor;

class QuorvelVerbEditor : public juce::AudioProcessorEditor
{
public:
    explicit QuorvelVerbEditor (QuorvelVerbProcessor& processorToEdit);
    ~QuorvelVerbEditor() override;

    void paint (juce::Graphics& g) override;

private:
    QuorvelVerbProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvelVerbEditor)
};
} // namespace quorvel
