// Hosts that repeat a misplaced audio-thread call on every block: the host hears of it once
// (one log line, one main-thread callback), and again only after it has made the call
// correctly in between.
#include "ClapTestSupport.h"
#include "DetachedBlock.h"

#include <atomic>
#include <thread>

using namespace quorvel;

namespace
{
// One misplaced call: setUp leaves the instance where the call is misplaced, misuse repeats it,
// useCorrectly makes it properly in between, and report is the expected end of the log message.
struct RepeatedMisuse
{
    const char* name;
    void (*setUp) (host::PluginInstance&);
    void (*misuse) (host::PluginInstance&, host::DetachedBlock&); // on the audio thread
    void (*useCorrectly) (host::PluginInstance&);                  // main thread, ends as set up
    const char* report;
};

void processDetached (host::PluginInstance& i, host::DetachedBlock& block) { block.process (i.plugin(), 48); }

const RepeatedMisuse kRepeatedMisuses[] = {
    { "ProcessWhileInactive",
      [] (host::PluginInstance&) {},
      processDetached,
      [] (host::PluginInstance& i)
      {
          // Activate, process one block, then deactivate, so the instance ends inactive, as in
          // setUp, and the next round misuses it again.
          ASSERT_TRUE (i.activate (48000.0, 256));
          ASSERT_NE (i.process (48), CLAP_PROCESS_ERROR);
          i.deactivate();
      },
      "process called while not active" },
    { "ResetWhileInactive",
      [] (host::PluginInstance&) {},
      [] (host::PluginInstance& i, host::DetachedBlock&) { i.plugin()->reset (i.plugin()); },
      [] (host::PluginInstance& i)
      {
          ASSERT_TRUE (i.activate (48000.0, 256));
          i.runOnAudioThread ([&] { i.plugin()->reset (i.plugin()); });
          i.deactivate();
      },
      "reset called while not active" },
    { "ProcessWithoutStartProcessing",
      [] (host::PluginInstance& i) { ASSERT_TRUE (i.activate (48000.0, 256)); },
      processDetached,
      [] (host::PluginInstance& i)
      {
          // Start and stop processing around the block on the audio thread, so the instance ends
          // active but not processing, as setUp left it.
          i.runOnAudioThread ([&]
          {
              const auto* p = i.plugin();
              p->start_processing (p);
              host::DetachedBlock block (48);
              block.process (p, 48);
              p->stop_processing (p);
          });
      },
      "process called without start_processing" },
};

void PrintTo (const RepeatedMisuse& misuse, std::ostream* out) { *out << misuse.name; }

using CarelessHostRepeatedMisuse = test::ClapInstanceTestWithParam<RepeatedMisuse>;
} // namespace

TEST_P (CarelessHostRepeatedMisuse, ReportedOnceUntilTheCallIsMadeCorrectly)
{
    const auto& c = GetParam();
    auto& host = instance->host();
    host.setEchoLog (false);
    c.setUp (*instance);
    // Cleared after setUp, so that its activation adds no log lines or callback requests to the
    // counts.
    host.clearLog();
    host.resetCounters();

    // A single block is reused for every misplaced call of the round, 48 frames each time.
    host::DetachedBlock block (48);
    // About a millisecond per block, for half a second, while the host's main loop runs.
    const auto repeatForHalfASecond = [&]
    {
        // Atomic because the main thread sets it while the audio thread reads it.
        std::atomic<bool> stop { false };
        instance->startOnAudioThread ([&]
        {
            while (! stop)
            {
                c.misuse (*instance, block);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
        // The main loop serves any main-thread callback the misuse requests while the calls
        // repeat, about 500 of them.
        instance->runMainLoop (std::chrono::milliseconds (500));
        stop = true;
        instance->waitForAudioThread();
        // A short extra run, so that a callback requested near the end is served before it is
        // counted.
        instance->runMainLoop (std::chrono::milliseconds (20));
    };

    repeatForHalfASecond();
    auto lines = host.logLines();
    // About 500 misplaced calls, yet exactly one line.
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].message, std::string ("Quorvel Verb: host misuse: ") + c.report);
    EXPECT_EQ (host.callbackRequests(), 1);

    c.useCorrectly (*instance);
    // The correct call adds no line of its own.
    ASSERT_EQ (host.logLines().size(), 1u);

    repeatForHalfASecond();
    lines = host.logLines();
    // After the correct call, the same misuse is reported once more: a second identical line and a
    // second callback request.
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[1].message, lines[0].message);
    EXPECT_EQ (host.callbackRequests(), 2);
}

INSTANTIATE_TEST_SUITE_P (Table, CarelessHostRepeatedMisuse, ::testing::ValuesIn (kRepeatedMisuses),
                          [] (const auto& info) { return std::string (info.param.name); });
