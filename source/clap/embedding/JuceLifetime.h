#pragma once

namespace quorvel::clap::juceLifetime
{
// JUCE's message manager lives while at least one initialised plug-in instance does. The first
// acquirer's thread (init's: the host's main thread) becomes the message thread; the last
// release shuts JUCE down, so the library can be unloaded and loaded again. Safe to call from
// several threads at once.
void acquire();
void release();

// Inside a host there is no JUCE loop: the host drives these, on its main thread, and all
// end by painting what the messages repainted, giving back the colormaps of windows JUCE
// closed and letting Xlib catch up.
// Runs every message JUCE has pending (timers, async updates, X11 events), for a host's timer
// or callback.
void dispatchPendingMessages();
// Serves one of JUCE's descriptors that the host found ready (posix-fd-support).
void dispatchMessagesOn (int fd);
// Paints what was repainted since the windows last painted (for a tick the host runs).
void paintRepaintedWindows();
} // namespace quorvel::clap::juceLifetime
