#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
// The processor's tail in samples at the rate of the last activation.
uint32_t CLAP_ABI get (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    if (self.processor == nullptr)
        return 0; // not initialised
    const auto samples = self.processor->getTailLengthSeconds() * self.sampleRate;
    return static_cast<uint32_t> (juce::jlimit (0.0, static_cast<double> (UINT32_MAX), samples));
}
} // namespace

const clap_plugin_tail_t tailExtension { get };
} // namespace quorvel::clap
