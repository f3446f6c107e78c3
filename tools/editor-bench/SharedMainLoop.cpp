/*
 * Drives several plug-in instances from one loop on the calling thread. Each pass first lets every
 * instance fire its due timers, which also give the time of its next timer. The earliest of those
 * times, the overall end and now plus 10 ms becomes the pass's deadline. The loop then serves each
 * editor window's events and each instance's flush requests, and sleeps in ppoll on the
 * descriptors of all instances and windows until that deadline. After waking, each instance serves
 * whichever of its descriptors are ready.
 */
#include "SharedMainLoop.h"

#include <poll.h>

#include <algorithm>
#include <ctime>

namespace quorvel::bench
{
namespace
{
using Clock = std::chrono::steady_clock;

// The host library's own wake-up descriptor is not ours to watch: requests from other threads
// wait at most this long.
constexpr auto kLongestSleep = std::chrono::milliseconds (10);

host::X11HostWindow* windowOf (const LoopMember& member)
{
    // A member without a session has no window, so it is skipped for event handling and polling,
    // while its flush requests are still served.
    return member.session != nullptr ? member.session->hostWindow() : nullptr;
}

void serveWindowsAndFlushes (const std::vector<LoopMember>& members)
{
    for (const auto& member : members)
    {
        if (auto* window = windowOf (member))
            window->processEvents();
        member.instance->serviceFlushRequests();
    }
}

void sleepUntilReady (const std::vector<LoopMember>& members, Clock::time_point until, std::vector<pollfd>& polled)
{
    // The vector is passed in from `runSharedMainLoop` so its storage is reused across passes.
    polled.clear();
    for (const auto& member : members)
    {
        for (const auto& watched : member.instance->host().descriptors())
            polled.push_back ({ watched.fd, static_cast<short> (((watched.flags & CLAP_POSIX_FD_READ) != 0 ? POLLIN : 0)
                                                                | ((watched.flags & CLAP_POSIX_FD_WRITE) != 0 ? POLLOUT : 0)), 0 });
        if (auto* window = windowOf (member))
            polled.push_back ({ window->connectionFd(), POLLIN, 0 });
    }

    // A deadline already past is clamped to zero, so ppoll returns at once; for example, 2.5 ms
    // left gives a timeout of {0, 2500000}.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds> (std::max (until - Clock::now(), Clock::duration::zero()));
    const timespec timeout { static_cast<time_t> (left.count() / 1'000'000'000), static_cast<long> (left.count() % 1'000'000'000) };
    // The result is not checked, because each instance then looks at its own descriptors with
    // `waitAndServeDescriptors`.
    ppoll (polled.data(), polled.size(), &timeout, nullptr);
}
} // namespace

void runSharedMainLoop (const std::vector<LoopMember>& members, std::chrono::milliseconds duration)
{
    const auto end = Clock::now() + duration;
    std::vector<pollfd> polled;

    // The do-while makes one full pass even when the duration is zero.
    do
    {
        auto next = std::min (end, Clock::now() + kLongestSleep);
        for (const auto& member : members)
            next = std::min (next, member.instance->host().fireDueTimers());

        serveWindowsAndFlushes (members);
        sleepUntilReady (members, next, polled);

        // Each instance serves whichever of its descriptors are ready now, without waiting.
        for (const auto& member : members)
            member.instance->host().waitAndServeDescriptors (Clock::now());
    }
    while (Clock::now() < end);

    // One more pass after the deadline handles what the last sleep and descriptor service brought
    // in.
    serveWindowsAndFlushes (members);
}
} // namespace quorvel::bench
