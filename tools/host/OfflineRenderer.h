#pragma once

#include "PluginInstance.h"
#include "WavFile.h"

#include <vector>

namespace quorvel::host
{
// A parameter value the host sends at the start of a given block.
struct ScheduledParamChange
{
    size_t block = 0;
    clap_id paramId = 0;
    double value = 0.0;
};

struct RenderResult
{
    AudioData output;         // the channels of the first output port
    size_t frames = 0;
    size_t blocks = 0;
    double processSeconds = 0.0; // time spent inside process only
    bool failed = false;      // a process call returned CLAP_PROCESS_ERROR
};

// Runs `input` through an active instance block by block on its audio thread. Input channels
// feed the first input port (a mono input feeds every channel); other ports get silence.
RenderResult renderThrough (PluginInstance& instance, const AudioData& input, uint32_t blockSize,
                            const std::vector<ScheduledParamChange>& changes = {},
                            OutputEventRecorder* outputEvents = nullptr);
} // namespace quorvel::host
