#include "processor/QuorvelVerbProcessor.h"

namespace quorvel
{
int QuorvelVerbProcessor::getNumPrograms()
{
    return 8;
}

int QuorvelVerbProcessor::getCurrentProgram()
{
    return currentPreset.load();
}

void QuorvelVerbProcessor::setCurrentProgram (int) {}

const juce::String QuorvelVerbProcessor::getProgramName (int)
{
    return {};
}
} // namespace quorvel
