#include "clap/Extensions.h"
#include "clap/embedding/JuceLifetime.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
// One of JUCE's descriptors is ready (a message was posted, or X events came in): JUCE serves
// it on the host's main thread, its message thread.
void CLAP_ABI onFd (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t)
{
    auto& self = PluginInstance::from (plugin);
    if (! self.host.expectMainThread (Call::posixFdOnFd))
        return;

    self.deliverHostValueChanges();
    juceLifetime::dispatchMessagesOn (fd);
    self.messagePump.roundDone();
}
} // namespace

const clap_plugin_posix_fd_support_t posixFdSupportExtension { onFd };
} // namespace quorvel::clap
