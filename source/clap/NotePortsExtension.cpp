#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
// An audio effect: no note ports either way.
uint32_t CLAP_ABI count (const clap_plugin_t* plugin, bool)
{
    PluginInstance::from (plugin).host.expectMainThread (Call::notePortsCount);
    return 0;
}

bool CLAP_ABI get (const clap_plugin_t* plugin, uint32_t, bool, clap_note_port_info_t*)
{
    PluginInstance::from (plugin).host.expectMainThread (Call::notePortsGet);
    return false;
}
} // namespace

const clap_plugin_note_ports_t notePortsExtension { count, get };
} // namespace quorvel::clap
