// The adapter linked into the test, so the processor itself can be reached: edits made on the
// message thread (the test thread, which made the first instance) and program changes, as the
// host receives them.
#include "InProcessPlugin.h"

#include "GuiSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

using namespace quorvel;

namespace
{
// Fixture whose helpers find parameters by id and collect the edits the plug-in queues for the
// host.
class InProcessClap : public test::InProcessPluginTest
{
protected:

    // A linear search over the processor's parameters by id; it returns null when none matches.
    juce::RangedAudioParameter* parameter (const char* id)
    {
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
                return ranged;
        return nullptr;
    }

    // Collects the queued edits: through process while active, through flush otherwise.
    std::vector<host::RecordedEvent> drain()
    {
        // While active, a 64-sample block with no input events collects the edits; otherwise a
        // flush with an empty list does.
        host::OutputEventRecorder out;
        if (instance->isActive())
            instance->process (64, nullptr, &out);
        else
            instance->flushParams (host::InputEventList(), out);
        return out.recorded();
    }

};

// Expects a begin, a value and an end at positions at, at+1 and at+2, all for the given id, with
// the value within 1e-6. A failed ASSERT returns only from this helper.
void expectGesture (const std::vector<host::RecordedEvent>& events, size_t at, clap_id id, double value)
{
    ASSERT_GE (events.size(), at + 3);
    EXPECT_TRUE (events[at].isGestureBegin());
    EXPECT_TRUE (events[at + 1].isParamValue());
    EXPECT_TRUE (events[at + 2].isGestureEnd());
    for (size_t i = at; i < at + 3; ++i)
        EXPECT_EQ (events[i].paramId, id);
    EXPECT_NEAR (events[at + 1].value, value, 1e-6);
}
} // namespace

// The event at sample 10 must already be visible in the parameter once this one block returns.
TEST_F (InProcessClap, HostValueReachesTheProcessorInTheSameBlock)
{
    ASSERT_TRUE (instance->activate (48000.0, 64));
    host::InputEventList events;
    events.addParamValue (10, test::clapIdOf ("decay"), 0.25);
    instance->process (64, &events);
    EXPECT_NEAR (parameter ("decay")->getValue(), 0.25f, 1e-6);
}

// The same instance is checked first inactive, then activated; counters are reset each round, so
// each round's flush requests are counted on their own.
TEST_F (InProcessClap, MessageThreadEditReachesTheHostAsGestureWithFlushRequests)
{
    for (const bool active : { false, true })
    {
        SCOPED_TRACE (active ? "active: drained by process" : "inactive: drained by flush");
        if (active)
        {
            ASSERT_TRUE (instance->activate (48000.0, 64));
        }

        instance->host().resetCounters();
        auto* width = parameter ("width");
        ASSERT_NE (width, nullptr);
        width->beginChangeGesture();
        width->setValueNotifyingHost (0.75f);
        width->endChangeGesture();

        // The begin, the value and the end each ask for at least one flush.
        EXPECT_GE (instance->host().flushRequests(), 3);
        const auto events = drain();
        ASSERT_EQ (events.size(), 3u);
        expectGesture (events, 0, test::clapIdOf ("width"), 0.75);
        // A second drain finds the queue empty.
        EXPECT_TRUE (drain().empty());
    }
}

// 70000 alternating edits overflow the queue; only the first 65535 reach the host.
TEST_F (InProcessClap, AtMost65535EditsWaitForTheHost)
{
    auto* mix = parameter ("mix");
    ASSERT_NE (mix, nullptr);
    for (int i = 0; i < 70000; ++i)
        mix->setValueNotifyingHost (i % 2 == 0 ? 0.25f : 0.5f);

    const auto events = drain();
    EXPECT_EQ (events.size(), 65535u);
    EXPECT_TRUE (drain().empty());

    // Room again once the host took them.
    mix->setValueNotifyingHost (0.6f);
    const auto after = drain();
    ASSERT_EQ (after.size(), 1u);
    EXPECT_NEAR (after[0].value, 0.6, 1e-6);
}

// The program change sends 13 gestures of three events each, 39 in all, in the order listed.
TEST_F (InProcessClap, ChoosingAProgramReachesTheHostAsThirteenGestures)
{
    const char* order[] = { "mix", "predelay", "decay", "size", "damping", "mod_depth", "mod_rate",
                            "low_cut", "high_cut", "width", "duck", "mod_shape", "mod_on" };
    ASSERT_TRUE (instance->activate (48000.0, 64));
    instance->process (64);
    instance->host().resetCounters();

    processor->setCurrentProgram (3); // "Drum Plate"
    EXPECT_GE (instance->host().flushRequests(), 39);

    const auto events = drain();
    ASSERT_EQ (events.size(), 39u);
    for (size_t i = 0; i < 13; ++i)
    {
        SCOPED_TRACE (order[i]);
        auto* p = parameter (order[i]);
        ASSERT_NE (p, nullptr);
        // The value sent for each parameter is that parameter's current normalised value.
        expectGesture (events, 3 * i, test::clapIdOf (order[i]), p->getValue());
    }
    EXPECT_NEAR (events[1].value, 0.2, 1e-6);  // mix
    // Index 37 is the value event of the thirteenth gesture (3 × 12 + 1), which belongs to mod_on.
    EXPECT_NEAR (events[37].value, 1.0, 1e-6); // mod_on

    // Choosing the same program again sends everything again.
    processor->setCurrentProgram (3);
    EXPECT_EQ (drain().size(), 39u);
    // Program 8 sends nothing at all.
    processor->setCurrentProgram (8);
    EXPECT_TRUE (drain().empty());
}

// In a host without timers the editor ticks on JUCE's own timer, which stops while the host hides
// the editor and runs again once it shows.
TEST (InProcessEditor, HiddenInAHostWithoutTimersItsOwnTimerStops)
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        GTEST_SKIP() << "the editor needs an X display";

    // The host offers no timer support, so the editor has to rely on JUCE's own timer.
    host::HostOptions options;
    options.offerTimers = false;
    test::InProcessPlugin plugin;
    plugin.open (options);
    {
        host::GuiSession session (*plugin.instance);
        std::string error;
        ASSERT_TRUE (session.open (1.0, error)) << error;
        // The active editor is expected to be a juce::Timer; its running state is what the test
        // checks.
        auto* tick = dynamic_cast<juce::Timer*> (plugin.processor->getActiveEditor());
        ASSERT_NE (tick, nullptr);
        EXPECT_TRUE (tick->isTimerRunning());

        ASSERT_TRUE (session.gui()->hide (plugin.instance->plugin()));
        EXPECT_FALSE (tick->isTimerRunning());
        ASSERT_TRUE (session.gui()->show (plugin.instance->plugin()));
        EXPECT_TRUE (tick->isTimerRunning());
    }
    // Closed only after the session's scope has ended, so the editor is gone before the instance
    // and the library are released.
    plugin.close();
}
