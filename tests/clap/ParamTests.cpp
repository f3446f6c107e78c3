/*
 * Checks the parameter list the plug-in reports through the host: count, order, ids, names,
 * ranges, flags and defaults, all against a table. It then checks conversions between normalised
 * values and display text. These include clipping to the host's buffer, refusing unknown ids, and
 * every shown text reading back to itself.
 */
#include "ClapTestSupport.h"

#include <cmath>
#include <cstring>

using namespace quorvel;

namespace
{
// One expected parameter: its id string, display name, default as a 0–1 value, whether CLAP marks
// it stepped, and the text of that default.
struct ParamCase
{
    const char* id;
    const char* name;
    double normalisedDefault;
    bool stepped;
    const char* defaultText;
};

// Layout order, names, normalised defaults and the texts of the defaults.
const ParamCase kParams[] = {
    { "mix", "Mix", 0.35, false, "35%" },
    { "predelay", "Predelay", 0.320445, false, "20.0 ms" },
    { "decay", "Decay", 0.553650, false, "3.00 s" },
    { "size", "Size", 0.333333, false, "1.00" },
    { "damping", "Damping", 0.728756, false, "6.0 kHz" },
    { "mod_depth", "Mod Depth", 0.5, false, "50%" },
    { "mod_rate", "Mod Rate", 0.513154, false, "0.80 Hz" },
    { "low_cut", "Low Cut", 0.515663, false, "80.0 Hz" },
    { "high_cut", "High Cut", 0.805534, false, "9.0 kHz" },
    { "width", "Width", 0.5, false, "100%" },
    { "duck", "Ducking", 0.0, false, "0%" },
    { "bypass", "Bypass", 0.0, true, "Off" },
    { "mod_shape", "Wave", 0.0, false, "Sine" },
    { "mod_on", "Modulation", 1.0, true, "On" },
};

class ClapParams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = plugin.makeInstance();
        ASSERT_NE (instance, nullptr);
        // The list is fetched once per test, from an instance that was never activated.
        params = instance->params();
    }

    test::LoadedPlugin plugin;
    std::unique_ptr<host::PluginInstance> instance;
    std::vector<host::ParamInfo> params;
};
} // namespace

TEST_F (ClapParams, FourteenInLayoutOrderWithHashedIdsRangesFlagsAndDefaults)
{
    // The table has fourteen rows, so exactly fourteen parameters must appear, in this order.
    ASSERT_EQ (params.size(), std::size (kParams));

    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& expected = kParams[i];
        const auto& p = params[i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (p.id, test::clapIdOf (expected.id));
        EXPECT_EQ (p.name, expected.name);
        EXPECT_EQ (p.minValue, 0.0);
        EXPECT_EQ (p.maxValue, 1.0);
        EXPECT_NEAR (p.defaultValue, expected.normalisedDefault, 1e-6);
        EXPECT_NE (p.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        EXPECT_EQ ((p.flags & CLAP_PARAM_IS_STEPPED) != 0, expected.stepped);
        // No parameter may carry the CLAP bypass, read-only or hidden flag, Bypass included.
        EXPECT_EQ (p.flags & (CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_HIDDEN), 0u);

        const auto value = instance->paramValue (p.id);
        ASSERT_TRUE (value.has_value());
        EXPECT_NEAR (*value, expected.normalisedDefault, 1e-6);
    }

    clap_param_info_t info {};
    const auto* ext = instance->extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    // Index 14 is one past the last parameter and must be refused.
    EXPECT_FALSE (ext->get_info (instance->plugin(), 14, &info));
}

TEST_F (ClapParams, DefaultTextsThroughValueToText)
{
    // Each default must print as the table's text, for example mix at 0.35 as 35%.
    for (const auto& expected : kParams)
        EXPECT_EQ (instance->valueToText (test::clapIdOf (expected.id), expected.normalisedDefault).value_or ("<none>"),
                   expected.defaultText) << expected.id;
}

TEST_F (ClapParams, TextRoundTripsThroughTheHost)
{
    struct Case
    {
        const char* id;
        const char* typed;
        const char* shown;
    };

    // Typed text may omit or change units: 50 reads as 50%, while 8k and 8000 both read as 8.0 kHz
    // and 999.9 stays in Hz. Unreadable text for Low Cut gives the value whose text is its
    // default, 80.0 Hz, and Wave reads a bare 0.5 as a fraction.
    const Case cases[] = {
        { "mix", "50%", "50%" },         { "mix", "50", "50%" },        { "predelay", "120 ms", "120.0 ms" },
        { "decay", "2.5s", "2.50 s" },    { "damping", "8k", "8.0 kHz" }, { "damping", "8000", "8.0 kHz" },
        { "damping", "999.9", "999.9 Hz" }, { "low_cut", "abc", "80.0 Hz" }, { "width", "150", "150%" },
        { "mod_shape", "0.5", "50%" },     { "mod_shape", "50%", "50%" }, { "bypass", "yes", "On" },
        { "mod_on", "off", "Off" },        { "size", "1.5", "1.50" },     { "mod_rate", "2 Hz", "2.00 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " <- " + c.typed);
        const auto id = test::clapIdOf (c.id);
        const auto value = instance->textToValue (id, c.typed);
        ASSERT_TRUE (value.has_value());
        EXPECT_GE (*value, 0.0);
        EXPECT_LE (*value, 1.0);
        // The check compares display text, not values, so rounding in the parsed value is allowed.
        EXPECT_EQ (instance->valueToText (id, *value).value_or ("<none>"), c.shown);
    }
}

TEST_F (ClapParams, ValueTextIsCutToTheHostsBuffer)
{
    const auto id = test::clapIdOf ("predelay");
    // A buffer of 5 has room for four characters plus the terminator, so 20.0 ms becomes 20.0; a
    // buffer of 1 yields an empty string.
    EXPECT_EQ (instance->valueToText (id, kParams[1].normalisedDefault, 5).value_or ("<none>"), "20.0");
    EXPECT_EQ (instance->valueToText (id, kParams[1].normalisedDefault, 1).value_or ("<none>"), "");
}

TEST_F (ClapParams, UnknownIdsAreRefused)
{
    const clap_id unknown = test::clapIdOf ("not_a_param");
    // All three lookups must report absence rather than a value.
    EXPECT_FALSE (instance->paramValue (unknown).has_value());
    EXPECT_FALSE (instance->valueToText (unknown, 0.5).has_value());
    EXPECT_FALSE (instance->textToValue (unknown, "1").has_value());
}

// Wave shows "Sine", "Square" or a percentage; a host or a user typing what it shows gets that
// value back. A bare number is a fraction.
TEST_F (ClapParams, WaveReadsTheTextsItShows)
{
    struct Case
    {
        const char* typed;
        double value;
    };
    // Words match regardless of case and surrounding spaces. Percentages and fractions above the
    // range clamp to 1.0, and empty or unknown words give 0.0, the Sine end.
    const Case cases[] = {
        { "Sine", 0.0 },  { "sine", 0.0 },   { " SINE ", 0.0 }, { "Square", 1.0 }, { "square", 1.0 },
        { "SQUARE", 1.0 }, { "50%", 0.5 },    { "1%", 0.01 },    { "99 %", 0.99 },  { "150%", 1.0 },
        { "0.5", 0.5 },   { "0.25", 0.25 },  { "2", 1.0 },      { "", 0.0 },       { "triangle", 0.0 },
    };

    const auto wave = test::clapIdOf ("mod_shape");
    for (const auto& c : cases)
        EXPECT_NEAR (instance->textToValue (wave, c.typed).value_or (-1.0), c.value, 1e-6) << '"' << c.typed << '"';
}

// What a host shows and reads back must agree: for every parameter, a value's text read back
// shows the same text again. The values a conformance suite samples (i / 99), a finer sweep, and
// Wave's edges between its words and its percentages.
TEST_F (ClapParams, EveryValueTextReadsBackAsTheSameText)
{
    std::vector<double> values;
    // The sweep uses 100 evenly spaced values including both ends, then 1001 in steps of 0.001,
    // then six edges: 1107 per parameter.
    for (int i = 0; i < 100; ++i)
        values.push_back (i / 99.0);
    for (int i = 0; i <= 1000; ++i)
        values.push_back (i / 1000.0);
    for (const double edge : { 0.005, 0.0050001, 0.0051, 0.9949, 0.99499, 0.995 })
        values.push_back (edge);

    for (const auto& p : params)
    {
        int mismatches = 0;
        for (const double value : values)
        {
            const auto text = instance->valueToText (p.id, value).value_or ("<none>");
            // Only the text must survive the round trip; the read-back value may differ from the
            // starting value.
            const auto readBack = instance->textToValue (p.id, text);
            ASSERT_TRUE (readBack.has_value()) << p.name;
            const auto again = instance->valueToText (p.id, *readBack).value_or ("<none>");
            // Every mismatch is counted, but only the first three per parameter are printed.
            if (again != text && ++mismatches <= 3)
                ADD_FAILURE() << p.name << " at " << value << ": '" << text << "' -> " << *readBack << " -> '" << again << "'";
        }
        EXPECT_EQ (mismatches, 0) << p.name;
    }
}
