/*
 * Declares the descriptor that the factory and every plug-in instance point to.
 */
#pragma once

#include <clap/clap_abi.h>

namespace quorvel::clap
{
extern const clap_plugin_descriptor_t pluginDescriptor;
} // namespace quorvel::clap
