#pragma once

#include "clap/HostServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvel::clap
{
// The editor's animation timer, as run inside a host.
//
// JUCE runs its timers from a thread of its own, which posts a message to the main thread for
// every callback and waits for it to run: at 60 Hz that hand-over between threads costs more
// than the whole of an editor at rest. When the host offers timers, an editor that animates
// itself with a juce::Timer gets its callbacks from a host timer of the same period instead,
// straight on the host's main thread (JUCE's message thread, as before).
//
// A hidden editor shows nothing, so it does not tick at all until it shows again.
class HostTimedEditorTimer
{
public:
    // Main thread. Takes over the editor's timer if it is one, it runs and the host gives a timer;
    // otherwise leaves it to JUCE.
    HostTimedEditorTimer (const HostServices& host, juce::Component& editor);
    // Main thread; before the editor goes. Gives the timer back to the host.
    ~HostTimedEditorTimer();

    HostTimedEditorTimer (const HostTimedEditorTimer&) = delete;
    HostTimedEditorTimer& operator= (const HostTimedEditorTimer&) = delete;

    bool isOnHost() const noexcept { return registered; }

    // Main thread: the editor was hidden: no ticks from now on.
    void pause();
    // Main thread: the editor shows again: one tick at once, so that what it shows first is the
    // present, and the ticks go on.
    void resume();

    // Main thread, from on_timer: runs the editor's callback and answers true when the timer is
    // this one.
    bool fire (clap_id timerId);

private:
    bool start();

    const HostServices& host;
    juce::Timer* timer = nullptr;
    int periodMs = 0;
    clap_id timerId = CLAP_INVALID_ID;
    bool registered = false, paused = false;
};
} // namespace quorvel::clap
