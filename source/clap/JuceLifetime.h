#pragma once

namespace quorvel::clap::juceLifetime
{
// JUCE's message manager lives while at least one plug-in instance does. The first
// acquirer's thread (the host's main thread) becomes the message thread; the last
// release shuts JUCE down, so the library can be unloaded and loaded again.
void acquire();
void release();

// Runs every message JUCE has pending (timers, async updates, X11 events, repaints).
// Inside a host there is no JUCE loop: the host's timer drives this.
void dispatchPendingMessages();
// Serves one of JUCE's descriptors that the host found ready, then lets Xlib catch up (below).
void dispatchMessagesOn (int fd);
} // namespace quorvel::clap::juceLifetime
