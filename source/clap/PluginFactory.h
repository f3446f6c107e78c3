/*
 * Declares the factory table that the entry point returns for the plug-in factory id.
 */
#pragma once

#include <clap/clap_abi.h>

namespace quorvel::clap
{
extern const clap_plugin_factory_t pluginFactory;
} // namespace quorvel::clap
