#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
// The plug-in does not depend on its track: changes are accepted and nothing else happens.
void CLAP_ABI changed (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::trackInfoChanged);
}
} // namespace

const clap_plugin_track_info_t trackInfoExtension { changed };
} // namespace quorvel::clap
