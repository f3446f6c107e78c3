/*
 * Renders a whole input through an active PluginInstance in one audio-thread job. Each block
 * copies the input into the instance's port buffers, queues the parameter changes due, calls
 * processHere and collects the channels of the first output port.
 */
#include "OfflineRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace quorvel::host
{
RenderResult renderThrough (PluginInstance& instance, const AudioData& input, uint32_t blockSize,
                            const std::vector<ScheduledParamChange>& changes, OutputEventRecorder* outputEvents)
{
    RenderResult result;
    // The block size is held between 1 and the active maximum, since the port buffers hold only
    // maxFrames samples: 4096 with maxFrames 512 becomes 512.
    blockSize = std::max<uint32_t> (1, std::min (blockSize, instance.maxFrames()));
    const size_t frames = input.frames();
    const uint32_t outChannels = instance.outputPortCount() > 0 ? instance.outputChannelCount (0) : 0;

    result.output.sampleRate = instance.sampleRate();
    result.output.channels.assign (outChannels, std::vector<float> (frames, 0.0f));
    result.frames = frames;

    // The capacity covers every change in case all of them land in one block, and is at least 16.
    InputEventList events (std::max<size_t> (changes.size(), 16));

    instance.runOnAudioThread ([&]
    {
        using clock = std::chrono::steady_clock;
        clock::duration inside {};
        size_t changeIndex = 0;
        auto sorted = changes;
        // A stable sort keeps changes scheduled for the same block in the order they were given.
        std::stable_sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b) { return a.block < b.block; });

        for (size_t start = 0, block = 0; start < frames; start += blockSize, ++block)
        {
            // The last block may be short: 1000 frames in blocks of 256 end with one of 232.
            const auto count = static_cast<uint32_t> (std::min<size_t> (blockSize, frames - start));

            for (uint32_t port = 0; port < instance.inputPortCount(); ++port)
            {
                for (uint32_t c = 0; c < instance.inputChannelCount (port); ++c)
                {
                    float* destination = instance.inputChannel (port, c);
                    // A channel beyond the input's last reuses that last channel, so a mono input
                    // fills every channel.
                    if (port == 0 && ! input.channels.empty())
                        std::memcpy (destination, input.channels[std::min<size_t> (c, input.channels.size() - 1)].data() + start, count * sizeof (float));
                    else
                        std::fill (destination, destination + count, 0.0f);
                }
            }

            events.clear();
            // All changes due for this block are sent at frame 0 of it.
            while (changeIndex < sorted.size() && sorted[changeIndex].block <= block)
            {
                events.addParamValue (0, sorted[changeIndex].paramId, sorted[changeIndex].value);
                ++changeIndex;
            }

            const auto before = clock::now();
            const auto status = instance.processHere (count, &events, outputEvents);
            inside += clock::now() - before;

            // A failing block marks the result, but rendering carries on to the end.
            if (status == CLAP_PROCESS_ERROR)
                result.failed = true;

            for (uint32_t c = 0; c < outChannels; ++c)
                std::memcpy (result.output.channels[c].data() + start, instance.outputChannel (0, c), count * sizeof (float));

            ++result.blocks;
        }

        result.processSeconds = std::chrono::duration<double> (inside).count();
    });

    return result;
}
} // namespace quorvel::host
