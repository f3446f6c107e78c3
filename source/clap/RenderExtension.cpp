/*
 * Implements the render extension. It reports no hard realtime requirement and passes the offline
 * or realtime mode on to the processor.
 */
#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
bool CLAP_ABI hasHardRealtimeRequirement (const clap_plugin_t* plugin)
{
    PluginInstance::from (plugin).host.expectMainThread (Call::renderHasHardRealtimeRequirement);
    return false;
}

bool CLAP_ABI set (const clap_plugin_t* plugin, clap_plugin_render_mode mode)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::renderSet);
    // The request is refused before init has attached a processor, and for any mode other than the
    // two known ones.
    if (self.processor == nullptr || (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE))
        return false;

    self.processor->setNonRealtime (mode == CLAP_RENDER_OFFLINE);
    return true;
}
} // namespace

const clap_plugin_render_t renderExtension { hasHardRealtimeRequirement, set };
} // namespace quorvel::clap
