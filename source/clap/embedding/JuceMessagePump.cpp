#include "clap/embedding/JuceMessagePump.h"
#include "clap/embedding/X11Display.h"

#include <algorithm>

namespace quorvel::clap
{
namespace
{
// The fallback timer's period. JUCE's timer thread posts one message when a timer is due and
// waits for it to run before it posts the next; the wait is taken off the timer's next period,
// so a 16 ms timer keeps its rate as long as its message runs within the period and is not
// held up behind another timer's. At a 10 ms pump the editor's tick and a window's 100 Hz
// v-blank timer, each waiting for the other, ran the tick at 49 per second; at 7 ms it keeps
// about 61 of its 62.5 even then. 7 ms also does not divide 16, so the pump does not meet the
// tick at the same phase every time.
constexpr uint32_t timerPeriodMs = 7;
} // namespace

JuceMessagePump::JuceMessagePump (const HostServices& h) : host (h) {}

JuceMessagePump::~JuceMessagePump()
{
    stop();
}

void JuceMessagePump::start()
{
    if (started)
        return;
    started = true;

    if (host.watchesDescriptors())
    {
        watching = true;
        listenForDescriptorChanges (true);
        update();
    }
    else
    {
        useTimer();
    }
}

void JuceMessagePump::stop()
{
    if (! started)
        return;
    started = false;

    stopWatching();
    if (timerRegistered)
    {
        host.unregisterTimer (timerId);
        timerRegistered = false;
    }
    callbacksInUse = false;
    watcher.stop();
    listenForDescriptorChanges (false);
}

void JuceMessagePump::update()
{
    if (! watching)
        return;

    auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    std::sort (current.begin(), current.end());
    const auto isCurrent = [&current] (int fd) { return std::binary_search (current.begin(), current.end(), fd); };

    std::vector<int> kept;
    for (const auto fd : watched)
    {
        if (isCurrent (fd))
            kept.push_back (fd);
        else
            host.unwatchDescriptor (fd);
    }
    watched = std::move (kept);

    for (const auto fd : current)
    {
        if (std::binary_search (watched.begin(), watched.end(), fd))
            continue;
        if (! host.watchDescriptor (fd))
        {
            // A host that takes some descriptors but not all would leave JUCE half served.
            fallBackToTimer();
            return;
        }
        watched.insert (std::upper_bound (watched.begin(), watched.end(), fd), fd);
    }
}

void JuceMessagePump::roundDone() noexcept
{
    watcher.served();
    if (takeX11ConnectionLossReport())
        host.log (CLAP_LOG_ERROR, "Quorvel Verb: the editor's X connection was lost; the editor stays as it is until it is closed");
}

void JuceMessagePump::fdCallbacksChanged()
{
    // JUCE tells us on whichever thread changed its descriptors; the host takes them only on
    // the main thread.
    if (callbacksInUse)
        watcher.descriptorsChanged();
    else if (host.isMainThread())
        update();
    else
        host.requestCallback();
}

void JuceMessagePump::listenForDescriptorChanges (bool shouldListen)
{
    if (listening == shouldListen)
        return;
    listening = shouldListen;
    if (shouldListen)
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
    else
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
}

void JuceMessagePump::useTimer()
{
    if (timerRegistered)
        return;
    timerRegistered = host.registerTimer (timerPeriodMs, timerId);
    if (! timerRegistered)
        useCallbacks();
}

void JuceMessagePump::useCallbacks()
{
    callbacksInUse = true;
    listenForDescriptorChanges (true);
    watcher.start();
}

void JuceMessagePump::stopWatching()
{
    if (! watching)
        return;
    listenForDescriptorChanges (false);
    for (const auto fd : watched)
        host.unwatchDescriptor (fd);
    watched.clear();
    watching = false;
}

void JuceMessagePump::fallBackToTimer()
{
    stopWatching();
    useTimer();
}
} // namespace quorvel::clap
