#pragma once

#include "PluginInstance.h"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace quorvel::bench
{
// Plays stereo noise through an active plug-in in real time, as a host's audio callback
// would: one block every block-length of wall time, processed on the instance's audio thread.
// The noise swells and falls (so meters, rings and the ducking gauge keep moving); after
// `silence()` it processes silence, so the reverb tail can die away.
class NoisePlayer
{
public:
    // `firstBlockParam` (id, value) is sent with the first block.
    NoisePlayer (host::PluginInstance& instance, uint32_t blockSize, std::optional<std::pair<clap_id, double>> firstBlockParam);
    ~NoisePlayer();

    NoisePlayer (const NoisePlayer&) = delete;
    NoisePlayer& operator= (const NoisePlayer&) = delete;

    void silence() noexcept { silent.store (true); }

    // CPU seconds the audio thread has spent (read there at the end of each block).
    double audioThreadSeconds() const noexcept { return audioSeconds.load(); }
    uint64_t blocks() const noexcept { return blockCount.load(); }
    // Blocks that started later than one block-length after their due time.
    uint64_t lateBlocks() const noexcept { return lateCount.load(); }

private:
    void run();

    host::PluginInstance& instance;
    const uint32_t blockSize;
    std::optional<std::pair<clap_id, double>> firstParam;
    std::vector<std::vector<float>> noise;
    std::atomic<bool> silent { false }, quit { false };
    std::atomic<double> audioSeconds { 0.0 };
    std::atomic<uint64_t> blockCount { 0 }, lateCount { 0 };
    std::thread worker;
};
} // namespace quorvel::bench
