#pragma once

namespace quorvel::clap
{
// Makes sure JUCE has a usable X11 display before an editor is made. Returns false when
// there is no display (no DISPLAY, or the server cannot be reached), or JUCE's was lost.
//
// A server without a window manager (bare Xvfb) lacks atoms such as WM_PROTOCOLS; JUCE
// only looks them up, gets atom 0, and the resulting BadAtom error ends the whole host.
// So the atoms are created first, on a temporary connection that stays open until JUCE
// has its own (closing the server's last client would reset it and erase them).
//
// JUCE paints a window on a timer at its display's refresh rate, and at 100 Hz when the display
// reports none (virtual and remote displays such as Xvfb or VNC). The editor's picture changes
// only on its 60 Hz tick, so the extra wake-ups paint nothing: such a display is taken as 60 Hz,
// the common rate, and that timer then runs with the tick. (JUCE reads the rate when a window is
// made or moved; a later refresh of its display list, a display added or removed, forgets it.)
// Also starts keeping the plug-in's X errors away from the host's handler (X11ErrorAbsorber.h).
bool prepareX11Display();

// Whether JUCE's X connection has been prepared as above (and not released since). Nothing may
// open it earlier, not even by asking JUCE about its windows: it would then miss the atoms.
bool isX11DisplayPrepared() noexcept;

// Whether an X window of this id exists now (asked on JUCE's connection, whose errors are
// absorbed). Needs a prepared display.
bool x11WindowExists (unsigned long window);

// JUCE's connection (an Xlib Display*) once prepared; null before, and after it was released.
void* preparedX11Connection() noexcept;

// JUCE is about to shut down and close its connection.
void releaseX11Display();

// Whether JUCE's connection was lost (killed, or dropped with the server) since it was prepared.
// A lost connection answers every call at once and does nothing: no editor can be made on it
// until JUCE starts again with a new one.
bool x11ConnectionLost() noexcept;
// Main thread: once JUCE's connection is lost, JUCE's loop stops watching its descriptor (which
// stays ready for ever).
void retireLostX11Connection();
// Main thread: true once after a loss, for the one report of it.
bool takeX11ConnectionLossReport() noexcept;

// When the editor's tick comes from the host's timer, the windows paint right after it (and after
// every JUCE message), so JUCE's per-window paint timer would only wake JUCE's timer thread 60
// times a second for nothing; taking every display as 1 Hz leaves that timer as a slow safety
// net. Call before the window is made.
void paintWindowsOnTheHostsTick();
} // namespace quorvel::clap
