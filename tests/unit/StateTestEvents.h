/*
 * Records every notification a juce::AudioProcessor sends its listeners as an Event, in arrival
 * order, so tests can check sequences of gesture begins, value changes, gesture ends and processor
 * changes. The log registers itself in its constructor and unregisters in its destructor, so the
 * processor must outlive it.
 */
#pragma once

#include "processor/QuorvelVerbProcessor.h"

#include <vector>

namespace quorvel::testing
{
// Everything a processor reports to its host, in order.
class HostEventLog : public juce::AudioProcessorListener
{
public:
    enum class Kind
    {
        gestureBegin,
        value,
        gestureEnd,
        processorChanged
    };

    struct Event
    {
        Kind kind;
        int index;
        float value;
    };

    explicit HostEventLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostEventLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ Kind::value, index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override
    {
        // The index is -1 and the value 0 because neither applies here, and the change details are
        // not kept.
        events.push_back ({ Kind::processorChanged, -1, 0.0f });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::gestureBegin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Kind::gestureEnd, index, 0.0f });
    }

    // A linear scan over the log that returns how many events of one kind arrived.
    int count (Kind kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    std::vector<Event> events;

private:
    juce::AudioProcessor& processor;
};
} // namespace quorvel::testing
