/*
 * Watches one X window's drawing from a separate thread. `watch` opens its own X connection and
 * finds the newest viewable top-level window with the given title. It creates a DAMAGE object for
 * that window and each window below it, then starts a worker thread that runs `run`. `run` drains
 * damage events and groups them into repaints, updating `current` under `mutex`; `counts` and
 * `reset` read and clear `current` under the same lock. The destructor writes to the wake pipe and
 * joins the worker before it destroys the damage objects and closes the connection, so the
 * connection is never used by two threads at the end.
 */
#include "RepaintObserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>

namespace quorvel::bench
{
namespace
{
// Drawing requests of one repaint reach the server back to back.
constexpr unsigned long kSameRepaintMs = 4;

bool hasTitle (Display* d, Window w, const std::string& title)
{
    char* name = nullptr;
    // A window with no name gives 0 or a null string; any string Xlib returns must be released
    // with XFree.
    if (XFetchName (d, w, &name) == 0 || name == nullptr)
        return false;
    const bool matches = title == name;
    XFree (name);
    return matches;
}

void forEachChild (Display* d, Window w, const std::function<void (Window)>& visit)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // If the query fails, for example because the window has just been destroyed, no child is
    // visited.
    if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        visit (children[i]);
    if (children != nullptr)
        XFree (children);
}

// The error handler is the whole process's. Errors on an observer's own connection are ignored
// (windows come and go while it walks and watches the tree); everyone else's go on to the
// handler that was there before, so a host that counts its X errors still sees them.
std::atomic<Display*> observedConnection { nullptr };
XErrorHandler previousHandler = nullptr;

int ignoreObserverErrors (Display* d, XErrorEvent* event)
{
    // Returning 0 drops the error; when no earlier handler was recorded, errors from other
    // connections are dropped as well.
    if (d == observedConnection.load() || previousHandler == nullptr)
        return 0;
    return previousHandler (d, event);
}
} // namespace

std::unique_ptr<RepaintObserver> RepaintObserver::watch (const std::string& title, std::string& error)
{
    const char* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == 0)
    {
        error = "DISPLAY is not set";
        return nullptr;
    }

    // Must come before XOpenDisplay for Xlib's locking to cover this connection, which the worker
    // thread then reads from.
    XInitThreads();
    auto* d = XOpenDisplay (name);
    if (d == nullptr)
    {
        error = std::string ("cannot open display ") + name;
        return nullptr;
    }

    // From here on, returning null deletes the observer, and its destructor closes the display;
    // the worker is not yet joinable and the pipe ends are still -1, so those steps are skipped.
    std::unique_ptr<RepaintObserver> observer (new RepaintObserver());
    observer->display = d;

    int errorBase = 0;
    // The event base is kept because `run` recognises XDamageNotify only as `damageEventBase +
    // XDamageNotify`.
    if (! XDamageQueryExtension (d, &observer->damageEventBase, &errorBase))
    {
        error = "the X server has no DAMAGE extension";
        return nullptr;
    }

    observedConnection = d;
    // Only the newest observer's connection is kept in `observedConnection`. The check stops a
    // second `watch` from recording this same handler as the previous one, which would make
    // `ignoreObserverErrors` call itself.
    if (const auto before = XSetErrorHandler (&ignoreObserverErrors); before != &ignoreObserverErrors)
        previousHandler = before;

    // Children are listed bottom to top: the last match is the newest window.
    forEachChild (d, DefaultRootWindow (d), [&] (Window w)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (d, w, &attributes) && attributes.map_state == IsViewable && hasTitle (d, w, title))
            observer->topLevel = w;
    });

    if (observer->topLevel == 0)
    {
        error = "no window titled " + title;
        return nullptr;
    }

    // The lambda calls itself through the std::function it captures by reference, so it walks the
    // whole subtree once, here. Raw rectangles give one event per drawing request, which is what
    // `rectangles` counts.
    std::function<void (Window)> watchTree = [&] (Window w)
    {
        observer->damages.push_back (XDamageCreate (d, w, XDamageReportRawRectangles));
        forEachChild (d, w, watchTree);
    };
    watchTree (observer->topLevel);
    // Makes the server carry out every XDamageCreate before the worker starts, so errors for
    // windows that have vanished arrive now, on this connection.
    XSync (d, False);

    if (pipe (observer->wakePipe) != 0)
    {
        error = "pipe failed";
        return nullptr;
    }

    // The worker holds a raw pointer; the destructor joins it before any member is destroyed.
    observer->worker = std::thread ([o = observer.get()] { o->run(); });
    return observer;
}

RepaintObserver::~RepaintObserver()
{
    if (worker.joinable())
    {
        // The value of the byte does not matter: any readable byte on `wakePipe[0]` makes `run`
        // return.
        const char stop = 0;
        [[maybe_unused]] const auto written = write (wakePipe[1], &stop, 1);
        worker.join();
    }

    for (int fd : wakePipe)
        if (fd >= 0)
            close (fd);

    if (auto* d = static_cast<Display*> (display))
    {
        for (auto damage : damages)
            XDamageDestroy (d, damage);
        XCloseDisplay (d);
    }
}

void RepaintObserver::run()
{
    auto* d = static_cast<Display*> (display);
    // Entry 0 is the X connection and entry 1 is the read end of the wake pipe; `run` returns when
    // entry 1 is readable.
    pollfd fds[2] = { { ConnectionNumber (d), POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

    for (;;)
    {
        // XPending also counts events Xlib has already read into its queue, which poll on the
        // socket would not report, so the queue is emptied before each sleep.
        while (XPending (d) > 0)
        {
            XEvent event;
            XNextEvent (d, &event);
            if (event.type != damageEventBase + XDamageNotify)
                continue;

            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&> (event);
            std::lock_guard<std::mutex> lock (mutex);
            // The gap is measured from the previous event, not from the start of the repaint. For
            // example, timestamps 100, 102, 105 and 120 give two repaints, firstStartMs 100,
            // lastStartMs 120 and four rectangles.
            if (! haveLastTime || damage.timestamp - lastServerTime > kSameRepaintMs)
            {
                // The post-increment makes only the very first repaint since construction or
                // `reset` set `firstStartMs`.
                if (current.repaints++ == 0)
                    current.firstStartMs = damage.timestamp;
                current.lastStartMs = damage.timestamp;
            }
            haveLastTime = true;
            lastServerTime = damage.timestamp;
            ++current.rectangles;
            // Both sides are widened before multiplying, because the product of two 16-bit sizes
            // can exceed int.
            current.pixels += uint64_t (damage.area.width) * uint64_t (damage.area.height);
        }

        // Blocks until the server sends something (or we are told to stop).
        if (poll (fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0)
            return;
    }
}

RepaintObserver::Counts RepaintObserver::counts() const
{
    std::lock_guard<std::mutex> lock (mutex);
    // Returns a copy taken under the lock, so all fields come from the same moment.
    return current;
}

void RepaintObserver::reset()
{
    std::lock_guard<std::mutex> lock (mutex);
    current = {};
}
} // namespace quorvel::bench
