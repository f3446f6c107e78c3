/*
 * Answers the host's audio-ports questions with one stereo main port on each side. Both functions
 * report a call off the main thread but still answer it.
 */
#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

#include <cstring>

namespace quorvel::clap
{
namespace
{
constexpr clap_id mainPortId = 0;

uint32_t CLAP_ABI count (const clap_plugin_t* plugin, bool)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::audioPortsCount);
    return 1;
}

bool CLAP_ABI get (const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::audioPortsGet);
    // Only index 0 exists, matching the count of 1 for inputs and outputs alike.
    if (index != 0 || info == nullptr)
        return false;

    // After zeroing, strncpy copies at most one byte less than the field, so the name always ends
    // in a zero byte.
    std::memset (info, 0, sizeof (*info));
    info->id = mainPortId;
    std::strncpy (info->name, isInput ? "Input" : "Output", sizeof (info->name) - 1);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    info->in_place_pair = mainPortId; // the main input and output share their buffers
    return true;
}
} // namespace

const clap_plugin_audio_ports_t audioPortsExtension { count, get };
} // namespace quorvel::clap
