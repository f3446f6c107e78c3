#pragma once

#include "clap/HostServices.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorvel::clap
{
// For a host that neither watches descriptors nor fires timers (or refuses both): a thread of the
// plug-in's watches JUCE's descriptors (its message queue, its X connection) in the host's place,
// and when one is ready asks the host for a main-thread callback, on which JUCE's messages run.
// It then waits for that callback before it looks again: a ready descriptor stays ready until it
// is served. Nothing wakes while JUCE has nothing to do.
class JuceDescriptorWatcher
{
public:
    explicit JuceDescriptorWatcher (const HostServices& host);
    ~JuceDescriptorWatcher();

    JuceDescriptorWatcher (const JuceDescriptorWatcher&) = delete;
    JuceDescriptorWatcher& operator= (const JuceDescriptorWatcher&) = delete;

    // Main thread; JUCE must be initialised and stay so until stop.
    void start();
    void stop();
    bool isRunning() const noexcept { return thread.joinable(); }

    // Any thread: JUCE added or removed descriptors.
    void descriptorsChanged() noexcept;
    // Main thread, from on_main_thread once JUCE's messages have run.
    void served() noexcept;

private:
    void watch();
    void wake() const noexcept;

    const HostServices& host;
    std::thread thread;
    std::atomic<bool> running { false };
    int wakeUpFd = -1; // an eventfd: stop and descriptor changes interrupt the wait

    std::mutex callbackLock;
    std::condition_variable callbackServed;
    bool awaitingCallback = false;
};
} // namespace quorvel::clap
