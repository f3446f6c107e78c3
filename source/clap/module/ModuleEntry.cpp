/*
 * Forwards the three C entry points of the exported CLAP entry structure (init, deinit,
 * get_factory) unchanged to the object that quorvel::clap::pluginEntry() returns.
 */
#include "clap/ClapPluginAccess.h"

namespace
{
bool CLAP_ABI init (const char* path)
{
    return quorvel::clap::pluginEntry().init (path);
}

void CLAP_ABI deinit()
{
    quorvel::clap::pluginEntry().deinit();
}

const void* CLAP_ABI getFactory (const char* factoryId)
{
    return quorvel::clap::pluginEntry().get_factory (factoryId);
}
} // namespace

// The library's one exported symbol.
extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry { CLAP_VERSION_INIT, init, deinit, getFactory };
