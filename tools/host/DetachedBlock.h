#pragma once

#include "EventLists.h"
#include "TestSignals.h"

#include "clap/clap_abi.h"

#include <array>
#include <vector>

namespace quorvel::host
{
// One stereo block with buffers and event lists of its own, handed straight to a plug-in's
// process: whatever the host's instance believes about activation, and on whichever thread
// calls it, as a careless host does. Input and output are separate buffers; processing
// allocates nothing.
class DetachedBlock
{
public:
    explicit DetachedBlock (uint32_t capacityFrames);

    uint32_t capacity() const noexcept { return capacityFrames; }
    float* input (uint32_t channel) noexcept { return inputs[channel].data(); }
    float* output (uint32_t channel) noexcept { return outputs[channel].data(); }
    const float* output (uint32_t channel) const noexcept { return outputs[channel].data(); }
    // Copies as much of the signal as fits into the input (a mono signal feeds both sides).
    void setInput (const StereoSignal& signal);
    // Fills the whole output with one value, to see afterwards whether process wrote there.
    void fillOutput (float value) noexcept;
    // Whether the first `frames` frames of both output channels hold nothing but `value`.
    bool outputIsAll (float value, uint32_t frames) const noexcept;

    InputEventList& inputEvents() noexcept { return in; }
    OutputEventRecorder& outputEvents() noexcept { return out; }

    // Calls process with the first `frames` frames (at most the capacity), and the block's own
    // input events unless others are given.
    clap_process_status process (const clap_plugin_t* plugin, uint32_t frames,
                                 const clap_input_events_t* otherInputEvents = nullptr) noexcept;

    DetachedBlock (const DetachedBlock&) = delete;
    DetachedBlock& operator= (const DetachedBlock&) = delete;

private:
    uint32_t capacityFrames;
    std::array<std::vector<float>, 2> inputs, outputs;
    std::array<float*, 2> inputPointers {}, outputPointers {};
    clap_audio_buffer_t inputBuffer {}, outputBuffer {};
    InputEventList in { 64 };
    OutputEventRecorder out { 4096 };
};
} // namespace quorvel::host
