#include "processor/FactoryPresets.h"
#include "processor/QuorvelVerbProcessor.h"

#include <cstdint>

namespace quorvel
{
namespace
{
// Negative indices become huge when read unsigned, so one comparison rejects both ends.
bool isProgramIndex (int index)
{
    return static_cast<std::uint32_t> (index) < kFactoryPresets.size();
}
} // namespace

int QuorvelVerbProcessor::getNumPrograms()
{
    return static_cast<int> (kFactoryPresets.size());
}

int QuorvelVerbProcessor::getCurrentProgram()
{
    return currentPreset.load();
}

void QuorvelVerbProcessor::setCurrentProgram (int index)
{
    if (! isProgramIndex (index))
        return;

    currentPreset.store (index);

    // One closed gesture per parameter, as if the user had turned each control, so the host
    // records the program like any other edit. Values are sent even when unchanged.
    for (const auto& setting : kFactoryPresets[static_cast<size_t> (index)].values)
    {
        auto* parameter = apvts.getParameter (setting.id);
        jassert (parameter != nullptr);

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
        parameter->endChangeGesture();
    }
}

const juce::String QuorvelVerbProcessor::getProgramName (int index)
{
    if (! isProgramIndex (index))
        return {};

    return kFactoryPresets[static_cast<size_t> (index)].name;
}
} // namespace quorvel
