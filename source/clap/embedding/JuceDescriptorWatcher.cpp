/*
 * Runs a background thread that polls JUCE's registered descriptors plus an eventfd. When any of
 * JUCE's descriptors is ready, the thread asks the host for a main-thread callback, then blocks
 * until served clears awaitingCallback or callbackPatience passes. stop and descriptorsChanged
 * write to the eventfd so that a poll with no timeout returns. callbackLock and callbackServed tie
 * the thread's waits to served and stop, and stop joins the thread before the destructor closes
 * the eventfd.
 */
#include "clap/embedding/JuceDescriptorWatcher.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <chrono>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quorvel::clap
{
namespace
{
// A descriptor that stays ready after its callback (a connection in error) must not make the host
// call back without pause: at most one request per gap.
constexpr std::chrono::milliseconds requestGap { 4 };
// A host that drops a request is asked again after this long.
constexpr std::chrono::milliseconds callbackPatience { 250 };

bool isReady (const pollfd& polled) noexcept
{
    return (polled.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}
} // namespace

// If eventfd fails, wakeUpFd stays negative and start does nothing, so no watching thread ever
// runs.
JuceDescriptorWatcher::JuceDescriptorWatcher (const HostServices& h)
    : host (h), wakeUpFd (eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

JuceDescriptorWatcher::~JuceDescriptorWatcher()
{
    stop();
    if (wakeUpFd >= 0)
        close (wakeUpFd);
}

void JuceDescriptorWatcher::start()
{
    if (isRunning() || wakeUpFd < 0)
        return;
    running = true;
    thread = std::thread ([this] { watch(); });
}

void JuceDescriptorWatcher::stop()
{
    if (! isRunning())
        return;
    // running goes false before the wake so that the loop's next check ends it. Clearing
    // awaitingCallback and notifying ends a wait for a callback that will not come.
    running = false;
    wake();
    {
        const std::lock_guard<std::mutex> lock (callbackLock);
        awaitingCallback = false;
    }
    callbackServed.notify_all();
    thread.join();
}

void JuceDescriptorWatcher::descriptorsChanged() noexcept
{
    wake();
}

void JuceDescriptorWatcher::served() noexcept
{
    {
        const std::lock_guard<std::mutex> lock (callbackLock);
        awaitingCallback = false;
    }
    callbackServed.notify_all();
}

void JuceDescriptorWatcher::wake() const noexcept
{
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = write (wakeUpFd, &one, sizeof (one));
}

void JuceDescriptorWatcher::watch()
{
    using clock = std::chrono::steady_clock;
    std::vector<pollfd> polled;
    // Backdated by one gap so the first request is not delayed.
    auto lastRequest = clock::now() - requestGap;

    while (running.load())
    {
        polled.clear();
        // The list is read again each round, since JUCE may have added or removed descriptors
        // since the last poll. The eventfd goes last so the scan below can skip it.
        for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            polled.push_back ({ fd, POLLIN, 0 });
        polled.push_back ({ wakeUpFd, POLLIN, 0 });

        if (poll (polled.data(), polled.size(), -1) <= 0)
            continue;

        // Draining the counter resets the eventfd; otherwise it would stay readable and poll would
        // return at once every round.
        if (polled.back().revents != 0)
        {
            uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read (wakeUpFd, &count, sizeof (count));
        }
        bool anyReady = false, anyClosed = false;
        for (size_t i = 0; i + 1 < polled.size(); ++i)
        {
            anyReady = anyReady || isReady (polled[i]);
            anyClosed = anyClosed || (polled[i].revents & POLLNVAL) != 0;
        }
        if (! anyReady)
        {
            // A descriptor closed while JUCE still lists it would end every wait at once.
            if (anyClosed)
            {
                std::unique_lock<std::mutex> lock (callbackLock);
                callbackServed.wait_for (lock, callbackPatience, [this] { return ! running.load(); });
            }
            continue;
        }
        if (! running.load())
            continue;

        std::this_thread::sleep_until (lastRequest + requestGap);
        {
            const std::lock_guard<std::mutex> lock (callbackLock);
            awaitingCallback = true;
        }
        host.requestCallback();
        lastRequest = clock::now();

        std::unique_lock<std::mutex> lock (callbackLock);
        callbackServed.wait_for (lock, callbackPatience, [this] { return ! awaitingCallback || ! running.load(); });
    }
}
} // namespace quorvel::clap
