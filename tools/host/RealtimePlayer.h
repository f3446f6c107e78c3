#pragma once

#include "PluginInstance.h"
#include "TestSignals.h"

#include <atomic>
#include <cstdint>

namespace quorvel::host
{
// Plays audio through an active instance the way a host does during playback: block after block
// on the instance's audio thread, each one when its time has come, while the caller's thread (the
// main thread) goes on running the GUI. The input is a stereo signal played in a loop, or silence
// once `setSilent` is called; processing goes on until `stop`. What the plug-in sends back goes to
// the instance's receivedEvents().
class RealtimePlayer
{
public:
    // The instance must be active; the signal has two channels of equal length.
    RealtimePlayer (PluginInstance& instance, StereoSignal input, uint32_t blockSize);
    ~RealtimePlayer();

    RealtimePlayer (const RealtimePlayer&) = delete;
    RealtimePlayer& operator= (const RealtimePlayer&) = delete;

    void start();
    void setSilent (bool shouldBeSilent) noexcept { silent = shouldBeSilent; }
    void stop();

    uint64_t blocksPlayed() const noexcept { return blocks.load(); }
    // Blocks that started later than one block's time after they were due.
    uint64_t lateBlocks() const noexcept { return late.load(); }
    // The largest output sample of the last block.
    float lastOutputPeak() const noexcept { return outputPeak.load(); }
    // CPU seconds the audio thread had used at the end of the last block.
    double audioThreadCpuSeconds() const noexcept { return audioCpuSeconds.load(); }

private:
    void play();
    void fillInput (uint32_t frames);

    PluginInstance& instance;
    StereoSignal signal;
    uint32_t blockSize;
    size_t position = 0;
    OutputEventRecorder output { 4096 };
    std::atomic<bool> running { false }, silent { false };
    std::atomic<uint64_t> blocks { 0 }, late { 0 };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<double> audioCpuSeconds { 0.0 };
};
} // namespace quorvel::host
