#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
uint32_t CLAP_ABI get (const clap_plugin_t* plugin)
{
    PluginInstance::from (plugin);
    return 0;
}
} // namespace

const clap_plugin_latency_t latencyExtension { get };
} // namespace quorvel::clap
