#pragma once

#include <clap/clap_abi.h>

namespace quorvel::clap
{
// Fills in the C entry points of a plug-in object (init, activate, process, ...).
void installPluginCalls (clap_plugin_t& plugin);
} // namespace quorvel::clap
