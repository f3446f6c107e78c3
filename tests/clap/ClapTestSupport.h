#pragma once

#include "OfflineRenderer.h"
#include "PluginInstance.h"
#include "PluginLibrary.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <array>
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
    std::unique_ptr<host::PluginInstance> makeInstance();

private:
    std::unique_ptr<host::PluginLibrary> lib;
};

// Each test gets a fresh instance of the built plug-in.
class ClapInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override;

    LoadedPlugin plugin;
    std::unique_ptr<host::PluginInstance> instance;
};

// The same for a table of cases.
template <typename Case>
class ClapInstanceTestWithParam : public ClapInstanceTest, public ::testing::WithParamInterface<Case>
{
};

// Stereo noise of `frames` frames at `rate`.
host::AudioData noise (double rate, size_t frames);

// Sets parameters through params.flush while the instance is inactive.
void flushValue (host::PluginInstance& instance, clap_id id, double value);

// Sum of squares of one channel over [fromSeconds, toSeconds).
double energy (const host::AudioData& audio, size_t channel, double fromSeconds, double toSeconds);
bool allFinite (const host::AudioData& audio);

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
