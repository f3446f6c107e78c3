#include "processor/QuorvelVerbProcessor.h"

#include "dsp/PlateEngine.h"

namespace quorvel
{
void QuorvelVerbProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = static_cast<float> (newSampleRate);

    for (auto& smoother : smoothers)
        smoother.reset (newSampleRate);

    bypassFade = bypassParam->get() ? 1.0f : 0.0f;
    modOnFade.reset (static_cast<int> (std::floor (0.1 * newSampleRate)));
    modOnFade.setCurrentAndTargetValue (modOnParam->get() ? 1.0f : 0.0f);
}

void QuorvelVerbProcessor::reset() {}

void QuorvelVerbProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
}
} // namespace quorvel
