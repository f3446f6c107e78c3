/*
 * Implements the factory for a library holding one plug-in. The count is one, and only index 0
 * maps to the shared descriptor. Creation checks the host and the requested id before making a
 * PluginInstance.
 */
#include "clap/PluginFactory.h"

#include "clap/PluginDescriptor.h"
#include "clap/PluginInstance.h"

#include <cstdio>
#include <cstring>

namespace quorvel::clap
{
namespace
{
uint32_t CLAP_ABI getPluginCount (const clap_plugin_factory_t*)
{
    return 1;
}

const clap_plugin_descriptor_t* CLAP_ABI getPluginDescriptor (const clap_plugin_factory_t*, uint32_t index)
{
    return index == 0 ? &pluginDescriptor : nullptr;
}

const clap_plugin_t* CLAP_ABI createPlugin (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId)
{
    // A missing host, or one with an incompatible CLAP version, gets no plug-in.
    if (host == nullptr || ! clap_version_is_compatible (host->clap_version))
        return nullptr;

    // Any thread may create: nothing here touches JUCE, which starts with init on the main thread.
    if (pluginId == nullptr || std::strcmp (pluginId, pluginDescriptor.id) != 0)
    {
        std::printf ("Quorvel Verb: no plug-in with id \"%s\" in this library\n", pluginId != nullptr ? pluginId : "");
        std::fflush (stdout);
        return nullptr;
    }

    // The instance is allocated on the heap and returned as its embedded clap_plugin_t, whose
    // plugin_data points back to it.
    auto* instance = new PluginInstance (host);
    return instance->clapPlugin();
}
} // namespace

const clap_plugin_factory_t pluginFactory { getPluginCount, getPluginDescriptor, createPlugin };
} // namespace quorvel::clap
