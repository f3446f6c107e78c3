/*
 * Defines the one descriptor the factory reports for this library: its id, names, vendor, version,
 * description and feature list.
 */
#include "clap/PluginDescriptor.h"

namespace quorvel::clap
{
namespace
{
// The list ends with a null pointer, which is how CLAP marks the end of a feature array.
const char* const features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_REVERB,
                                  CLAP_PLUGIN_FEATURE_STEREO, nullptr };
} // namespace

const clap_plugin_descriptor_t pluginDescriptor {
    CLAP_VERSION_INIT,
    "com.quorvelaudio.quorvelverb",
    "Quorvel Verb",
    "Quorvel Audio",
    "",
    "",
    "",
    "0.3.0",
    "Lush modulated plate reverb",
    features,
};
} // namespace quorvel::clap
