// The built plug-in driven by a hostile or careless host: state blocks built to crash or hang
// the framework's parser, values and texts that are no number, input samples that are no
// number, and sample rates no reverb can run at. Calls that could crash or hang run in a child
// process with a deadline.
#include "ClapTestSupport.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace quorvel;

namespace
{
constexpr std::chrono::seconds kDeadline { 10 };

std::string repeated (const std::string& piece, size_t count)
{
    std::string text;
    text.reserve (piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// In the child: a fresh instance refuses the block, changes nothing, and saves afterwards
// (the state lock is free again). The exit code says which step failed.
int refusedByAFreshInstance (const std::vector<uint8_t>& block)
{
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance();
    if (instance == nullptr)
        return 10;

    std::vector<uint8_t> before, after;
    if (! instance->saveState (before))
        return 11;
    if (instance->loadState (block))
        return 12;
    if (! instance->saveState (after))
        return 13;
    return after == before ? 0 : 14;
}

struct HostileBlock
{
    const char* what;
    std::function<std::vector<uint8_t>()> make;
};

void PrintTo (const HostileBlock& row, std::ostream* os) { *os << row.what; }

using HostileStateBlocks = ::testing::TestWithParam<HostileBlock>;
} // namespace

TEST_P (HostileStateBlocks, AreRefusedWithoutCrashingOrHangingTheHost)
{
    const auto outcome = test::runInChild ([] { return refusedByAFreshInstance (GetParam().make()); }, kDeadline);
    EXPECT_TRUE (outcome.succeeded()) << test::describe (outcome);
}

INSTANTIATE_TEST_SUITE_P (Blocks, HostileStateBlocks, ::testing::Values (
    // The parser ends a DOCTYPE at its first '>', whatever quotes or brackets say.
    HostileBlock { "DOCTYPE with a quote before deep nesting", [] { return test::xmlStateBlock ("<!DOCTYPE a '>" + repeated ("<a>", 200000)); } },
    HostileBlock { "DOCTYPE with a bracket before deep nesting", [] { return test::xmlStateBlock ("<!DOCTYPE a [" + repeated ("<a>", 200000)); } },
    // A quote outside any value: the parser drops the tag and reads on.
    HostileBlock { "quote hiding deep nesting", [] { return test::xmlStateBlock ("<QuorvelVerb><a '>" + repeated ("<a>", 200000)); } },
    // The parser takes a reference's name up to the next ';', across the closing tags.
    HostileBlock { "reference hiding closing tags", [] {
        return test::xmlStateBlock ("<QuorvelVerb a=\"&x\">" + repeated ("</a>", 100000) + ";\">" + repeated ("<a>", 100500));
    } },
    // An instruction inside an element followed by text: the parser loops forever.
    HostileBlock { "instruction inside the root", [] { return test::xmlStateBlock ("<QuorvelVerb><?xml version='1.0'?>x</QuorvelVerb>"); } },
    HostileBlock { "100,000 attributes", [] {
        std::string text = "<QuorvelVerb";
        for (int i = 0; i < 100000; ++i)
            text += " a" + std::to_string (i) + "=\"\"";
        return test::xmlStateBlock (text + "/>");
    } },
    HostileBlock { "64 MiB of elements", [] { return test::xmlStateBlock ("<QuorvelVerb>" + repeated ("<PARAM id=\"mix\"/>", 4u << 20) + "</QuorvelVerb>"); } }));

// A scale that is no number counts as none: it loads as 1 and saves as a number.
TEST (HostileState, AScaleThatIsNoNumberSavesAsOne)
{
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance();
    ASSERT_NE (instance, nullptr);

    for (const auto* scale : { "nan", "inf", "-1e400" })
    {
        ASSERT_TRUE (instance->loadState (test::xmlStateBlock (std::string ("<QuorvelVerb uiScale=\"") + scale + "\"/>"))) << scale;
        std::vector<uint8_t> saved;
        ASSERT_TRUE (instance->saveState (saved));
        const auto text = test::xmlStateText (saved);
        EXPECT_NE (text.find ("uiScale=\"1.0\""), std::string::npos) << scale << ": " << text;
    }
}

// An activation at a rate no delay line can be sized for fails, without hanging or throwing
// into the host, and a later activation at a real rate works.
class BadSampleRates : public ::testing::TestWithParam<double>
{
};

TEST_P (BadSampleRates, FailTheActivationAndLeaveThePluginUsable)
{
    const auto rate = GetParam();
    const auto outcome = test::runInChild ([rate] {
        test::LoadedPlugin plugin;
        auto instance = plugin.makeInstance();
        if (instance == nullptr)
            return 10;
        if (instance->activate (rate, 512) || instance->isActive())
            return 11;
        if (! instance->activate (48000.0, 512))
            return 12;
        const auto out = host::renderThrough (*instance, test::noise (48000.0, 4800), 512).output;
        return test::allFinite (out) && test::energy (out, 0, 0.0, 0.1) > 0.0 ? 0 : 13;
    }, kDeadline);
    EXPECT_TRUE (outcome.succeeded()) << "rate " << rate << ": " << test::describe (outcome);
}

INSTANTIATE_TEST_SUITE_P (Rates, BadSampleRates, ::testing::Values (
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), DBL_MAX, 1e30, 1e19, 1e-300));

namespace
{
using HostileValues = test::ClapInstanceTest;

const auto predelayId = test::clapIdOf ("predelay");
} // namespace

// A host value that is no number is ignored: the parameter keeps its value, and the reverb
// goes on giving numbers after the next real value.
TEST_F (HostileValues, NonFiniteHostValuesAreIgnored)
{
    ASSERT_TRUE (instance->activate (48000.0, 512));
    const auto before = instance->paramValue (predelayId);

    for (const double value : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity() })
    {
        host::InputEventList in;
        in.addParamValue (0, predelayId, value);
        instance->process (512, &in);
        EXPECT_EQ (instance->paramValue (predelayId), before) << value;
    }

    host::InputEventList again;
    again.addParamValue (0, predelayId, 0.5);
    instance->process (512, &again);
    EXPECT_DOUBLE_EQ (instance->paramValue (predelayId).value_or (-1.0), 0.5);

    const auto out = host::renderThrough (*instance, test::noise (48000.0, 48000), 512).output;
    EXPECT_TRUE (test::allFinite (out));
}

// A text that reads as NaN counts as no number (the default, as for any text without one);
// infinities are limited to the range like any number beyond it.
TEST_F (HostileValues, TextsThatAreNoNumberGiveTheDefault)
{
    struct Row
    {
        const char* id;
        const char* text;
        double normalised;
    };
    const Row rows[] = {
        { "predelay", "nan", 0.320445 },
        { "predelay", "-NaN ms", 0.320445 },
        { "mix", "nan%", 0.35 },
        { "damping", "nan", 0.728756 },
        { "predelay", "inf", 1.0 },
        { "predelay", "-inf", 0.0 },
        { "damping", "infinity k", 1.0 },
        { "mod_shape", "-Infinity", 0.0 },
    };
    for (const auto& row : rows)
    {
        const auto value = instance->textToValue (test::clapIdOf (row.id), row.text);
        ASSERT_TRUE (value.has_value()) << row.id << " " << row.text;
        EXPECT_NEAR (*value, row.normalised, 1e-6) << row.id << " " << row.text;
    }
}

namespace
{
host::AudioData renderNoiseWith (const std::function<void (host::AudioData&)>& change, bool wetOnly)
{
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance();
    if (instance == nullptr)
        return {};
    if (wetOnly)
        test::flushValue (*instance, test::clapIdOf ("mix"), 1.0);
    if (! instance->activate (48000.0, 512))
        return {};

    auto input = test::noise (48000.0, 48000);
    change (input);
    return host::renderThrough (*instance, input, 512).output;
}
} // namespace

// A NaN or infinite input sample counts as silence, for the reverb and the dry path: the
// output is exactly that of the same input with zeros there.
TEST (HostileInput, NonFiniteSamplesCountAsSilence)
{
    const auto at = [] (host::AudioData& audio, float value) {
        audio.channels[0][1000] = value;
        audio.channels[1][1000] = value;
        audio.channels[0][7000] = value;
        audio.channels[1][20000] = -value;
    };

    for (const float value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        const auto hostile = renderNoiseWith ([&] (host::AudioData& audio) { at (audio, value); }, false);
        const auto silent = renderNoiseWith ([&] (host::AudioData& audio) { at (audio, 0.0f); }, false);
        ASSERT_EQ (hostile.channels.size(), 2u);
        EXPECT_TRUE (test::allFinite (hostile)) << value;
        EXPECT_EQ (hostile.channels, silent.channels) << value;
    }
}

// Finite input whose sum overflows (both sides at the largest float) makes the reverb's state
// infinite: it starts again from silence, no output sample is anything but a number, and the
// reverb still rings afterwards.
TEST (HostileInput, AnOverflowingInputDoesNotSilenceTheReverb)
{
    const auto out = renderNoiseWith ([] (host::AudioData& audio) {
        for (size_t i = 1000; i < 1100; ++i)
            audio.channels[0][i] = audio.channels[1][i] = FLT_MAX;
    }, true);

    ASSERT_EQ (out.channels.size(), 2u);
    EXPECT_TRUE (test::allFinite (out));
    EXPECT_GT (test::energy (out, 0, 0.9, 1.0), 0.0);
    EXPECT_GT (test::energy (out, 1, 0.9, 1.0), 0.0);
}
