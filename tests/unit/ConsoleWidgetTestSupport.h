#pragma once

// Helpers of the console and tick tests: repaint counters on many widgets at once, the
// message loop run by hand, and the editor on a real (Xvfb) desktop.
#include "ConsoleTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace juce
{
// Defined in juce_events (Linux) without a public declaration: runs one pending message.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quorvel::testing
{
// Counts the repaints of a set of named components.
class RepaintCounters
{
public:
    void attach (const std::string& name, juce::Component& component)
    {
        counters.push_back ({ name, &component, &RepaintCounter::attachTo (component) });
    }

    // Every child of the console and the console itself, named by position.
    void attachToConsole (ConsoleContent& console)
    {
        for (int i = 0; i < console.getNumChildComponents(); ++i)
            attach ("child " + std::to_string (i + 1), *console.getChildComponent (i));
        attach ("console", console);
    }

    int take (const juce::Component& component)
    {
        for (auto& c : counters)
            if (c.component == &component)
                return c.counter->take();
        ADD_FAILURE() << "no counter on that component";
        return -1;
    }

    // The names of the components repainted since the last call, each with its count.
    std::map<std::string, int> takeAll()
    {
        std::map<std::string, int> repainted;
        for (auto& c : counters)
            if (const int n = c.counter->take(); n > 0)
                repainted[c.name] = n;
        return repainted;
    }

private:
    struct Entry
    {
        std::string name;
        juce::Component* component;
        RepaintCounter* counter;
    };
    std::vector<Entry> counters;
};

// Runs every message that is pending now (timers, async updates, menu callbacks).
inline void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Runs the message loop for a while, for things that arrive later (X events, timers).
inline void runMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        runPendingMessages();
        juce::Thread::sleep (2);
    }
}

inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
           && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

// Ends the current test as skipped without an X display (windows and menus need one).
#define REQUIRE_DISPLAY()                   \
    if (! ::quorvel::testing::hasDisplay()) \
        GTEST_SKIP() << "no X display (run under xvfb-run)"
} // namespace quorvel::testing
