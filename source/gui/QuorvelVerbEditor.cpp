#include "gui/QuorvelVerbEditor.h"

#include "processor/QuorvelVerbProcessor.h"

namespace quorvel
{
QuorvelVerbEditor::QuorvelVerbEditor (QuorvelVerbProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), processor (processorToEdit)
{
    setSize (900, 460);
    processor.metersActive.store (true);
}

QuorvelVerbEditor::~QuorvelVerbEditor()
{
    processor.metersActive.store (false);
}

void QuorvelVerbEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF141414));
}
} // namespace quorvel
