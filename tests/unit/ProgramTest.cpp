/*
 * Checks the processor's factory programs as the host sees them: their names and count, what
 * happens for indices outside the table, and the exact stream of gesture and value events a
 * program change raises. Each test builds a fresh processor and moves it to some program first. It
 * then creates a HostEventLog, so only the events of the change under test are recorded.
 * hostIndexOf turns a parameter id into the index that host events carry, and valueOf reads the
 * real-world stored value for comparison with preset tables.
 */
#include "StateTestEvents.h"

#include "processor/FactoryPresets.h"
#include "processor/ParameterIds.h"
#include "processor/QuorvelVerbProcessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
using quorvel::QuorvelVerbProcessor;
using quorvel::testing::HostEventLog;
using Kind = HostEventLog::Kind;

// Linear scan of ids::all. The position found is the parameter index that host events report, and
// -1 means the id is not in the list.
int hostIndexOf (const char* id)
{
    for (size_t i = 0; i < quorvel::ids::all.size(); ++i)
        if (std::strcmp (quorvel::ids::all[i], id) == 0)
            return static_cast<int> (i);
    return -1;
}

float valueOf (QuorvelVerbProcessor& processor, const char* id)
{
    // The raw parameter value is the real-world value, not the 0..1 one, so results compare
    // directly with preset table values.
    return processor.apvts.getRawParameterValue (id)->load();
}

TEST (Programs, NamesAndCount)
{
    QuorvelVerbProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 8);

    // Rows from 8 upward, negative numbers and both integer extremes must all give an empty name
    // instead of reaching past the eight-entry table.
    const std::pair<int, const char*> rows[] = {
        { 0, "Init" }, { 1, "Big & Obvious" }, { 2, "Vocal Plate" }, { 3, "Drum Plate" },
        { 4, "Small Room" }, { 5, "Lush Hall" }, { 6, "Ducked Vocal Wash" }, { 7, "80s Cathedral" },
        { 8, "" }, { -1, "" }, { INT_MIN, "" }, { INT_MAX, "" },
    };
    for (const auto& [index, name] : rows)
        EXPECT_EQ (processor.getProgramName (index), juce::String (name)) << index;
}

TEST (Programs, IndexOutsideTheTableChangesAndReportsNothing)
{
    QuorvelVerbProcessor processor;
    // Program 3 is chosen first so the value kept afterwards is a preset's, not a default that an
    // ignored call would also leave in place.
    processor.setCurrentProgram (3);
    const auto decayBefore = valueOf (processor, quorvel::ids::decay);

    for (const int index : { 8, -1, INT_MIN, INT_MAX })
    {
        // A new log for each index, so an event raised by one bad index cannot be hidden by the
        // checks for another.
        HostEventLog log (processor);
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 3) << index;
        EXPECT_TRUE (log.events.empty()) << index;
        EXPECT_EQ (valueOf (processor, quorvel::ids::decay), decayBefore) << index;
    }
}

// Every program reaches the host as thirteen closed gestures in table order, each carrying
// the normalised program value, with the program number already stored.
TEST (Programs, EachProgramIsThirteenClosedGesturesInTableOrder)
{
    for (int program = 0; program < 8; ++program)
    {
        QuorvelVerbProcessor processor;
        processor.setCurrentProgram ((program + 1) % 8); // something else first
        HostEventLog log (processor);

        int programSeenAtFirstEvent = -1;
        // The probe records the current program at the first gesture begin only. This proves the
        // program number is stored before the host hears any parameter move.
        struct FirstEventProbe : juce::AudioProcessorListener
        {
            int* seen;
            void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
            void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
            void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int) override
            {
                if (*seen < 0)
                    *seen = p->getCurrentProgram();
            }
        } probe;
        probe.seen = &programSeenAtFirstEvent;
        processor.addListener (&probe);

        processor.setCurrentProgram (program);
        processor.removeListener (&probe);

        EXPECT_EQ (programSeenAtFirstEvent, program);
        EXPECT_EQ (processor.getCurrentProgram(), program);

        const auto& preset = quorvel::kFactoryPresets[static_cast<size_t> (program)];
        // 13 parameters, each with a begin, a value and an end event, give 39 events, ordered
        // exactly as preset.values.
        ASSERT_EQ (log.events.size(), 39u) << program;

        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            const auto& setting = preset.values[i];
            const int index = hostIndexOf (setting.id);
            auto* parameter = processor.apvts.getParameter (setting.id);
            const auto& begin = log.events[3 * i];
            const auto& value = log.events[3 * i + 1];
            const auto& end = log.events[3 * i + 2];

            EXPECT_EQ (begin.kind, Kind::gestureBegin) << setting.id;
            EXPECT_EQ (begin.index, index) << setting.id;
            EXPECT_EQ (value.kind, Kind::value) << setting.id;
            EXPECT_EQ (value.index, index) << setting.id;
            EXPECT_FLOAT_EQ (value.value, parameter->convertTo0to1 (setting.value)) << setting.id;
            EXPECT_EQ (end.kind, Kind::gestureEnd) << setting.id;
            EXPECT_EQ (end.index, index) << setting.id;
            // The tolerance is 1e-4 absolute for values up to 1 and relative above that; a 20000
            // setting may differ by 2.
            EXPECT_NEAR (valueOf (processor, setting.id), setting.value, 1.0e-4f * std::max (1.0f, setting.value))
                << program << " " << setting.id;
        }
        // Pins both ends of every preset table, so a reordered table fails even when the events
        // still agree with it.
        EXPECT_STREQ (preset.values.front().id, "mix");
        EXPECT_STREQ (preset.values.back().id, "mod_on");
    }
}

TEST (Programs, ChoosingTheCurrentProgramAgainSendsEverythingAgain)
{
    QuorvelVerbProcessor processor;
    processor.setCurrentProgram (2);

    HostEventLog log (processor);
    // Reselecting the current program is not skipped: all 13 gestures go out again, and no
    // processorChanged notice is raised.
    processor.setCurrentProgram (2);

    EXPECT_EQ (log.count (Kind::gestureBegin), 13);
    EXPECT_EQ (log.count (Kind::value), 13);
    EXPECT_EQ (log.count (Kind::gestureEnd), 13);
    EXPECT_EQ (log.count (Kind::processorChanged), 0);
}

TEST (Programs, InitRestoresDefaultsAndLeavesBypassAlone)
{
    QuorvelVerbProcessor processor;
    processor.setCurrentProgram (7);
    auto* bypass = processor.apvts.getParameter (quorvel::ids::bypass);
    // Bypass is switched on through the host path after program 7, so the checks below show that
    // Init leaves it at 1.
    bypass->setValueNotifyingHost (1.0f);

    HostEventLog log (processor);
    processor.setCurrentProgram (0);

    // getValue and getDefaultValue are both normalised, so every non-bypass parameter is compared
    // the same way whatever its range.
    for (const auto* id : quorvel::ids::all)
    {
        auto* parameter = processor.apvts.getParameter (id);
        if (parameter == bypass)
            EXPECT_EQ (parameter->getValue(), 1.0f);
        else
            EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
    }
    // Besides keeping its value, bypass must raise no event of any kind during the change.
    for (const auto& event : log.events)
        EXPECT_NE (event.index, hostIndexOf (quorvel::ids::bypass));
}

TEST (Programs, CurrentProgramOutlivesEdits)
{
    QuorvelVerbProcessor processor;
    processor.setCurrentProgram (6);

    // Each parameter is set through the host path to mid-range, and the program reported
    // afterwards must still be 6.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.5f);

    EXPECT_EQ (processor.getCurrentProgram(), 6);
}
} // namespace
