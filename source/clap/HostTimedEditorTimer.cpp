/*
 * Moves a running JUCE editor timer onto the host: its period is registered as a host timer and
 * the JUCE timer is stopped, so each host tick runs the editor's callback and then paints, until
 * destruction unregisters it.
 */
#include "clap/HostTimedEditorTimer.h"
#include "clap/JuceLifetime.h"

namespace quorvel::clap
{
HostTimedEditorTimer::HostTimedEditorTimer (const HostServices& h, juce::Component& editor)
    : host (h), timer (dynamic_cast<juce::Timer*> (&editor))
{
    if (timer == nullptr || ! timer->isTimerRunning())
        return;

    const auto periodMs = timer->getTimerInterval();
    if (periodMs <= 0 || ! host.registerTimer (static_cast<uint32_t> (periodMs), timerId))
        return;

    registered = true;
    // The JUCE timer is stopped only once the host has accepted the timer, so a refusal leaves the
    // editor's own timer running.
    timer->stopTimer();
}

HostTimedEditorTimer::~HostTimedEditorTimer()
{
    if (registered)
        host.unregisterTimer (timerId);
}

bool HostTimedEditorTimer::fire (clap_id id)
{
    // True means the id belonged to this object, even when nothing ran.
    if (! registered || id != timerId)
        return false;
    // A host that fires timers on another thread gets nothing done there.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return true;
    timer->timerCallback();
    juceLifetime::paintRepaintedWindows();
    return true;
}
} // namespace quorvel::clap
