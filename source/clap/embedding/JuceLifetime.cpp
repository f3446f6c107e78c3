#include "clap/embedding/JuceLifetime.h"
#include "clap/embedding/WindowColormaps.h"
#include "clap/embedding/X11Display.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <mutex>

namespace juce
{
// Defined by juce_events on Linux without a public declaration.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quorvel::clap::juceLifetime
{
namespace
{
// Touched on the host's main thread (the count under its lock). Nothing here has a destructor: a host may exit with
// instances alive, and JUCE shut down from an exit handler would find its own function-local
// statics (the list of objects deleted at shutdown among them) already destroyed. Left
// initialised, JUCE needs nothing undone at exit.
int liveUsers = 0;
int messageQueueFd = -1;
// Guards the count of users, and JUCE's start and end with it. (A std::mutex has nothing to undo
// at exit.)
std::mutex lifetimeLock;

// JUCE serves a descriptor only when poll finds it readable. Xlib, though, reads events into
// its own queue whenever it waits for a reply (JUCE waits for its shared-memory paints to
// complete that way), and events already in that queue never make the socket readable again:
// an Expose or a click would wait there for whatever X traffic comes next. Requests JUCE
// made (a window resize, a paint) also stay in Xlib's output buffer until something flushes
// it. So every registered callback runs once more: JUCE's X11 callback flushes and drains
// Xlib's queue, and its message-queue callback returns at once when nothing is queued.
void letXlibCatchUp()
{
    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

// JUCE's Linux windows paint what was repainted on their own v-blank timer. When that timer and
// the editor's tick have the same period they come to fire in one batch, in an order that
// alternates from one batch to the next; whenever the v-blank came first, the tick's changes
// waited a whole period, and the editor showed only every other tick. So the windows paint right
// after the messages that repainted them.
void paintWhatMessagesRepainted()
{
    // Asking JUCE about its windows would open its X connection, unprepared, before any editor. A
    // lost connection paints nothing.
    if (! isX11DisplayPrepared() || x11ConnectionLost())
        return;

    for (auto i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}

// The end of every round of JUCE's work inside the host: windows it closed give their colormaps
// back, and Xlib sends and takes what waits.
void finishRound()
{
    retireLostX11Connection();
    windowColormaps::freeThoseOfClosedWindows();
    letXlibCatchUp();
}
} // namespace

void acquire()
{
    const std::lock_guard<std::mutex> lock (lifetimeLock);
    if (liveUsers++ == 0)
    {
        juce::initialiseJuce_GUI();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

        // Before any window exists the message queue is JUCE's only descriptor.
        const auto fds = juce::LinuxEventLoopInternal::getRegisteredFds();
        messageQueueFd = fds.size() == 1 ? fds.front() : -1;
    }
}

void release()
{
    const std::lock_guard<std::mutex> lock (lifetimeLock);
    if (liveUsers > 0 && --liveUsers == 0)
    {
        releaseX11Display();
        juce::shutdownJuce_GUI();
    }
}

void dispatchPendingMessages()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // A lost X connection stays ready: it is taken out of JUCE's loop as soon as it is found.
    while (juce::dispatchNextMessageOnSystemQueue (true))
        retireLostX11Connection();
    paintRepaintedWindows();
}

void dispatchMessagesOn (int fd)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    // X input paints later, on the editor's tick or the window's v-blank timer, either of which
    // gathers the changes of many events.
    if (fd == messageQueueFd || messageQueueFd < 0)
        paintWhatMessagesRepainted();
    finishRound();
}

void paintRepaintedWindows()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    paintWhatMessagesRepainted();
    finishRound();
}
} // namespace quorvel::clap::juceLifetime
