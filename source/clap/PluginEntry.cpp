/*
 * Provides the CLAP entry table. init and deinit do nothing, and the only factory handed out is
 * the plug-in factory.
 */
#include "clap/ClapPluginAccess.h"
#include "clap/PluginFactory.h"

#include <cstring>

namespace quorvel::clap
{
namespace
{
bool CLAP_ABI init (const char*)
{
    return true;
}

void CLAP_ABI deinit() {}

const void* CLAP_ABI getFactory (const char* factoryId)
{
    // A null or unknown id gets null, which tells the host this library has no such factory.
    if (factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0)
        return &pluginFactory;
    return nullptr;
}
} // namespace

const clap_plugin_entry_t& pluginEntry()
{
    static const clap_plugin_entry_t entry { CLAP_VERSION_INIT, init, deinit, getFactory };
    return entry;
}
} // namespace quorvel::clap
