#pragma once

#include "OfflineRenderer.h"
#include "PluginInstance.h"
#include "PluginLibrary.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quorvel::test
{
inline const char* pluginPath() { return QUORVEL_PLUGIN_PATH; }

// The CLAP id of a parameter: h = 31 h + c over its id's characters, 32-bit unsigned.
uint32_t clapIdOf (const std::string& paramId);

// The fourteen parameter ids in the order the host lists them.
extern const std::array<const char*, 14> kParamIds;

// Loads the built plug-in (asserting on failure) and makes instances of it.
class LoadedPlugin
{
public:
    LoadedPlugin();
    explicit LoadedPlugin (const std::string& path);

    host::PluginLibrary& library() { return *lib; }
    std::unique_ptr<host::PluginInstance> makeInstance (host::HostOptions options = {});

private:
    std::unique_ptr<host::PluginLibrary> lib;
};

// Each test gets a fresh instance of the built plug-in.
class ClapInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // What the host offers the instance; a fixture for another kind of host overrides it.
    virtual host::HostOptions hostOptions() const { return {}; }

    LoadedPlugin plugin;
    std::unique_ptr<host::PluginInstance> instance;
};

// The same for a table of cases.
template <typename Case>
class ClapInstanceTestWithParam : public ClapInstanceTest, public ::testing::WithParamInterface<Case>
{
};

// The framework's XML state block, as the plug-in saves and loads it: the magic "VC2!", the
// text's length (32 bits, little-endian), the text and a zero byte.
std::vector<uint8_t> xmlStateBlock (const std::string& text);
// The text of such a block; empty when the block is too short to hold one.
std::string xmlStateText (const std::vector<uint8_t>& block);

// Stereo noise of `frames` frames at `rate`.
host::AudioData noise (double rate, size_t frames);

// Sets parameters through params.flush while the instance is inactive.
void flushValue (host::PluginInstance& instance, clap_id id, double value);

// Sum of squares of one channel over [fromSeconds, toSeconds).
double energy (const host::AudioData& audio, size_t channel, double fromSeconds, double toSeconds);
bool allFinite (const host::AudioData& audio);

// What became of a job run in a child process.
struct ChildOutcome
{
    bool finished = false; // false: still running at the deadline, and killed
    bool exited = false;   // ended by returning (not by a signal)
    int exitCode = -1;     // the job's result when it exited
    int signal = 0;        // the signal that ended it otherwise

    bool succeeded() const { return finished && exited && exitCode == 0; }
};

// Runs `job` in a forked child process, so that a crash or a hang of the plug-in fails the
// test instead of ending or stalling it; a child still running at the deadline is killed. The
// job's return value is the child's exit code (an exception gives 100). Call it before this
// process has loaded the plug-in or started threads: the child loads its own.
ChildOutcome runInChild (const std::function<int()>& job, std::chrono::milliseconds deadline);

// "exit code 3", "killed by signal 11" or "still running after the deadline".
std::string describe (const ChildOutcome& outcome);

// Captures what the calling code writes to standard output (file descriptor 1).
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string finish();

private:
    int savedFd = -1;
    std::string path;
    bool finished = false;
};
} // namespace quorvel::test
