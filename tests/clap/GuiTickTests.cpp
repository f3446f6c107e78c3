// The editor's 60 Hz tick in our host, every way a host can run the plug-in's messages: the host
// watches the plug-in's descriptors (posix-fd-support) and fires its timers, or it only fires its
// timers, or it only watches descriptors. The tick is seen from outside, in the frames the X
// server draws.
#include "GuiTestSupport.h"
#include "RepaintObserver.h"

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
struct HostKind
{
    const char* name;
    bool watchesDescriptors;
    bool firesTimers;
};

std::ostream& operator<< (std::ostream& out, const HostKind& kind)
{
    return out << kind.name;
}

class ClapEditorTick : public test::EditorTest, public ::testing::WithParamInterface<HostKind>
{
protected:
    host::HostOptions hostOptions() const override
    {
        host::HostOptions options;
        options.watchDescriptors = GetParam().watchesDescriptors;
        options.offerTimers = GetParam().firesTimers;
        return options;
    }
};

// Runs the session until half a second passes without drawing (ten seconds at most).
void runUntilStill (host::GuiSession& session, const bench::RepaintObserver& observer)
{
    auto seen = observer.counts().repaints;
    for (int round = 0, quiet = 0; round < 100 && quiet < 5; ++round)
    {
        session.run (100ms);
        const auto now = observer.counts().repaints;
        quiet = now == seen ? quiet + 1 : 0;
        seen = now;
    }
}
} // namespace

TEST_P (ClapEditorTick, ThePowerUpSweepShowsEachOfItsTicksAtSixtyASecond)
{
    auto& host = instance->host();
    // The plug-in takes descriptors and timers from its first main-thread callback on.
    instance->runMainLoop (20ms);
    const auto descriptorsWithoutEditor = host.descriptors().size();
    if (GetParam().watchesDescriptors)
    {
        EXPECT_TRUE (host.timers().empty()) << "the host runs JUCE's messages as soon as they are posted";
        EXPECT_GE (descriptorsWithoutEditor, 1u) << "JUCE's message queue";
    }
    else
    {
        EXPECT_EQ (descriptorsWithoutEditor, 0u);
        EXPECT_EQ (host.timers().size(), 1u) << "the plug-in falls back to its timer";
    }

    const auto timersWithoutEditor = host.timers().size();
    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    if (GetParam().watchesDescriptors)
    {
        EXPECT_GT (host.descriptors().size(), descriptorsWithoutEditor) << "JUCE's X connection joins its message queue";
    }
    if (GetParam().firesTimers)
    {
        ASSERT_EQ (host.timers().size(), timersWithoutEditor + 1) << "the editor's tick runs on a host timer";
        EXPECT_EQ (host.timers().back().periodMs, 16u);
    }
    session.run (600ms);

    auto observer = bench::RepaintObserver::watch ("qvhost", error);
    ASSERT_NE (observer, nullptr) << error;

    const auto bypass = test::clapIdOf ("bypass");
    test::flushValue (*instance, bypass, 1.0);
    runUntilStill (session, *observer);

    observer->reset();
    test::flushValue (*instance, bypass, 0.0);
    runUntilStill (session, *observer);
    const auto sweep = observer->counts();

    // The sweep is 55 ticks and repaints on each one: 55 frames, the last 54 ticks after the
    // first, 0.86 s at a tick every 16 ms. A tick every 20 ms (49 a second) took 1.08 s.
    EXPECT_GE (sweep.repaints, 50u);
    EXPECT_LE (sweep.repaints, 60u);
    const double sweepSeconds = (sweep.lastStartMs - sweep.firstStartMs) / 1000.0;
    EXPECT_GT (sweepSeconds, 0.75);
    EXPECT_LT (sweepSeconds, 1.0) << sweep.repaints << " frames, " << sweep.rate() << " a second";
    // At rest nothing else wakes the host: JUCE's own timers (the windows' paint timers among them)
    // no longer post a message 60 times a second. Before the tick moved to the host, half a
    // second at rest took about 30 descriptor callbacks.
    const auto descriptorCallbacksBefore = host.descriptorCallbacks();
    const auto timerCallbacksBefore = host.timerCallbacks();
    session.run (500ms);
    if (GetParam().firesTimers)
    {
        EXPECT_GE (host.timerCallbacks() - timerCallbacksBefore, 25u) << "the tick keeps running";
    }
    if (GetParam().watchesDescriptors && GetParam().firesTimers)
    {
        EXPECT_LE (host.descriptorCallbacks() - descriptorCallbacksBefore, 8u);
    }
    if (! GetParam().firesTimers)
    {
        EXPECT_GE (host.descriptorCallbacks() - descriptorCallbacksBefore, 25u) << "JUCE's own timer runs the tick";
    }

    session.close();
    EXPECT_EQ (host.timers().size(), timersWithoutEditor);
    EXPECT_TRUE (host.logLines().empty());
}

INSTANTIATE_TEST_SUITE_P (BothWays, ClapEditorTick,
                          ::testing::Values (HostKind { "HostWatchesDescriptorsAndFiresTimers", true, true },
                                             HostKind { "HostFiresTimersOnly", false, true },
                                             HostKind { "HostWatchesDescriptorsOnly", true, false }),
                          [] (const auto& info) { return std::string (info.param.name); });
