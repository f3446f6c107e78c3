#include "processor/QuorvelVerbProcessor.h"

namespace quorvel
{
void QuorvelVerbProcessor::getStateInformation (juce::MemoryBlock&) {}

void QuorvelVerbProcessor::setStateInformation (const void*, int) {}
} // namespace quorvel
