// Hosts whose audio thread goes on calling process and reset while the main thread deactivates
// and activates the plug-in again (some hosts do when the rate or block size changes): the
// engine is never rebuilt under a call, and a call that finds no engine touches nothing.
#include "ClapTestSupport.h"
#include "DetachedBlock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

using namespace quorvel;

namespace
{
// Written into every output sample before each call. A refused block must leave all of them at
// this value; an accepted block must replace each one with a finite, different value.
constexpr float kUntouched = 1234.5f;

void fillInput (host::DetachedBlock& block)
{
    block.setInput (host::makeTestSignal ("noise", 48000.0, block.capacity()));
}

// Checks the first `frames` samples of both channels. It is true only when no sample is non-finite
// or still holds kUntouched.
bool outputProcessed (const host::DetachedBlock& block, uint32_t frames)
{
    for (uint32_t c = 0; c < 2; ++c)
        if (! std::all_of (block.output (c), block.output (c) + frames, [] (float s) { return std::isfinite (s) && s != kUntouched; }))
            return false;
    return true;
}

// Prints the reason to stderr and returns the code as the child's result. Codes 10 and 11 mean the
// setup failed; codes 1 to 4 are the checks made after the run.
int failWith (int code, const char* why)
{
    std::fprintf (stderr, "%s\n", why);
    return code;
}

struct Activation
{
    double rate;
    uint32_t maxFrames;
};
} // namespace

TEST (CarelessHostAudioThread, DeactivationAndActivationAtOtherRatesUnderARunningAudioThread)
{
    // The whole run happens inside runInChild with a 120-second limit. The lambda's return value
    // is its outcome, and 0 means success.
    const auto outcome = test::runInChild ([]
    {
        test::LoadedPlugin plugin;
        auto instance = plugin.makeInstance();
        if (instance == nullptr)
            return failWith (10, "no instance");
        instance->host().setEchoLog (false);
        if (! instance->activate (48000.0, 256))
            return failWith (11, "the first activation failed");

        // The audio thread never stops: blocks of every size up to the smallest maximum below,
        // a reset now and then, whatever the main thread is doing.
        constexpr uint32_t blockSizes[] = { 64, 17, 48, 1, 64, 32 };
        std::atomic<bool> stop { false };
        // `refused` counts CLAP_PROCESS_ERROR answers and `processed` counts the rest. The other
        // two counters catch a refusal that still wrote output, and an acceptance that left a
        // sentinel or non-finite sample.
        std::atomic<int> processed { 0 }, refused { 0 }, refusedButTouched { 0 }, acceptedButNotProcessed { 0 };
        // A capacity of 64 covers the largest entry of blockSizes. It is also the smallest
        // maxFrames among the activations below (44100 Hz, 64).
        host::DetachedBlock block (64);
        fillInput (block);

        instance->startOnAudioThread ([&]
        {
            const auto* p = instance->plugin();
            p->start_processing (p);
            for (uint32_t i = 0; ! stop.load(); ++i)
            {
                // The loop walks blockSizes cyclically. For example, i = 7 gives 7 % 6 = 1, so
                // that block has 17 frames.
                const auto frames = blockSizes[i % std::size (blockSizes)];
                // The sentinel is refilled every time, so output left over from an earlier block
                // cannot pass as this block's.
                block.fillOutput (kUntouched);
                block.outputEvents().clear();
                if (block.process (p, frames) == CLAP_PROCESS_ERROR)
                {
                    ++refused;
                    if (! block.outputIsAll (kUntouched, frames))
                        ++refusedButTouched;
                }
                else
                {
                    ++processed;
                    if (! outputProcessed (block, frames))
                        ++acceptedButNotProcessed;
                }
                // Resets come on i = 0, 8, 16 and so on, whatever state the main thread has left
                // the plug-in in.
                if (i % 8 == 0)
                    p->reset (p);
            }
        });

        // Rounds cycle through the five activations, so each is used 40 times in 200 rounds. Round
        // 0 is 44100 Hz at 64 frames; round 4 is 48000 Hz at 256.
        const Activation activations[] = { { 44100.0, 64 }, { 96000.0, 512 }, { 22050.0, 128 }, { 192000.0, 1024 }, { 48000.0, 256 } };
        int failedActivations = 0;
        for (int round = 0; round < 200; ++round)
        {
            instance->deactivate();
            // The 300 µs pause with no engine lets the audio thread meet the inactive state. The
            // 700 µs pause after activation lets it process blocks.
            std::this_thread::sleep_for (std::chrono::microseconds (300));
            const auto& next = activations[static_cast<size_t> (round) % std::size (activations)];
            if (! instance->activate (next.rate, next.maxFrames))
                ++failedActivations;
            std::this_thread::sleep_for (std::chrono::microseconds (700));
            instance->host().fireDueTimers(); // the host's main loop: reports what the audio thread found
        }

        stop = true;
        // The thread must have left its loop before the counters are read and the instance goes
        // away.
        instance->waitForAudioThread();

        std::fprintf (stderr, "processed %d blocks, refused %d\n", processed.load(), refused.load());
        if (failedActivations > 0)
            return failWith (1, "an activation failed");
        if (refusedButTouched > 0)
            return failWith (2, "a refused block had its output written");
        if (acceptedButNotProcessed > 0)
            return failWith (3, "an accepted block was not processed");
        // A run that never saw both outcomes has not tested the race at all.
        if (processed == 0 || refused == 0)
            return failWith (4, "the audio thread did not meet both states");
        return 0;
    }, std::chrono::seconds (120));

    EXPECT_TRUE (outcome.succeeded()) << test::describe (outcome);
}

namespace
{
// Before the plug-in has an engine, and after it was deactivated.
struct Inactive
{
    const char* name;
    void (*setUp) (host::PluginInstance&);
};

// The second case activates and processes once before deactivating, so an engine existed and was
// torn down.
const Inactive kInactive[] = {
    { "BeforeTheFirstActivation", [] (host::PluginInstance&) {} },
    { "AfterDeactivation",
      [] (host::PluginInstance& i)
      {
          ASSERT_TRUE (i.activate (48000.0, 256));
          ASSERT_NE (i.process (256), CLAP_PROCESS_ERROR);
          i.deactivate();
      } },
};

void PrintTo (const Inactive& c, std::ostream* out) { *out << c.name; }

using CarelessHostProcessWhileInactive = test::ClapInstanceTestWithParam<Inactive>;
} // namespace

TEST_P (CarelessHostProcessWhileInactive, TouchesNothingAndFails)
{
    GetParam().setUp (*instance);
    instance->host().setEchoLog (false);
    const auto mix = test::clapIdOf ("mix");
    const auto decay = test::clapIdOf ("decay");
    // Holds -1.0 when the value cannot be read.
    const auto decayBefore = instance->paramValue (decay).value_or (-1.0);

    // An edit made on the main thread (a state with another mix), on its way to the host.
    std::vector<uint8_t> state;
    ASSERT_TRUE (instance->saveState (state));
    test::flushValue (*instance, mix, 0.25);
    // Loading the earlier state puts the old mix back, which queues an edit for the host. The
    // ASSERT_NE below shows the load really changed the value.
    ASSERT_TRUE (instance->loadState (state));
    const auto mixLoaded = instance->paramValue (mix).value_or (-1.0);
    ASSERT_NE (mixLoaded, 0.25);

    host::DetachedBlock block (256);
    fillInput (block);
    block.fillOutput (kUntouched);
    // A decay change arriving in an inactive block; the check on decay below shows it must be
    // dropped.
    block.inputEvents().addParamValue (0, decay, 0.9);

    clap_process_status status = CLAP_PROCESS_CONTINUE;
    instance->runOnAudioThread ([&] { status = block.process (instance->plugin(), 256); });

    EXPECT_EQ (status, CLAP_PROCESS_ERROR);
    EXPECT_TRUE (block.outputIsAll (kUntouched, 256));
    EXPECT_TRUE (block.outputEvents().recorded().empty());
    EXPECT_EQ (instance->paramValue (decay).value_or (-1.0), decayBefore);

    // The edit was kept for the first block processed after activation.
    ASSERT_TRUE (instance->activate (48000.0, 256));
    host::OutputEventRecorder sent;
    // The queued mix edit must come out as a parameter value event on this first processed block.
    ASSERT_NE (instance->process (256, nullptr, &sent), CLAP_PROCESS_ERROR);
    EXPECT_TRUE (std::any_of (sent.recorded().begin(), sent.recorded().end(),
                              [&] (const host::RecordedEvent& e) { return e.isParamValue() && e.paramId == mix && e.value == mixLoaded; }));
}

// Each instantiation is named after its case.
INSTANTIATE_TEST_SUITE_P (Table, CarelessHostProcessWhileInactive, ::testing::ValuesIn (kInactive),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
// Input events whose size call holds the process call inside the plug-in until released, as a
// host's audio thread held up in its own code would.
class HeldInputEvents
{
public:
    HeldInputEvents()
    {
        list.ctx = this;
        // The callback marks the call as inside, then sleeps in 1 ms steps until `released` is
        // set. It reports zero events, so `get` is never needed.
        list.size = [] (const clap_input_events_t* l) -> uint32_t
        {
            auto& self = *static_cast<HeldInputEvents*> (l->ctx);
            self.inside = true;
            while (! self.released)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            self.inside = false;
            return 0;
        };
        list.get = [] (const clap_input_events_t*, uint32_t) -> const clap_event_header_t* { return nullptr; };
    }

    const clap_input_events_t* clapList() const { return &list; }
    void waitUntilInside() const
    {
        while (! inside)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // Shared by the audio thread that is held and the test thread that watches and releases it.
    std::atomic<bool> inside { false }, released { false };

private:
    clap_input_events_t list {};
};

// The tests expect a tail of 30 s times the rate, so this value shows which rate the current
// engine was built for.
uint32_t tailAt (host::PluginInstance& instance)
{
    return instance.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL)->get (instance.plugin());
}

class CarelessHostHeldProcess : public test::ClapInstanceTest
{
protected:
    // Activates at 48 kHz and starts one process call that stays held in its event list. SetUp
    // does not return until that call is inside, so every test begins with a call in progress.
    void SetUp() override
    {
        ClapInstanceTest::SetUp();
        instance->host().setEchoLog (false);
        ASSERT_TRUE (instance->activate (48000.0, 256));
        instance->startOnAudioThread ([this]
        {
            const auto* p = instance->plugin();
            p->start_processing (p);
            status = block.process (p, 256, held.clapList());
        });
        held.waitUntilInside();
    }

    void TearDown() override
    {
        // Releases the call so the audio thread can end, even after a failed test.
        held.released = true;
        if (instance != nullptr)
            instance->waitForAudioThread();
    }

    host::DetachedBlock block { 256 };
    HeldInputEvents held;
    // The status starts as an error, so CONTINUE proves the held call ran to its end.
    std::atomic<clap_process_status> status { CLAP_PROCESS_ERROR };
};
} // namespace

TEST_F (CarelessHostHeldProcess, DeactivationWaitsForTheCallToLeave)
{
    // The call is released after 100 ms. If deactivate returned before that, `stillInside` would
    // read true.
    std::thread releaser ([this]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        held.released = true;
    });
    instance->plugin()->deactivate (instance->plugin());
    const bool stillInside = held.inside;
    releaser.join();

    EXPECT_FALSE (stillInside);
    instance->waitForAudioThread();
    EXPECT_EQ (status, CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE (instance->plugin()->activate (instance->plugin(), 96000.0, 1, 512));
    // 30 × 96000 = 2 880 000 samples, so the engine was rebuilt for the new rate.
    EXPECT_EQ (tailAt (*instance), 30u * 96000u);
}

TEST_F (CarelessHostHeldProcess, ActivationFailsAndKeepsTheEngineWhenTheCallDoesNotLeave)
{
    const auto* p = instance->plugin();
    // With nothing releasing the call, deactivate still returns. The activation that follows must
    // fail rather than rebuild the engine under the call.
    p->deactivate (p);
    EXPECT_FALSE (p->activate (p, 96000.0, 1, 512));
    EXPECT_TRUE (held.inside);
    // 30 × 48000 = 1 440 000, so the 48 kHz engine is still in place.
    EXPECT_EQ (tailAt (*instance), 30u * 48000u);

    held.released = true;
    instance->waitForAudioThread();
    EXPECT_EQ (status, CLAP_PROCESS_CONTINUE);

    // Once the call has left, activation works again.
    EXPECT_TRUE (p->activate (p, 96000.0, 1, 512));
    EXPECT_EQ (tailAt (*instance), 30u * 96000u);
    p->deactivate (p);
}
