#include "clap/Extensions.h"
#include "clap/PluginInstance.h"

#include <limits>
#include <new>

namespace quorvel::clap
{
namespace
{
constexpr size_t loadChunkSize = 4096;

bool CLAP_ABI save (const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::stateSave);
    if (stream == nullptr || stream->write == nullptr)
        return false;

    const std::lock_guard<std::mutex> lock (self.stateLock);

    // The saved tree takes parameter values from the listener path: host values set on the
    // audio thread must have been through it.
    self.deliverHostValueChanges();

    juce::MemoryBlock block;
    try
    {
        self.processor->getStateInformation (block);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    const auto* data = static_cast<const char*> (block.getData());
    const auto total = static_cast<uint64_t> (block.getSize());
    uint64_t written = 0;

    // Streams may take less than offered: keep writing until all of it is out.
    while (written < total)
    {
        const auto count = stream->write (stream, data + written, total - written);
        if (count <= 0)
            return false;
        written += static_cast<uint64_t> (count);
    }
    return true;
}

bool CLAP_ABI load (const clap_plugin_t* plugin, const clap_istream_t* stream)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::stateLoad);
    if (stream == nullptr || stream->read == nullptr)
        return false;

    const std::lock_guard<std::mutex> lock (self.stateLock);

    // Older host values are heard before the loaded ones replace them.
    self.deliverHostValueChanges();

    juce::MemoryBlock block;
    char chunk[loadChunkSize];
    bool tooLarge = false;

    try
    {
        for (;;)
        {
            const auto count = stream->read (stream, chunk, sizeof (chunk));
            if (count <= 0)
                break;

            // The processor takes a block of at most INT_MAX bytes; no saved state comes close.
            if (block.getSize() + static_cast<size_t> (count) > static_cast<size_t> (std::numeric_limits<int>::max()))
            {
                tooLarge = true;
                break;
            }
            block.append (chunk, static_cast<size_t> (count));
        }

        if (block.isEmpty())
            return false;

        // Like any block that no reader takes, one that cannot be held changes nothing.
        if (! tooLarge)
            self.processor->setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }
    catch (const std::bad_alloc&)
    {
        // Data came but could not be held: it changes nothing, like any unreadable block.
    }

    return true;
}
} // namespace

const clap_plugin_state_t stateExtension { save, load };
} // namespace quorvel::clap
