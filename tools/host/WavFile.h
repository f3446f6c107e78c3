#pragma once

#include <string>
#include <vector>

namespace quorvel::host
{
struct AudioData
{
    double sampleRate = 0.0;
    std::vector<std::vector<float>> channels;

    size_t frames() const noexcept { return channels.empty() ? 0 : channels.front().size(); }
};

// Reads RIFF/WAVE files with 16-, 24- or 32-bit integer or 32- or 64-bit float samples.
bool readWav (const std::string& path, AudioData& audio, std::string& error);

// Writes 32-bit float samples.
bool writeWav (const std::string& path, const AudioData& audio, std::string& error);
} // namespace quorvel::host
