#pragma once

#include "GuiSession.h"
#include "PluginInstance.h"

#include <chrono>
#include <vector>

namespace quorvel::bench
{
// One plug-in instance in a host's main loop, with its editor's session when it has one open.
struct LoopMember
{
    host::PluginInstance* instance = nullptr;
    host::GuiSession* session = nullptr;
};

// Runs one main loop for several instances at once, as a host with several plug-ins does: every
// instance's timers fire when due, and the loop sleeps until a timer is due or a descriptor of
// any instance (or any editor's host window) is ready. A request the plug-in makes from another
// thread (a main-thread callback, a flush) is served within 10 ms.
void runSharedMainLoop (const std::vector<LoopMember>& members, std::chrono::milliseconds duration);
} // namespace quorvel::bench
