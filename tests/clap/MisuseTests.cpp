/*
 * Drives the plug-in through calls the CLAP rules forbid and checks how each call is answered and
 * reported. Audio-thread misuses are set up correctly on the main thread first. They must be
 * answered at once with nothing logged there; the report appears once, as a host-misbehaving line
 * from the main thread, when the requested callback fires or the host makes its next main-thread
 * call. Main-thread misuses must log exactly one line immediately. Tables feed parameterised
 * tests, and a death test covers a null plug-in pointer.
 */
#include "ClapTestSupport.h"
#include "DetachedBlock.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace quorvel;

namespace
{
// Every expected report is this prefix followed by the row's report text.
const std::string kPrefix = "Quorvel Verb: host misuse: ";

class ClapMisuse : public test::ClapInstanceTest
{
protected:
    std::vector<host::LogLine> log() { return instance->host().logLines(); }
    size_t logCount() { return log().size(); }
};

// What became of one block built by the test itself, so it can break the rules our host keeps:
// noise in, separate output buffers. Processed: accepted, and the output differs from the input
// (the dry level at the default mix is below one). Refused: an error, the output untouched.
enum class BlockFate
{
    processed,
    refused,
    neither
};

// Sentinel-filled output separates the cases. An error with every sample still at the sentinel
// counts as refused, and an error that wrote output counts as neither. A success counts as
// processed only when the left output differs from the noise input.
BlockFate processNoiseBlock (host::PluginInstance& instance, uint32_t frames)
{
    constexpr float untouched = 1234.5f;
    host::DetachedBlock block (frames);
    block.setInput (host::makeTestSignal ("noise", 48000.0, frames));
    block.fillOutput (untouched);

    if (block.process (instance.plugin(), frames) == CLAP_PROCESS_ERROR)
        return block.outputIsAll (untouched, frames) ? BlockFate::refused : BlockFate::neither;
    const auto* left = block.output (0);
    return std::equal (left, left + frames, block.input (0)) ? BlockFate::neither : BlockFate::processed;
}

// A misuse made on the audio thread after a correct set-up on the main thread.
struct AudioThreadMisuse
{
    const char* name;
    // Runs on the main thread before the misuse and must itself log nothing.
    void (*setUp) (host::PluginInstance&);
    // True when the call was answered as it should be: carried out, or, where the plug-in has no
    // engine to process with, refused.
    bool (*misuse) (host::PluginInstance&);
    const char* report;
};

// ASSERT_TRUE needs a void function here; a failure returns only from this helper, though it is
// still recorded against the test.
void activate (host::PluginInstance& instance)
{
    ASSERT_TRUE (instance.activate (48000.0, 256));
}

// Leaves the instance inactive after it has run once, for the process-while-inactive row.
void processThenDeactivate (host::PluginInstance& instance)
{
    activate (instance);
    instance.process (256);
    instance.deactivate();
}

void activateAndProcess (host::PluginInstance& instance)
{
    activate (instance);
    instance.process (256); // starts processing
}

void nothing (host::PluginInstance&) {}

const clap_plugin_t* pluginOf (host::PluginInstance& instance) { return instance.plugin(); }

const AudioThreadMisuse kAudioThreadMisuses[] = {
    { "ProcessWithoutStartProcessing", activate,
      [] (host::PluginInstance& i) { return processNoiseBlock (i, 256) == BlockFate::processed; },
      "process called without start_processing" },
    { "ProcessWithMoreFramesThanActivateGave",
      [] (host::PluginInstance& i) { ASSERT_TRUE (i.activate (48000.0, 128)); },
      [] (host::PluginInstance& i)
      {
          auto* p = pluginOf (i);
          // The instance was activated for 128 frames; start_processing must succeed before the
          // 256-frame block is judged.
          return p->start_processing (p) && processNoiseBlock (i, 256) == BlockFate::processed;
      },
      "process called with 256 frames, more than the 128 given to activate" },
    { "ProcessWhileInactive", processThenDeactivate,
      [] (host::PluginInstance& i) { return processNoiseBlock (i, 256) == BlockFate::refused; },
      "process called while not active" },
    { "StartProcessingTwice", activateAndProcess,
      [] (host::PluginInstance& i) { return pluginOf (i)->start_processing (pluginOf (i)); },
      "start_processing called while processing" },
    { "StopProcessingWithoutStart", activate,
      [] (host::PluginInstance& i)
      {
          // stop_processing returns nothing, so reaching the return counts as answered.
          pluginOf (i)->stop_processing (pluginOf (i));
          return true;
      },
      "stop_processing called without start_processing" },
    { "ResetWhileInactive", nothing,
      [] (host::PluginInstance& i)
      {
          pluginOf (i)->reset (pluginOf (i));
          return true;
      },
      "reset called while not active" },
    { "StateSaveOnTheAudioThread", nothing,
      [] (host::PluginInstance& i)
      {
          std::vector<uint8_t> saved;
          // Saving off the main thread must still be carried out and must produce data.
          return i.saveState (saved) && ! saved.empty();
      },
      "state.save called off the main thread" },
    { "ParamsCountOnTheAudioThread", nothing,
      [] (host::PluginInstance& i) { return i.params().size() == 14; },
      "params.count called off the main thread" },
};

// gtest prints parameters through PrintTo; this shows the row name in failure output instead of
// raw bytes.
void PrintTo (const AudioThreadMisuse& misuse, std::ostream* out) { *out << misuse.name; }

using ClapAudioThreadMisuse = test::ClapInstanceTestWithParam<AudioThreadMisuse>;
} // namespace

TEST_P (ClapAudioThreadMisuse, AnsweredAtOnceAndReportedFromTheMainThread)
{
    const auto& misuse = GetParam();
    auto& host = instance->host();
    misuse.setUp (*instance);
    // The set-up is correct use, so nothing may be logged before the misuse.
    ASSERT_TRUE (host.logLines().empty());

    bool answered = false;
    instance->runOnAudioThread ([&] { answered = misuse.misuse (*instance); });
    EXPECT_TRUE (answered);

    // Nothing was logged on the audio thread; the plug-in asked for a main-thread callback.
    EXPECT_TRUE (host.logLines().empty());
    EXPECT_TRUE (host.callbackPending());

    host.fireDueTimers(); // the host's main thread runs the callback
    EXPECT_FALSE (host.callbackPending());
    const auto lines = host.logLines();
    ASSERT_FALSE (lines.empty());
    // Only the first line is matched to the row; any further lines are checked below just for
    // severity and thread.
    EXPECT_EQ (lines[0].message, kPrefix + misuse.report);
    for (const auto& line : lines)
    {
        EXPECT_EQ (line.severity, CLAP_LOG_HOST_MISBEHAVING);
        EXPECT_TRUE (line.fromMainThread) << line.message;
    }

    // Reported once: later timer ticks and main-thread calls add nothing.
    instance->runMainLoop (std::chrono::milliseconds (30));
    instance->params();
    // A second report would grow the count past what the callback produced.
    EXPECT_EQ (host.logLines().size(), lines.size());
}

// Each row becomes its own test, named after the row's name field.
INSTANTIATE_TEST_SUITE_P (Table, ClapAudioThreadMisuse, ::testing::ValuesIn (kAudioThreadMisuses),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ClapMisuse, TheNextMainThreadCallReportsWhatTheAudioThreadRecorded)
{
    // A host that never runs the callback still sees the report at its next main-thread call.
    instance->runOnAudioThread ([&] { instance->plugin()->reset (instance->plugin()); });
    // The recorded misuse stays silent until some main-thread entry point runs.
    ASSERT_EQ (logCount(), 0u);

    instance->params();
    // params() is that main-thread call, and it must flush exactly the one pending report.
    ASSERT_EQ (logCount(), 1u);
    EXPECT_EQ (log()[0].message, kPrefix + "reset called while not active");
}

TEST_F (ClapMisuse, ProcessOnTheMainThreadIsReportedAndCarriedOut)
{
    ASSERT_TRUE (instance->activate (48000.0, 256));
    instance->process (256); // starts processing on the audio thread
    ASSERT_EQ (logCount(), 0u);

    // Feed a full-scale impulse and process it on the wrong thread.
    instance->inputChannel (0, 0)[0] = 1.0f;
    instance->inputChannel (0, 1)[0] = 1.0f;
    // processHere runs the plug-in's process on the calling main thread, with the impulse just
    // written to both input channels.
    const auto status = instance->processHere (256);

    EXPECT_NE (status, CLAP_PROCESS_ERROR);
    EXPECT_GE (logCount(), 1u);
    for (const auto& line : instance->host().logLines())
        EXPECT_FALSE (line.message.empty());

    const float* left = instance->outputChannel (0, 0);
    // Any non-zero left sample shows the block was really processed and not skipped.
    EXPECT_TRUE (std::any_of (left, left + 256, [] (float s) { return s != 0.0f; }));
}

TEST_F (ClapMisuse, ActivateTwiceIsReportedAndCarriedOut)
{
    ASSERT_TRUE (instance->activate (48000.0, 256));
    ASSERT_EQ (logCount(), 0u);

    EXPECT_TRUE (instance->activate (44100.0, 128));
    // The second activate, at a new rate and block size, is reported yet must still take effect.
    EXPECT_GE (logCount(), 1u);

    const auto* tail = instance->extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    // The tail is reported in frames at the new rate: 30 × 44100 = 1323000, not 30 × 48000 =
    // 1440000.
    EXPECT_EQ (tail->get (instance->plugin()), 30u * 44100u);
    EXPECT_NE (instance->process (128), CLAP_PROCESS_ERROR);
}

namespace
{
// Misuse on the main thread is reported at once, exactly once.
struct MainThreadMisuse
{
    const char* name;
    void (*misuse) (host::PluginInstance&);
    const char* report;
};

// Each misuse runs directly on the test's main thread, so its report is expected before the call
// returns.
const MainThreadMisuse kMainThreadMisuses[] = {
    { "DeactivateWhileInactive", [] (host::PluginInstance& i) { i.plugin()->deactivate (i.plugin()); },
      "deactivate called while not active" },
    { "ProcessOnTheMainThread",
      [] (host::PluginInstance& i)
      {
          ASSERT_TRUE (i.activate (48000.0, 256));
          i.process (256);
          // The process call first starts processing on the audio thread; only processHere is the
          // misuse.
          i.processHere (256);
      },
      "process called off the audio thread" },
    { "ActivateTwice",
      [] (host::PluginInstance& i)
      {
          ASSERT_TRUE (i.activate (48000.0, 256));
          ASSERT_TRUE (i.activate (44100.0, 128));
      },
      "activate called while active" },
    { "DeactivateWhileProcessing",
      [] (host::PluginInstance& i)
      {
          ASSERT_TRUE (i.activate (48000.0, 256));
          i.process (256);
          // The raw deactivate is called while the earlier process call has left the instance
          // processing.
          i.plugin()->deactivate (i.plugin());
      },
      "deactivate called while processing" },
    { "LatencyWhileInactive",
      [] (host::PluginInstance& i) { i.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (i.plugin()); },
      "latency.get called while not active" },
};

void PrintTo (const MainThreadMisuse& misuse, std::ostream* out) { *out << misuse.name; }

using ClapMainThreadMisuse = test::ClapInstanceTestWithParam<MainThreadMisuse>;
} // namespace

TEST_P (ClapMainThreadMisuse, ReportedAtOnceExactlyOnce)
{
    GetParam().misuse (*instance);
    const auto lines = instance->host().logLines();
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].message, kPrefix + GetParam().report);
    EXPECT_TRUE (lines[0].fromMainThread);
}

INSTANTIATE_TEST_SUITE_P (Table, ClapMainThreadMisuse, ::testing::ValuesIn (kMainThreadMisuses),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ClapMisuseDeathTest, ANullPluginPointerEndsTheProcess)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance();
    ASSERT_NE (instance, nullptr);
    const auto process = instance->plugin()->process;
    // The process entry, taken from a valid instance, is called with a null plug-in; the child
    // must die with a message matching this text.
    EXPECT_DEATH (process (nullptr, nullptr), "null plug-in pointer");
}
