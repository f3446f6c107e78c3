/*
 * Hands an editor's running juce::Timer over to a host timer of the same period. The constructor
 * registers the host timer and stops JUCE's timer only if the host agreed. fire runs the editor's
 * callback on each matching host tick and then paints. pause and resume let go of the host timer
 * and take it again around the editor being hidden.
 */
#include "clap/embedding/HostTimedEditorTimer.h"
#include "clap/embedding/JuceLifetime.h"

namespace quorvel::clap
{
HostTimedEditorTimer::HostTimedEditorTimer (const HostServices& h, juce::Component& editor)
    : host (h), timer (dynamic_cast<juce::Timer*> (&editor))
{
    if (timer == nullptr || ! timer->isTimerRunning() || timer->getTimerInterval() <= 0)
    {
        timer = nullptr;
        return;
    }

    periodMs = timer->getTimerInterval();
    // On refusal JUCE keeps running the editor's own timer and isOnHost stays false.
    if (start())
        timer->stopTimer();
}

HostTimedEditorTimer::~HostTimedEditorTimer()
{
    if (registered)
        host.unregisterTimer (timerId);
}

bool HostTimedEditorTimer::start()
{
    registered = host.registerTimer (static_cast<uint32_t> (periodMs), timerId);
    return registered;
}

void HostTimedEditorTimer::pause()
{
    if (timer == nullptr || paused)
        return;
    paused = true;

    if (registered)
    {
        host.unregisterTimer (timerId);
        registered = false;
    }
    timer->stopTimer();
}

void HostTimedEditorTimer::resume()
{
    if (timer == nullptr || ! paused)
        return;
    paused = false;

    timer->timerCallback();
    // If the host refuses now, the JUCE timer that pause stopped takes over again at the same
    // period.
    if (! start())
        timer->startTimer (periodMs);
}

bool HostTimedEditorTimer::fire (clap_id id)
{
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
