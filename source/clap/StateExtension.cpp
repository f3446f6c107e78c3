#include "clap/Extensions.h"
#include "clap/PluginInstance.h"
#include "processor/QuorvelVerbProcessor.h"
#include "processor/StateReaders.h"

#include <vector>

namespace quorvel::clap
{
namespace
{
constexpr size_t loadChunkSize = 4096;

bool CLAP_ABI save (const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::stateSave);
    if (self.processor == nullptr || stream == nullptr || stream->write == nullptr)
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
    catch (...)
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

// Reads the whole stream; false when it fails part way or holds more than any state.
bool readWholeStream (const clap_istream_t& stream, juce::MemoryBlock& block)
{
    char chunk[loadChunkSize];

    for (;;)
    {
        const auto count = stream.read (&stream, chunk, sizeof (chunk));
        if (count == 0)
            return true;
        if (count < 0 || count > static_cast<int64_t> (sizeof (chunk)))
            return false;

        // Reading stops a little past the limit: what the stream holds beyond is never wanted.
        if (block.getSize() + static_cast<size_t> (count) > static_cast<size_t> (kMaxStateBlockBytes))
            return false;
        block.append (chunk, static_cast<size_t> (count));
    }
}

// The state in `stream` given to the processor. True only when it was restored: a host told
// of success keeps a session it believes intact, so a block that no reader takes, an oversized
// one or a failing stream report false (and change nothing).
bool restoreFromStream (PluginInstance& self, const clap_istream_t& stream) noexcept
{
    try
    {
        juce::MemoryBlock block;
        if (! readWholeStream (stream, block) || block.isEmpty())
            return false;

        const auto* data = block.getData();
        const auto size = static_cast<int> (block.getSize());

        if (auto* ours = dynamic_cast<QuorvelVerbProcessor*> (self.processor.get()))
            return ours->restoreState (data, size);

        self.processor->setStateInformation (data, size);
        return true;
    }
    catch (...)
    {
        // Nothing may be thrown into the host; a load that could not finish failed.
        return false;
    }
}

// What the host reads for each parameter.
std::vector<float> normalisedValues (const PluginInstance& self)
{
    std::vector<float> values;
    values.reserve (static_cast<size_t> (self.parameterCount()));
    for (int i = 0; i < self.parameterCount(); ++i)
        values.push_back (self.parameterAt (i)->getValue());
    return values;
}

bool CLAP_ABI load (const clap_plugin_t* plugin, const clap_istream_t* stream)
{
    auto& self = PluginInstance::from (plugin);
    self.host.expectMainThread (Call::stateLoad);
    if (self.processor == nullptr || stream == nullptr || stream->read == nullptr)
        return false;

    const std::lock_guard<std::mutex> lock (self.stateLock);

    // Older host values are heard before the loaded ones replace them.
    self.deliverHostValueChanges();

    try
    {
        const auto before = normalisedValues (self);
        const bool restored = restoreFromStream (self, *stream);

        // Hosts that keep the values they show (generic editors, automation lanes, control
        // surfaces) read them again only when told; the value events the load queued stay for
        // hosts that follow those.
        if (normalisedValues (self) != before)
            self.host.rescanParamValues();

        return restored;
    }
    catch (...)
    {
        return false; // nothing may be thrown into the host
    }
}
} // namespace

const clap_plugin_state_t stateExtension { save, load };
} // namespace quorvel::clap
