// Prepares JUCE's X11 connection for use inside the host and keeps file-local flags about it.
// prepareX11Display opens a throwaway connection through a dlopen'd libX11 and interns the atoms
// in atomsJuceExpects on it. It then lets JUCE open its own connection by asking for displays,
// hands that connection to x11ErrorAbsorber, and patches displays with no usable refresh rate.
// Once the display is prepared, retireLostX11Connection takes a lost connection out of JUCE's loop
// and takeX11ConnectionLossReport answers true once; both hold until releaseX11Display clears the
// flags.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "clap/embedding/X11Display.h"
#include "clap/embedding/X11ErrorAbsorber.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <dlfcn.h>

namespace quorvel::clap
{
namespace
{
bool prepared = false;
bool lossRetired = false, lossReported = false;

::Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// libX11 is loaded at run time, as JUCE itself does, so the plug-in does not link it.
struct Xlib
{
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using CloseDisplay = int (*) (void*);

    // RTLD_LOCAL keeps the symbols out of the global namespace; the handle is closed again when
    // this Xlib goes out of scope at the end of prepareX11Display.
    Xlib() : handle (dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        openDisplay = reinterpret_cast<OpenDisplay> (dlsym (handle, "XOpenDisplay"));
        internAtom = reinterpret_cast<InternAtom> (dlsym (handle, "XInternAtom"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (handle, "XCloseDisplay"));
    }

    ~Xlib()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    bool usable() const { return openDisplay != nullptr && internAtom != nullptr && closeDisplay != nullptr; }

    void* handle = nullptr;
    OpenDisplay openDisplay = nullptr;
    InternAtom internAtom = nullptr;
    CloseDisplay closeDisplay = nullptr;
};

const char* const atomsJuceExpects[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
    "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
};

// The list is JUCE's own, handed out read-only but not itself const.
juce::Array<juce::Displays::Display>& displayList()
{
    return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
}

void assumeRefreshRateWhereUnknown()
{
    constexpr double commonRefreshRateHz = 60.0;

    for (auto& display : displayList())
    {
        // Xvfb's mode has no timings: JUCE works its rate out as 0 / 0.
        const auto rate = display.verticalFrequencyHz.value_or (0.0);
        // The negated test also catches NaN, infinity and any rate below 1 Hz, including the
        // value_or default of 0 used when JUCE knows no rate.
        if (! (std::isfinite (rate) && rate >= 1.0))
            display.verticalFrequencyHz = commonRefreshRateHz;
    }
}
} // namespace

bool prepareX11Display()
{
    // Without DISPLAY, or after a loss, nothing new is opened and false is returned.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || x11ConnectionLost())
        return false;

    Xlib xlib;
    if (! xlib.usable())
        return false;

    void* display = xlib.openDisplay (nullptr);
    if (display == nullptr)
        return false;

    for (const auto* name : atomsJuceExpects)
        xlib.internAtom (display, name, 0);

    // JUCE opens its own connection here.
    const bool hasDisplays = ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    if (auto* connection = juceDisplay())
        x11ErrorAbsorber::absorbErrorsOf (connection);

    xlib.closeDisplay (display);
    if (hasDisplays)
        assumeRefreshRateWhereUnknown();
    // prepared never goes back to false here, so a failed later call keeps an earlier success;
    // only releaseX11Display clears it.
    prepared = prepared || hasDisplays;
    return hasDisplays;
}

bool isX11DisplayPrepared() noexcept
{
    return prepared;
}

void* preparedX11Connection() noexcept
{
    return prepared ? juceDisplay() : nullptr;
}

bool x11WindowExists (unsigned long window)
{
    auto* connection = static_cast<::Display*> (preparedX11Connection());
    if (connection == nullptr || window == 0)
        return false;

    XWindowAttributes attributes {};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (connection, window, &attributes) != 0;
}

void releaseX11Display()
{
    prepared = false;
    lossRetired = lossReported = false;
    x11ErrorAbsorber::stop();
}

bool x11ConnectionLost() noexcept
{
    return prepared && x11ErrorAbsorber::connectionLost();
}

void retireLostX11Connection()
{
    if (lossRetired || ! x11ConnectionLost())
        return;
    lossRetired = true;
    // Its socket stays ready once lost, so unregistering it stops JUCE's loop from being woken for
    // it again.
    if (auto* connection = juceDisplay())
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (connection));
}

bool takeX11ConnectionLossReport() noexcept
{
    if (lossReported || ! x11ConnectionLost())
        return false;
    lossReported = true;
    return true;
}

void paintWindowsOnTheHostsTick()
{
    constexpr double safetyNetRateHz = 1.0;
    // Overwrites known rates too, replacing assumeRefreshRateWhereUnknown's 60 Hz on every display
    // in JUCE's list.
    for (auto& display : displayList())
        display.verticalFrequencyHz = safetyNetRateHz;
}
} // namespace quorvel::clap
