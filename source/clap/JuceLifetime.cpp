#include "clap/JuceLifetime.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
// Defined by juce_events on Linux without a public declaration.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quorvel::clap::juceLifetime
{
namespace
{
// Touched only on the host's main thread.
int liveUsers = 0;
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
} // namespace

void acquire()
{
    if (liveUsers++ == 0)
    {
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }
}

void release()
{
    if (liveUsers > 0 && --liveUsers == 0)
        initialiser.reset();
}

void dispatchPendingMessages()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace quorvel::clap::juceLifetime
