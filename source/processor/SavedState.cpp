/*
 * Saves the parameter tree together with the editor settings as XML inside the framework's binary
 * wrapper. It restores a block by first refusing oversized ones, then trying the XML reader and,
 * failing that, the JSON importer.
 */
#include "processor/QuorvelVerbProcessor.h"
#include "processor/StateReaders.h"

namespace quorvel
{
void QuorvelVerbProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The editor settings travel on the copy only; the live tree holds parameters alone.
    auto state = apvts.copyState();
    // Any theme other than 1 is saved as "tessalind".
    state.setProperty ("theme", theme.load() == 1 ? "dusk" : "tessalind", nullptr);
    state.setProperty ("uiScale", static_cast<double> (uiScale.load()), nullptr);
    state.setProperty ("preset", currentPreset.load(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void QuorvelVerbProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool QuorvelVerbProcessor::restoreState (const void* data, int sizeInBytes)
{
    if (sizeInBytes > kMaxStateBlockBytes)
        return false;

    return loadXmlStateBlock (*this, data, sizeInBytes) || importJsonStateBlock (*this, data, sizeInBytes);
}
} // namespace quorvel
