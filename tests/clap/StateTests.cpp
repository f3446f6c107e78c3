#include "ClapTestSupport.h"

#include "MemoryStreams.h"

#include <cmath>
#include <random>
#include <thread>

using namespace quorvel;

namespace
{
// Non-default values for several parameters, set by the host before saving.
const std::pair<const char*, double> kEdits[] = {
    { "mix", 0.8 }, { "decay", 0.25 }, { "damping", 0.1 }, { "width", 0.9 }, { "bypass", 1.0 }, { "mod_on", 0.0 },
};

std::vector<double> allValues (host::PluginInstance& instance)
{
    std::vector<double> values;
    for (const auto* id : test::kParamIds)
        values.push_back (instance.paramValue (test::clapIdOf (id)).value_or (-1.0));
    return values;
}

// Every parameter at a random value, sent the way hosts automate: as events of a processed block.
void randomiseThroughABlock (host::PluginInstance& instance, uint32_t seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> anywhere (0.0, 1.0);
    host::InputEventList in;
    for (const auto& param : instance.params())
    {
        const bool stepped = (param.flags & CLAP_PARAM_IS_STEPPED) != 0;
        in.addParamValue (0, param.id, stepped ? std::round (anywhere (random)) : anywhere (random));
    }

    ASSERT_TRUE (instance.activate (48000.0, 256));
    instance.process (256, &in);
    instance.deactivate();
}

struct ChunkCase
{
    size_t writeChunk;
    size_t readChunk;
};

using ClapStateStreams = test::ClapInstanceTestWithParam<ChunkCase>;
using ClapState = test::ClapInstanceTest;
} // namespace

TEST_P (ClapStateStreams, SavedStateLoadsIntoANewInstance)
{
    auto& source = instance;

    for (const auto& [id, value] : kEdits)
        test::flushValue (*source, test::clapIdOf (id), value);

    const auto expected = allValues (*source);

    host::MemoryOutputStream saved (GetParam().writeChunk);
    const auto* state = source->extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    ASSERT_TRUE (state->save (source->plugin(), saved.clapStream()));
    ASSERT_GT (saved.data().size(), 9u);
    if (GetParam().writeChunk > 0)
    {
        EXPECT_GE (static_cast<size_t> (saved.writeCalls()), saved.data().size() / GetParam().writeChunk);
    }

    auto target = plugin.makeInstance();
    ASSERT_NE (target, nullptr);
    host::MemoryInputStream load (saved.data(), GetParam().readChunk);
    ASSERT_TRUE (target->extension<clap_plugin_state_t> (CLAP_EXT_STATE)->load (target->plugin(), load.clapStream()));
    EXPECT_EQ (load.bytesRead(), saved.data().size());

    const auto loaded = allValues (*target);
    for (size_t i = 0; i < loaded.size(); ++i)
        EXPECT_NEAR (loaded[i], expected[i], 1e-6) << test::kParamIds[i];

    // And what it saves again is the same block.
    std::vector<uint8_t> again;
    ASSERT_TRUE (target->saveState (again));
    EXPECT_EQ (again, saved.data());
}

INSTANTIATE_TEST_SUITE_P (Chunks, ClapStateStreams, ::testing::Values (
    ChunkCase { 0, 0 },       // whole blocks each way
    ChunkCase { 0, 3 },       // a load stream that hands out three bytes per read
    ChunkCase { 7, 1 },       // a save stream that takes seven bytes per write, one byte per read
    ChunkCase { 0, 4097 }));  // just over the plug-in's read chunk

TEST_F (ClapState, LoadWhileActiveReachesTheHostAsValues)
{
    auto& source = instance;
    test::flushValue (*source, test::clapIdOf ("mix"), 0.8);
    std::vector<uint8_t> saved;
    ASSERT_TRUE (source->saveState (saved));

    auto target = plugin.makeInstance();
    ASSERT_NE (target, nullptr);
    ASSERT_TRUE (target->activate (48000.0, 256));
    target->process (256);
    ASSERT_TRUE (target->loadState (saved, 5));

    host::OutputEventRecorder out;
    target->process (256, nullptr, &out);

    // One value event for the one changed parameter, and no gestures.
    ASSERT_EQ (out.recorded().size(), 1u);
    EXPECT_TRUE (out.recorded()[0].isParamValue());
    EXPECT_EQ (out.recorded()[0].paramId, test::clapIdOf ("mix"));
    EXPECT_NEAR (out.recorded()[0].value, 0.8, 1e-6);
}

// The host hears success only when the state was restored; a block that no reader takes, one
// far larger than any state and a stream that fails part way report failure and change nothing.
TEST_F (ClapState, LoadReportsWhetherTheStateWasRestored)
{
    test::flushValue (*instance, test::clapIdOf ("mix"), 0.8);
    std::vector<uint8_t> saved;
    ASSERT_TRUE (instance->saveState (saved));

    auto padded = saved;
    padded.insert (padded.end(), 2u << 20, ' '); // beyond the length field: never part of the text

    std::vector<uint8_t> random (4096);
    uint32_t seed = 12345;
    for (auto& byte : random)
        byte = static_cast<uint8_t> ((seed = seed * 1664525u + 1013904223u) >> 24);

    struct Row
    {
        const char* what;
        std::vector<uint8_t> block;
        bool restored;
    };
    const Row rows[] = {
        { "garbage", { 'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'a', 't', 'e', '!' }, false },
        { "random bytes", random, false },
        { "a state followed by 2 MiB", padded, false },
        { "the saved state", saved, true },
    };

    for (const auto& row : rows)
    {
        auto target = plugin.makeInstance();
        ASSERT_NE (target, nullptr);
        const auto before = allValues (*target);
        EXPECT_EQ (target->loadState (row.block, 1000), row.restored) << row.what;
        EXPECT_EQ (allValues (*target) != before, row.restored) << row.what;
    }

    auto target = plugin.makeInstance();
    ASSERT_NE (target, nullptr);
    const auto before = allValues (*target);
    const auto* state = target->extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    host::MemoryInputStream failing (saved);
    failing.failAfter (saved.size() / 2);
    EXPECT_FALSE (state->load (target->plugin(), failing.clapStream()));
    EXPECT_EQ (allValues (*target), before);
}

// A host that keeps the values it shows (a generic editor, automation lanes, a control surface)
// reads them again only when told: a load that changed any value asks it once, on the main
// thread, to rescan the values; a load that changed none asks nothing.
TEST_F (ClapState, LoadThatChangesValuesAsksTheHostToRescanThem)
{
    std::vector<uint8_t> defaults;
    ASSERT_TRUE (instance->saveState (defaults));
    randomiseThroughABlock (*instance, 2024);
    const auto randomised = allValues (*instance);
    std::vector<uint8_t> saved;
    ASSERT_TRUE (instance->saveState (saved));

    struct Row
    {
        const char* what;
        const std::vector<uint8_t>& block;
        size_t chunk;
        bool restored;
        int rescans;
    };
    const std::vector<uint8_t> garbage { 'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'a', 't', 'e' };
    const Row rows[] = {
        { "random values", saved, 0, true, 1 },
        { "random values, read 7 bytes at a time", saved, 7, true, 1 },
        { "the defaults it has", defaults, 0, true, 0 },
        { "a block no reader takes", garbage, 0, false, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto target = plugin.makeInstance();
        ASSERT_NE (target, nullptr);
        target->host().resetCounters();
        EXPECT_EQ (target->loadState (row.block, row.chunk), row.restored);

        const auto rescans = target->host().paramRescanRequests();
        ASSERT_EQ (rescans.size(), static_cast<size_t> (row.rescans));
        for (const auto& rescan : rescans)
        {
            EXPECT_EQ (rescan.flags, static_cast<clap_param_rescan_flags> (CLAP_PARAM_RESCAN_VALUES));
            EXPECT_TRUE (rescan.fromMainThread);
        }
    }

    // The values read back after the rescan are the saved ones, and saving again gives the
    // same block.
    auto target = plugin.makeInstance();
    ASSERT_NE (target, nullptr);
    ASSERT_TRUE (target->loadState (saved, 7));
    const auto loaded = allValues (*target);
    for (size_t i = 0; i < loaded.size(); ++i)
        EXPECT_NEAR (loaded[i], randomised[i], 1e-6) << test::kParamIds[i];
    std::vector<uint8_t> again;
    ASSERT_TRUE (target->saveState (again, 7));
    EXPECT_EQ (again, saved);

    // Loading the same state again changes nothing.
    target->host().resetCounters();
    ASSERT_TRUE (target->loadState (saved));
    EXPECT_EQ (target->host().paramRescans(), 0);
}

// A careless host loads on another thread: the host hears of the changed values on its main
// thread, from the callback the plug-in asks for.
TEST_F (ClapState, LoadOffTheMainThreadAsksForTheRescanOnTheMainThread)
{
    test::flushValue (*instance, test::clapIdOf ("mix"), 0.8);
    std::vector<uint8_t> saved;
    ASSERT_TRUE (instance->saveState (saved));

    auto target = plugin.makeInstance();
    ASSERT_NE (target, nullptr);
    target->host().setEchoLog (false);
    target->host().resetCounters();
    bool restored = false;
    std::thread loader ([&] { restored = target->loadState (saved); });
    loader.join();
    EXPECT_TRUE (restored);
    EXPECT_TRUE (target->host().paramRescanRequests().empty());
    EXPECT_TRUE (target->host().callbackPending());

    target->host().fireDueTimers();
    const auto rescans = target->host().paramRescanRequests();
    ASSERT_EQ (rescans.size(), 1u);
    EXPECT_EQ (rescans[0].flags, static_cast<clap_param_rescan_flags> (CLAP_PARAM_RESCAN_VALUES));
    EXPECT_TRUE (rescans[0].fromMainThread);
    EXPECT_NEAR (target->paramValue (test::clapIdOf ("mix")).value_or (-1.0), 0.8, 1e-6);
}
