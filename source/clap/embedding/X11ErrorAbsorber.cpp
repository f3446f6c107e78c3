#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "clap/embedding/X11ErrorAbsorber.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <dlfcn.h>

namespace quorvel::clap::x11ErrorAbsorber
{
namespace
{
// The handlers under ours, nearest first. A handler that a host installed over ours may pass
// errors on to ours; ours, entered again from that chain on the same thread, passes them one
// level further down, to what that handler had under it. So a chain that reaches itself ends
// instead of going round for ever. Changed on the main thread only; read by the handlers on
// whichever thread Xlib reports on.
template <typename Handler>
class HandlerChain
{
public:
    void pushFront (Handler handler) noexcept
    {
        for (auto level = capacity - 1; level > 0; --level)
            levels[level] = levels[level - 1].load();
        levels[0] = handler;
        size = std::min (size.load() + 1, capacity);
    }

    Handler popFront() noexcept
    {
        const auto first = levels[0].load();
        for (size_t level = 0; level + 1 < capacity; ++level)
            levels[level] = levels[level + 1].load();
        levels[capacity - 1] = nullptr;
        size = size.load() > 0 ? size.load() - 1 : 0;
        return first;
    }

    Handler front() const noexcept { return levels[0].load(); }

    template <typename... Args>
    int passOn (Args... args) const
    {
        static thread_local size_t depth = 0;
        const auto handler = depth < size.load() ? levels[depth].load() : nullptr;
        if (handler == nullptr)
            return 0;
        ++depth;
        const auto result = handler (args...);
        --depth;
        return result;
    }

private:
    static constexpr size_t capacity = 8;
    std::array<std::atomic<Handler>, capacity> levels {};
    std::atomic<size_t> size { 0 };
};

std::atomic<::Display*> absorbedDisplay { nullptr };
std::atomic<bool> lost { false };
std::atomic<unsigned long> errorCount { 0 };
HandlerChain<XErrorHandler> errorHandlersUnderOurs;
HandlerChain<XIOErrorHandler> ioErrorHandlersUnderOurs;
bool installed = false;

int handleError (::Display* display, XErrorEvent* event)
{
    if (display != nullptr && display == absorbedDisplay.load())
    {
        ++errorCount;
        return 0;
    }
    return errorHandlersUnderOurs.passOn (display, event);
}

// Xlib calls this when a connection is lost, then that connection's exit handler.
int handleIOError (::Display* display)
{
    if (display != nullptr && display == absorbedDisplay.load())
    {
        lost = true;
        return 0;
    }
    return ioErrorHandlersUnderOurs.passOn (display);
}

// Xlib's default ends the process. The plug-in's connection, once lost, answers every later call at
// once and does nothing: the editor goes dead, the host goes on.
void keepRunningAfterTheLoss (::Display*, void*)
{
    lost = true;
}

// Per connection, and only in libX11 1.7 and later: looked up where Xlib is.
void setExitHandlerOf (::Display* display)
{
    using SetExitHandler = void (*) (::Display*, void (*) (::Display*, void*), void*);
    static const auto setExitHandler = [] () -> SetExitHandler
    {
        auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        return xlib != nullptr ? reinterpret_cast<SetExitHandler> (dlsym (xlib, "XSetIOErrorExitHandler")) : nullptr;
    }();
    if (setExitHandler != nullptr)
        setExitHandler (display, keepRunningAfterTheLoss, nullptr);
}

// A handler installed over ours may pass errors on to ours: its code must stay loaded even when
// the host unloads the plug-in.
void keepThisLibraryLoaded()
{
    Dl_info info {};
    if (dladdr (reinterpret_cast<void*> (&handleError), &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Puts ours on top; what was there goes under it (unless it was ours already).
template <typename Handler>
void putOnTop (HandlerChain<Handler>& chain, Handler ours, Handler (*set) (Handler))
{
    const auto current = set (ours);
    if (current == ours)
        return;
    // Ours in place before means someone replaced it since, and may call it.
    if (installed)
        keepThisLibraryLoaded();
    chain.pushFront (current);
}

// Gives the top back to what was under ours, unless someone is over ours: theirs stays, and ours,
// which may be in their chain, stays there too, passing everything on.
template <typename Handler>
bool giveBackTheTop (HandlerChain<Handler>& chain, Handler ours, Handler (*set) (Handler))
{
    const auto current = set (chain.front());
    if (current == ours)
    {
        chain.popFront();
        return true;
    }
    set (current);
    keepThisLibraryLoaded();
    return false;
}

XErrorHandler setErrorHandler (XErrorHandler handler)
{
    return juce::X11Symbols::getInstance()->xSetErrorHandler (handler);
}

XIOErrorHandler setIOErrorHandler (XIOErrorHandler handler)
{
    return juce::X11Symbols::getInstance()->xSetIOErrorHandler (handler);
}
} // namespace

void absorbErrorsOf (void* display)
{
    auto* connection = static_cast<::Display*> (display);
    if (connection != absorbedDisplay.load())
        lost = false;
    absorbedDisplay = connection;
    setExitHandlerOf (connection);

    putOnTop (errorHandlersUnderOurs, &handleError, setErrorHandler);
    putOnTop (ioErrorHandlersUnderOurs, &handleIOError, setIOErrorHandler);
    installed = true;
}

void stop()
{
    absorbedDisplay = nullptr;
    lost = false;
    if (! installed)
        return;

    const bool errorsBack = giveBackTheTop (errorHandlersUnderOurs, &handleError, setErrorHandler);
    const bool ioErrorsBack = giveBackTheTop (ioErrorHandlersUnderOurs, &handleIOError, setIOErrorHandler);
    installed = ! (errorsBack && ioErrorsBack);
}

unsigned long absorbedErrors() noexcept
{
    return errorCount.load();
}

bool connectionLost() noexcept
{
    return lost.load();
}
} // namespace quorvel::clap::x11ErrorAbsorber
