/*
 * Loads each third-party CLAP plug-in named by the test parameter from the system CLAP folder and
 * creates an instance with an empty id. It then checks the instance's parameters and audio ports,
 * and renders half a second of noise through it with one parameter event. The name printed for
 * each case is the file name cut at its first dot.
 */
#include "ClapTestSupport.h"

#include <cmath>

using namespace quorvel;

// Plug-ins built with the official headers must load and run in our host.
class ThirdPartyPlugin : public ::testing::TestWithParam<const char*>
{
};

TEST_P (ThirdPartyPlugin, LoadsReportsAndProcesses)
{
    const std::string path = std::string ("/usr/lib/clap/") + GetParam();
    std::string error;
    auto library = host::PluginLibrary::open (path, error);
    // ASSERT rather than EXPECT, because every later step dereferences the library.
    ASSERT_NE (library, nullptr) << error << " (zam-plugins is in the install list)";
    ASSERT_FALSE (library->descriptors().empty());

    auto instance = host::PluginInstance::create (*library, "", error);
    ASSERT_NE (instance, nullptr) << error;
    instance->host().setEchoLog (false);

    const auto params = instance->params();
    EXPECT_FALSE (params.empty());
    for (const auto& p : params)
    {
        // Each parameter's default must lie within its own minimum and maximum and must have a
        // text form.
        EXPECT_LE (p.minValue, p.defaultValue) << p.name;
        EXPECT_GE (p.maxValue, p.defaultValue) << p.name;
        EXPECT_TRUE (instance->valueToText (p.id, p.defaultValue).has_value()) << p.name;
    }

    const auto inputs = instance->audioPorts (true);
    const auto outputs = instance->audioPorts (false);
    ASSERT_FALSE (inputs.empty());
    ASSERT_FALSE (outputs.empty());

    // A parameter change through the event list, then noise through the plug-in.
    const double rate = 48000.0;
    ASSERT_TRUE (instance->activate (rate, 256));
    host::AudioData input;
    input.sampleRate = rate;
    // The frame count is rate / 2, which is 24000 frames, half a second at 48 kHz.
    input.channels = host::makeTestSignal ("noise", rate, static_cast<size_t> (rate / 2));
    const auto& first = params.front();
    // The single event carries the first parameter's own default, so its value read back below
    // must still equal that default.
    const auto result = host::renderThrough (*instance, input, 256, { { 4, first.id, first.defaultValue } });

    EXPECT_FALSE (result.failed);
    // Expects one output channel for each channel of the first output port.
    ASSERT_EQ (result.output.channels.size(), outputs.front().channelCount);
    EXPECT_TRUE (test::allFinite (result.output));
    EXPECT_GT (test::energy (result.output, 0, 0.0, 0.5), 0.0);
    // The fallback is default + 1.0, so a missing value fails the equality instead of passing it.
    EXPECT_DOUBLE_EQ (instance->paramValue (first.id).value_or (first.defaultValue + 1.0), first.defaultValue);
}

// The case name is the text before the first dot, for example "ZamComp" from "ZamComp.clap".
INSTANTIATE_TEST_SUITE_P (Zam, ThirdPartyPlugin, ::testing::Values ("ZamComp.clap", "ZamDelay.clap"),
                          [] (const auto& info) { return std::string (info.param).substr (0, std::string (info.param).find ('.')); });
