#pragma once

#include <clap/clap_abi.h>

namespace juce
{
class AudioProcessor;
}

namespace quorvel::clap
{
// The processor wrapped by a plug-in this adapter made; nullptr for any other plug-in.
juce::AudioProcessor* processorOf (const clap_plugin_t* plugin);

// The entry record, for hosts that link the adapter instead of loading the library.
const clap_plugin_entry_t& pluginEntry();
} // namespace quorvel::clap
