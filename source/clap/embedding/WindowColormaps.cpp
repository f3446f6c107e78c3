#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "clap/embedding/WindowColormaps.h"
#include "clap/embedding/X11Display.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace quorvel::clap::windowColormaps
{
namespace
{
struct WindowColormap
{
    ::Window window;
    ::Colormap colormap;
};

// Touched only on the main thread.
std::vector<WindowColormap> noted;
::Display* notedOn = nullptr;

// JUCE's table of Xlib functions has no XFreeColormap; libX11 is loaded already (JUCE loaded it).
using FreeColormap = int (*) (::Display*, ::Colormap);
FreeColormap freeColormapFunction()
{
    static const auto function = []
    {
        auto* library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        return library != nullptr ? reinterpret_cast<FreeColormap> (dlsym (library, "XFreeColormap")) : nullptr;
    }();
    return function;
}

bool isJuceWindow (::Window window)
{
    for (auto i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            if (reinterpret_cast<::Window> (peer->getNativeHandle()) == window)
                return true;
    return false;
}
} // namespace

void freeThoseOfClosedWindows()
{
    auto* display = static_cast<::Display*> (preparedX11Connection());
    if (display != notedOn)
    {
        // A connection that closed took its colormaps with it.
        noted.clear();
        notedOn = display;
    }
    if (display == nullptr)
        return;

    auto* symbols = juce::X11Symbols::getInstance();
    const auto freeColormap = freeColormapFunction();
    noted.erase (std::remove_if (noted.begin(), noted.end(), [&] (const WindowColormap& entry)
    {
        if (isJuceWindow (entry.window))
            return false;
        if (freeColormap != nullptr && entry.colormap != 0)
            freeColormap (display, entry.colormap);
        return true;
    }), noted.end());

    const auto defaultColormap = DefaultColormap (display, symbols->xDefaultScreen (display));
    for (auto i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);
        const auto window = peer != nullptr ? reinterpret_cast<::Window> (peer->getNativeHandle()) : ::Window {};
        const auto known = std::any_of (noted.begin(), noted.end(), [window] (const WindowColormap& entry) { return entry.window == window; });
        if (window == 0 || known)
            continue;

        // A window that vanished with its parent is noted with nothing to free, so it is asked
        // about once.
        XWindowAttributes attributes {};
        const auto found = symbols->xGetWindowAttributes (display, window, &attributes) != 0;
        noted.push_back ({ window, found && attributes.colormap != defaultColormap ? attributes.colormap : ::Colormap {} });
    }
}
} // namespace quorvel::clap::windowColormaps
