/*
 * Stress-tests instance lifecycles within one loaded library. It also checks that two live
 * instances keep separate parameter values and render identical audio from identical input.
 */
#include "ClapTestSupport.h"

#include <cstdlib>

using namespace quorvel;

namespace
{
int cycles()
{
    const char* text = std::getenv ("QUORVEL_LIFECYCLE_CYCLES");
    // A positive number in the environment sets the count; unset, zero, negative or non-numeric
    // text gives 100. The loop condition re-reads it on every pass.
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : 100;
}
} // namespace

TEST (ClapLifecycle, ManyCreateActivateProcessDestroyCycles)
{
    test::LoadedPlugin plugin;
    const auto input = test::noise (48000.0, 1024);

    for (int i = 0; i < cycles(); ++i)
    {
        SCOPED_TRACE (i);
        auto instance = plugin.makeInstance();
        ASSERT_NE (instance, nullptr);
        // Even cycles activate at 48000 Hz and odd ones at 44100 Hz.
        ASSERT_TRUE (instance->activate (i % 2 == 0 ? 48000.0 : 44100.0, 256));
        const auto result = host::renderThrough (*instance, input, 256);
        ASSERT_FALSE (result.failed);
        ASSERT_TRUE (test::allFinite (result.output));
        EXPECT_TRUE (instance->host().logLines().empty());
        // Every third instance is destroyed while still active and processing.
        if (i % 3 != 0)
            instance->deactivate();
    }
}

TEST (ClapLifecycle, TwoInstancesAtOnceDoNotShareState)
{
    test::LoadedPlugin plugin;
    auto first = plugin.makeInstance();
    auto second = plugin.makeInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    test::flushValue (*second, test::clapIdOf ("mix"), 0.9);
    // Setting mix on the second instance must leave the first at its 0.35 default.
    EXPECT_NEAR (first->paramValue (test::clapIdOf ("mix")).value_or (-1.0), 0.35, 1e-6);

    // Mix is brought back to 0.35 so that both instances render with the same settings.
    test::flushValue (*second, test::clapIdOf ("mix"), 0.35);
    ASSERT_TRUE (first->activate (48000.0, 256));
    ASSERT_TRUE (second->activate (48000.0, 256));

    // Interleaved blocks, the same input: the same output, bit for bit.
    const auto input = test::noise (48000.0, 256);
    for (int block = 0; block < 20; ++block)
    {
        const auto a = host::renderThrough (*first, input, 256);
        const auto b = host::renderThrough (*second, input, 256);
        ASSERT_EQ (a.output.channels, b.output.channels) << "block " << block;
    }

    // Destroying one instance must leave the other able to process.
    first.reset();
    EXPECT_NE (second->process (256), CLAP_PROCESS_ERROR);
}
