#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
// Asked while the plug-in is being activated or active.
uint32_t CLAP_ABI get (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::latencyGet);
    if (! self.active)
        self.host.reportMisuse (Call::latencyGet, Problem::whileNotActive);
    else
        self.host.calledInOrder (Call::latencyGet);
    return 0;
}
} // namespace

const clap_plugin_latency_t latencyExtension { get };
} // namespace quorvel::clap
