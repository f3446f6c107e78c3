#pragma once

#include "clap/HostServices.h"
#include "clap/embedding/JuceDescriptorWatcher.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <atomic>
#include <vector>

namespace quorvel::clap
{
// Gets JUCE's messages run inside a host, which owns the only loop. A host that watches
// descriptors (posix-fd-support) is handed JUCE's own (its message queue, its X11 connection)
// and kept in step as JUCE adds and removes them; it calls on_fd the moment a message is posted
// or an X event arrives, so a JUCE timer fires on time and nothing wakes in between. A host
// that does not (or refuses a descriptor) fires a timer instead, on which everything pending
// runs. A host with neither (or that refuses both) calls on_main_thread whenever a thread of
// the plug-in's finds one of JUCE's descriptors ready (JuceDescriptorWatcher.h).
class JuceMessagePump : private juce::LinuxEventLoopInternal::Listener
{
public:
    explicit JuceMessagePump (const HostServices& host);
    ~JuceMessagePump() override;

    // Main thread, from init on; JUCE must be initialised.
    void start();
    // Main thread: gives everything back to the host.
    void stop();
    // Main thread: catches up with descriptor changes JUCE made on another thread.
    void update();

    // Main thread, after each round of JUCE's messages that the host ran (on_main_thread, on_timer,
    // on_fd): what waits for it goes on, and a lost X connection is reported, once.
    void roundDone() noexcept;

    bool watchesDescriptors() const noexcept { return watching; }
    bool usesTimer() const noexcept { return timerRegistered; }

private:
    void fdCallbacksChanged() override;
    void listenForDescriptorChanges (bool shouldListen);
    void useTimer();
    void stopWatching();
    void fallBackToTimer();
    void useCallbacks();

    const HostServices& host;
    JuceDescriptorWatcher watcher { host };
    std::vector<int> watched; // sorted
    bool started = false, watching = false, timerRegistered = false, listening = false;
    std::atomic<bool> callbacksInUse { false }; // read wherever JUCE changes its descriptors
    clap_id timerId = CLAP_INVALID_ID;
};
} // namespace quorvel::clap
