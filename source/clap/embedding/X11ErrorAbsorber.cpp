#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "clap/embedding/X11ErrorAbsorber.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <dlfcn.h>

namespace quorvel::clap::x11ErrorAbsorber
{
namespace
{
// Read by the handler, which runs on whichever thread Xlib reports an error on.
std::atomic<::Display*> absorbedDisplay { nullptr };
std::atomic<XErrorHandler> previousHandler { nullptr };
std::atomic<unsigned long> errorCount { 0 };
bool installed = false;

int handleError (::Display* display, XErrorEvent* event)
{
    if (display != nullptr && display == absorbedDisplay.load())
    {
        ++errorCount;
        return 0;
    }

    const auto previous = previousHandler.load();
    return previous != nullptr ? previous (display, event) : 0;
}

// A handler installed after ours may pass errors on to ours: its code must stay loaded even when
// the host unloads the plug-in.
void keepThisLibraryLoaded()
{
    Dl_info info {};
    if (dladdr (reinterpret_cast<void*> (&handleError), &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
} // namespace

void absorbErrorsOf (void* display)
{
    absorbedDisplay = static_cast<::Display*> (display);
    if (installed)
        return;

    previousHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (handleError);
    installed = true;
}

void stop()
{
    absorbedDisplay = nullptr;
    if (! installed)
        return;

    auto* symbols = juce::X11Symbols::getInstance();
    const auto current = symbols->xSetErrorHandler (previousHandler.load());
    if (current == handleError)
    {
        installed = false;
        return;
    }

    // Someone installed a handler over ours since: theirs stays, and ours, which may be in their
    // chain, stays installed but only passes errors on until a connection of ours opens again.
    symbols->xSetErrorHandler (current);
    keepThisLibraryLoaded();
}

unsigned long absorbedErrors() noexcept
{
    return errorCount.load();
}
} // namespace quorvel::clap::x11ErrorAbsorber
