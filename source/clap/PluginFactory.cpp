#include "clap/PluginFactory.h"

#include "clap/embedding/JuceLifetime.h"
#include "clap/PluginDescriptor.h"
#include "clap/PluginInstance.h"

#include <cstdio>
#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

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
    if (host == nullptr || ! clap_version_is_compatible (host->clap_version))
        return nullptr;

    // The first creation's thread, the host's main thread, becomes JUCE's message thread.
    juceLifetime::acquire();

    if (pluginId == nullptr || std::strcmp (pluginId, pluginDescriptor.id) != 0)
    {
        std::printf ("Quorvel Verb: no plug-in with id \"%s\" in this library\n", pluginId != nullptr ? pluginId : "");
        std::fflush (stdout);
        juceLifetime::release();
        return nullptr;
    }

    auto* instance = new PluginInstance (host, std::unique_ptr<juce::AudioProcessor> (createPluginFilter()));
    return instance->clapPlugin();
}
} // namespace

const clap_plugin_factory_t pluginFactory { getPluginCount, getPluginDescriptor, createPlugin };
} // namespace quorvel::clap
