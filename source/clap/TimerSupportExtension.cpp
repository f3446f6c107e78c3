#include "clap/Extensions.h"
#include "clap/embedding/JuceLifetime.h"
#include "clap/PluginInstance.h"

namespace quorvel::clap
{
namespace
{
// JUCE has no loop of its own inside a host: the host's timers run the editor's tick and, for a
// host that does not watch descriptors, JUCE's pending messages, so JUCE timers, async updates
// and repaints happen on the host's main thread.
void CLAP_ABI onTimer (const clap_plugin_t* plugin, clap_id timerId)
{
    auto& self = PluginInstance::from (plugin);
    if (! self.host.expectMainThread (Call::timerOnTimer))
        return;

    self.deliverHostValueChanges();
    if (self.editorTimer == nullptr || ! self.editorTimer->fire (timerId))
        juceLifetime::dispatchPendingMessages();
    self.messagePump.roundDone();
}
} // namespace

const clap_plugin_timer_support_t timerSupportExtension { onTimer };
} // namespace quorvel::clap
