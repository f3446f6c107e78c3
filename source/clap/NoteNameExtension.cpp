/*
 * Provides a note-name extension with no names: count always returns zero and get always fails,
 * after each checks that the host called it on the main thread.
 */
#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
uint32_t CLAP_ABI count (const clap_plugin_t* plugin)
{
    PluginInstance::from (plugin).host.expectMainThread (Call::noteNameCount);
    return 0;
}

bool CLAP_ABI get (const clap_plugin_t* plugin, uint32_t, clap_note_name_t*)
{
    PluginInstance::from (plugin).host.expectMainThread (Call::noteNameGet);
    return false;
}
} // namespace

const clap_plugin_note_name_t noteNameExtension { count, get };
} // namespace quorvel::clap
