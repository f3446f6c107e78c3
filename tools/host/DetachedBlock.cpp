/*
 * Prepares stereo CLAP processing. `DetachedBlock` allocates two input and two output channels of
 * fixed capacity. The CLAP buffer structs point at them through pointer arrays set once in the
 * constructor, so the vectors must never be resized. `setInput` fills the inputs and `process`
 * builds a clap_process_t over these buffers and the block's own event lists. `fillOutput` and
 * `outputIsAll` prepare and check the outputs.
 */
#include "DetachedBlock.h"

#include <algorithm>

namespace quorvel::host
{
DetachedBlock::DetachedBlock (uint32_t frames) : capacityFrames (frames)
{
    for (size_t c = 0; c < 2; ++c)
    {
        inputs[c].assign (frames, 0.0f);
        outputs[c].assign (frames, 0.0f);
        inputPointers[c] = inputs[c].data();
        outputPointers[c] = outputs[c].data();
    }

    inputBuffer.data32 = inputPointers.data();
    inputBuffer.channel_count = 2;
    outputBuffer.data32 = outputPointers.data();
    outputBuffer.channel_count = 2;
}

void DetachedBlock::setInput (const StereoSignal& signal)
{
    for (size_t c = 0; c < 2 && ! signal.empty(); ++c)
    {
        // A one-channel signal feeds both channels, since channel 1 falls back to the last entry.
        // Frames beyond the source's length keep their earlier values.
        const auto& source = signal[std::min (c, signal.size() - 1)];
        const auto count = std::min<size_t> (source.size(), capacityFrames);
        std::copy (source.begin(), source.begin() + static_cast<std::ptrdiff_t> (count), inputs[c].begin());
    }
}

void DetachedBlock::fillOutput (float value) noexcept
{
    for (auto& channel : outputs)
        std::fill (channel.begin(), channel.end(), value);
}

bool DetachedBlock::outputIsAll (float value, uint32_t frames) const noexcept
{
    // Limiting `frames` to the capacity keeps the check inside each vector.
    frames = std::min (frames, capacityFrames);
    return std::all_of (outputs.begin(), outputs.end(), [&] (const std::vector<float>& channel)
                        { return std::all_of (channel.begin(), channel.begin() + frames, [&] (float s) { return s == value; }); });
}

clap_process_status DetachedBlock::process (const clap_plugin_t* plugin, uint32_t frames,
                                            const clap_input_events_t* otherInputEvents) noexcept
{
    clap_process_t block {};
    block.frames_count = std::min (frames, capacityFrames);
    // In CLAP, -1 marks the steady time as unavailable.
    block.steady_time = -1;
    block.audio_inputs = &inputBuffer;
    block.audio_inputs_count = 1;
    block.audio_outputs = &outputBuffer;
    block.audio_outputs_count = 1;
    // Events supplied by the caller replace the block's own input list; output events always go to
    // the block's own list.
    block.in_events = otherInputEvents != nullptr ? otherInputEvents : in.clapList();
    block.out_events = out.clapList();
    return plugin->process (plugin, &block);
}
} // namespace quorvel::host
