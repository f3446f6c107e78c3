#include "clap/JuceLifetime.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <memory>

namespace juce
{
// Defined by juce_events on Linux without a public declaration.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quorvel::clap::juceLifetime
{
namespace
{
// Touched only on the host's main thread.
int liveUsers = 0;
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
} // namespace

void acquire()
{
    if (liveUsers++ == 0)
    {
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }
}

void release()
{
    if (liveUsers > 0 && --liveUsers == 0)
        initialiser.reset();
}

void dispatchPendingMessages()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }

    // JUCE serves a descriptor only when poll finds it readable. Xlib, though, reads events into
    // its own queue whenever it waits for a reply (JUCE waits for its shared-memory paints to
    // complete that way), and events already in that queue never make the socket readable again:
    // an Expose or a click would wait there for whatever X traffic comes next. Requests JUCE
    // made (a window resize, a paint) also stay in Xlib's output buffer until something flushes
    // it. So every registered callback runs once more: JUCE's X11 callback flushes and drains
    // Xlib's queue, and its message-queue callback returns at once when nothing is queued.
    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}
} // namespace quorvel::clap::juceLifetime
