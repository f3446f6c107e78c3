/*
 * Tests the processor's saved state: the exact bytes a fresh processor writes, round trips, and
 * which notifications a load sends to the host. It also tests how setStateInformation reads
 * hand-built blocks. An XML block is four magic bytes, a little-endian 32-bit length, the text and
 * a zero byte. A JSON block is a little-endian 64-bit length followed by the text. Snapshots
 * gather parameters, theme, UI scale and preset so that results compare as whole values.
 * Malformed, hostile, oversized and deeply nested texts must be refused, and most tests tell this
 * through the theme, which only an accepted block sets to 1.
 */
#include "StateTestEvents.h"

#include "processor/ParameterIds.h"
#include "processor/QuorvelVerbProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
using quorvel::QuorvelVerbProcessor;
using quorvel::testing::HostEventLog;
using Kind = HostEventLog::Kind;
using Bytes = std::vector<char>;

// The saved text is compared with this byte for byte, so any change in attribute order, number
// formatting or parameter order shows as a failure.
constexpr const char* kFreshText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
    "<QuorvelVerb theme=\"tessalind\" uiScale=\"1.0\" preset=\"0\">"
    "<PARAM id=\"bypass\" value=\"0.0\"/>"
    "<PARAM id=\"damping\" value=\"5999.99951171875\"/>"
    "<PARAM id=\"decay\" value=\"3.000000238418579\"/>"
    "<PARAM id=\"duck\" value=\"0.0\"/>"
    "<PARAM id=\"high_cut\" value=\"9000.0\"/>"
    "<PARAM id=\"low_cut\" value=\"79.99998474121094\"/>"
    "<PARAM id=\"mix\" value=\"0.3499999940395355\"/>"
    "<PARAM id=\"mod_depth\" value=\"0.5\"/>"
    "<PARAM id=\"mod_on\" value=\"1.0\"/>"
    "<PARAM id=\"mod_rate\" value=\"0.800000011920929\"/>"
    "<PARAM id=\"mod_shape\" value=\"0.0\"/>"
    "<PARAM id=\"predelay\" value=\"20.0\"/>"
    "<PARAM id=\"size\" value=\"1.0\"/>"
    "<PARAM id=\"width\" value=\"1.0\"/>"
    "</QuorvelVerb>";

// Everything a load can change, compared as one value; the map keys parameters by id so order does
// not matter, and operator== compares the floats exactly.
struct Snapshot
{
    std::map<std::string, float> parameters;
    int theme;
    float uiScale;
    int preset;

    bool operator== (const Snapshot& o) const
    {
        return parameters == o.parameters && theme == o.theme && uiScale == o.uiScale && preset == o.preset;
    }
};

Snapshot snapshotOf (QuorvelVerbProcessor& processor)
{
    // Parameters are read as raw values, which are in plain units, so expected values can be
    // written as 3.0 or 12.0 rather than normalised.
    Snapshot s { {}, processor.theme.load(), processor.uiScale.load(), processor.currentPreset.load() };
    for (const auto* id : quorvel::ids::all)
        s.parameters[id] = processor.apvts.getRawParameterValue (id)->load();
    return s;
}

float valueOf (QuorvelVerbProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Copies the state into a vector so that blocks compare with == and can be edited byte by byte.
Bytes saved (QuorvelVerbProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* begin = static_cast<const char*> (block.getData());
    return Bytes (begin, begin + block.getSize());
}

void load (QuorvelVerbProcessor& processor, const Bytes& block)
{
    processor.setStateInformation (block.data(), static_cast<int> (block.size()));
}

void appendLittleEndian (Bytes& out, std::uint64_t value, int bytes)
{
    // Writes the low `bytes` bytes, least significant first: 0x1234 with bytes 4 gives 34 12 00
    // 00.
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<char> ((value >> (8 * i)) & 0xff));
}

// An XML state block; the length field is the text's length unless given.
Bytes xmlBlock (const std::string& text, std::optional<std::int32_t> lengthField = {})
{
    // A block is therefore text size + 9 bytes: four magic bytes, four length bytes, the text and
    // a final zero.
    Bytes out { 'V', 'C', '2', '!' };
    // A negative length field keeps its two's-complement bits, so -5 is written as FB FF FF FF.
    appendLittleEndian (out, static_cast<std::uint32_t> (lengthField.value_or (static_cast<std::int32_t> (text.size()))), 4);
    out.insert (out.end(), text.begin(), text.end());
    out.push_back (0);
    return out;
}

// A JSON state block whose length prefix is the text's length plus `lengthDelta`.
Bytes jsonBlock (const std::string& text, int lengthDelta = 0)
{
    Bytes out;
    // lengthDelta lets the prefix disagree with the text: +1 claims a byte past the block's end,
    // and -2 stops before the closing braces.
    appendLittleEndian (out, static_cast<std::uint64_t> (static_cast<std::int64_t> (text.size()) + lengthDelta), 8);
    out.insert (out.end(), text.begin(), text.end());
    return out;
}

std::string withParams (const std::string& rootAttributes, const std::vector<std::string>& ids, const char* root = "QuorvelVerb")
{
    // Gives decay 12, bypass 1 and every other parameter 0.5, so an accepted block shows as decay
    // 12.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + std::string (root) + rootAttributes + ">";
    for (const auto& id : ids)
        text += "<PARAM id=\"" + id + "\" value=\"" + (id == "decay" ? "12.0" : id == "bypass" ? "1.0" : "0.5") + "\"/>";
    return text + "</" + root + ">";
}

std::vector<std::string> allIdsBut (const std::string& missing)
{
    std::vector<std::string> ids;
    // The same fourteen ids as kFreshText; passing "" as missing keeps all of them.
    for (const auto* id : { "bypass", "damping", "decay", "duck", "high_cut", "low_cut", "mix", "mod_depth",
                            "mod_on", "mod_rate", "mod_shape", "predelay", "size", "width" })
        if (id != missing)
            ids.push_back (id);
    return ids;
}

// A processor whose every setting differs from a fresh one, so that both "unchanged" and
// "back to default" show.
void makeNonDefault (QuorvelVerbProcessor& processor)
{
    // Preset 5, bypass on, theme 1 and scale 1.5 each differ from what kFreshText records for a
    // fresh processor.
    processor.setCurrentProgram (5);
    processor.apvts.getParameter (quorvel::ids::bypass)->setValueNotifyingHost (1.0f);
    processor.theme.store (1);
    processor.uiScale.store (1.5f);
}

TEST (SavedState, FreshProcessorSavesExactBlock)
{
    QuorvelVerbProcessor processor;
    const auto block = saved (processor);
    const std::string text (kFreshText);

    // 8 header bytes, the text, and the trailing zero.
    ASSERT_EQ (block.size(), 8 + text.size() + 1);
    EXPECT_EQ (std::string (block.data(), 4), "VC2!");
    std::uint32_t length = 0;
    std::memcpy (&length, block.data() + 4, 4);
    // The length counts only the text, not the 8 header bytes or the final zero, hence size - 9.
    EXPECT_EQ (length, block.size() - 9);
    EXPECT_EQ (std::string (block.data() + 8, text.size()), text);
    EXPECT_EQ (block.back(), 0);

    // The settings live on the saved copy only.
    EXPECT_EQ (processor.apvts.state.getNumProperties(), 0);
}

TEST (SavedState, SaveThenLoadRestoresEverythingAndReportsOnlyChanges)
{
    QuorvelVerbProcessor source;
    makeNonDefault (source);
    const auto block = saved (source);

    QuorvelVerbProcessor fresh;
    const auto freshValues = snapshotOf (fresh);
    // The log is attached before the load so that it sees every notification the load sends.
    HostEventLog freshLog (fresh);
    load (fresh, block);
    EXPECT_EQ (snapshotOf (fresh), snapshotOf (source));

    int changed = 0;
    for (const auto& [id, value] : snapshotOf (source).parameters)
        changed += value != freshValues.parameters.at (id) ? 1 : 0;
    // Each parameter whose value changed is reported once as a value change, with no gesture
    // around it and no processorChanged.
    EXPECT_EQ (freshLog.count (Kind::value), changed);
    EXPECT_EQ (freshLog.count (Kind::gestureBegin) + freshLog.count (Kind::gestureEnd), 0);
    EXPECT_EQ (freshLog.count (Kind::processorChanged), 0);

    // Loading the same state again, or a fresh state into a fresh processor, reports nothing.
    HostEventLog sourceLog (source);
    // Reloading the source's own state changes no value, so nothing at all is sent.
    load (source, block);
    EXPECT_TRUE (sourceLog.events.empty());

    QuorvelVerbProcessor a, b;
    HostEventLog bLog (b);
    load (b, saved (a));
    EXPECT_TRUE (bLog.events.empty());
    // A fresh state that is loaded and saved again gives identical bytes.
    EXPECT_EQ (saved (b), saved (a));
}

TEST (SavedState, MissingParameterGoesToDefaultAndIsAppendedLast)
{
    QuorvelVerbProcessor processor;
    processor.setCurrentProgram (1); // decay 8
    HostEventLog log (processor);

    // Every parameter but decay is present, so decay drops from preset 1's 8 to its default of 3,
    // and that change must reach the host.
    load (processor, xmlBlock (withParams ("", allIdsBut ("decay"))));

    EXPECT_FLOAT_EQ (valueOf (processor, quorvel::ids::decay), 3.0f);
    // The index that value events for decay carry.
    const auto decayIndex = 2;
    bool decaySent = false;
    for (const auto& e : log.events)
        decaySent |= e.kind == Kind::value && e.index == decayIndex;
    EXPECT_TRUE (decaySent);

    // Reading from byte 8 as a C string stops at the block's trailing zero.
    const auto text = std::string (saved (processor).data() + 8);
    // The missing child is saved after the last one read, width, rather than in its usual
    // alphabetical place.
    EXPECT_NE (text.find ("<PARAM id=\"width\" value=\"0.5\"/><PARAM id=\"decay\" value=\""),
               std::string::npos)
        << text;

    // When the default was already held, nothing is sent and the child carries no value.
    QuorvelVerbProcessor fresh;
    HostEventLog freshLog (fresh);
    // This processor already held 3, so no decay event may appear, and its decay child is saved
    // without a value attribute.
    load (fresh, xmlBlock (withParams ("", allIdsBut ("decay"))));
    for (const auto& e : freshLog.events)
        EXPECT_NE (e.index, decayIndex);
    const auto freshText = std::string (saved (fresh).data() + 8);
    EXPECT_NE (freshText.find ("<PARAM id=\"decay\"/></QuorvelVerb>"), std::string::npos) << freshText;
}

TEST (SavedState, XmlRootAttributes)
{
    struct Row
    {
        const char* attributes;
        int theme;
        float uiScale;
        int preset;
    };
    // Each processor starts non-default, so an absent attribute shows as a reset to theme 0, scale
    // 1.0 and preset 0. A preset past the last is clamped (12 gives 7), 3.9 truncates to 3, and
    // negatives or non-numbers give 0. Only the exact lower-case "dusk" sets theme 1. A
    // non-numeric scale reads as 0, while NaN, infinities and values beyond a float give 1.
    const Row rows[] = {
        { "", 0, 1.0f, 0 },
        { " preset=\"12\"", 0, 1.0f, 7 },
        { " preset=\"-3\"", 0, 1.0f, 0 },
        { " preset=\"3.9\"", 0, 1.0f, 3 },
        { " preset=\"x\"", 0, 1.0f, 0 },
        { " preset=\"-2147483648\"", 0, 1.0f, 0 },
        { " theme=\"Dusk\"", 0, 1.0f, 0 },
        { " theme=\"dusk\"", 1, 1.0f, 0 },
        { " uiScale=\"abc\"", 0, 0.0f, 0 },
        { " uiScale=\"9.25\"", 0, 9.25f, 0 },
        { " uiScale=\"-2\"", 0, -2.0f, 0 },
        // Exponents beyond an int still read as infinite or zero; a scale that is no finite
        // number counts as none.
        { " uiScale=\"2e3000000000\"", 0, 1.0f, 0 },
        { " uiScale=\"2e-3000000000\"", 0, 0.0f, 0 },
        { " uiScale=\"nan\"", 0, 1.0f, 0 },
        { " uiScale=\"-inf\"", 0, 1.0f, 0 },
        { " uiScale=\"1e39\"", 0, 1.0f, 0 },
        { " uiScale=\"3e38\"", 0, 3e38f, 0 },
    };
    for (const auto& row : rows)
    {
        QuorvelVerbProcessor processor;
        makeNonDefault (processor);
        // Every parameter is present, so only the root attributes vary from row to row.
        load (processor, xmlBlock (withParams (row.attributes, allIdsBut (""))));
        EXPECT_EQ (processor.theme.load(), row.theme) << row.attributes;
        EXPECT_EQ (processor.uiScale.load(), row.uiScale) << row.attributes;
        EXPECT_EQ (processor.currentPreset.load(), row.preset) << row.attributes;
    }
}

// "value" texts the framework cannot read as they stand: an exponent that overflows an int
// when read naively still reads as infinite or zero (its leading zeros count for nothing),
// and NaN counts as no value. Repeated children are all read, the last one winning.
TEST (SavedState, XmlValuesTheFrameworkCannotReadAsTheyStand)
{
    // The ends of decay's range are the expected results for infinite or out-of-range texts.
    const auto range = QuorvelVerbProcessor().apvts.getParameterRange (quorvel::ids::decay);
    const struct
    {
        const char* children;
        float decay;
    } rows[] = {
        { R"(<PARAM id="decay" value=" -1e3000000000"/>)", range.start },
        { R"(<PARAM id="decay" value="1.5E+00000000000000000002"/>)", range.end },
        { R"(<PARAM id="decay" value="7e-3000000000"/>)", range.start },
        { R"(<PARAM id="decay" value="12"/><PARAM id="decay" value="7e-3000000000"/>)", range.start },
        { R"(<PARAM id="decay" value="12"/><PARAM id="decay" value="nan"/>)", 3.0f },
    };
    for (const auto& row : rows)
    {
        QuorvelVerbProcessor processor;
        load (processor, xmlBlock (std::string ("<QuorvelVerb>") + row.children + "</QuorvelVerb>"));
        EXPECT_FLOAT_EQ (valueOf (processor, quorvel::ids::decay), row.decay) << row.children;

        QuorvelVerbProcessor reloaded;
        // A save and reload must reproduce the clamped value, not the original text.
        load (reloaded, saved (processor));
        EXPECT_FLOAT_EQ (valueOf (reloaded, quorvel::ids::decay), row.decay) << row.children;
    }
}

// On a skewed range the framework's rounding can move a value a step at every load; what a
// load sets must still save and load back exactly, close to the text.
TEST (SavedState, LoadedValuesSaveAndLoadBackExactly)
{
    for (const auto* value : { "0.3499999940395355", "0.2000001", "1.2345678", "29.99999" })
    {
        QuorvelVerbProcessor processor;
        load (processor, xmlBlock (std::string ("<QuorvelVerb><PARAM id=\"decay\" value=\"") + value + "\"/></QuorvelVerb>"));
        const auto loaded = valueOf (processor, quorvel::ids::decay);
        // The loaded value must stay within 1e-5 of the text, and after a save and reload it must
        // match exactly.
        EXPECT_NEAR (loaded, std::stof (value), 1.0e-5f) << value;

        QuorvelVerbProcessor reloaded;
        load (reloaded, saved (processor));
        EXPECT_EQ (valueOf (reloaded, quorvel::ids::decay), loaded) << value;
    }
}

// Whether reader A takes a block, told by the theme that only the block can set.
TEST (SavedState, XmlBlockFraming)
{
    const auto text = withParams (" theme=\"dusk\"", allIdsBut (""));
    auto wrongMagic = xmlBlock (text);
    // Changes the last magic byte.
    wrongMagic[3] = '?';
    auto zeroInText = xmlBlock (text);
    // Byte 8 is the first byte of the text, so a zero there leaves the text empty.
    zeroInText[8] = 0;
    auto cutShort = xmlBlock (text);
    // Removing 10 bytes drops the final zero and nine characters, leaving "</Quo" dangling at the
    // end.
    cutShort.resize (cutShort.size() - 10); // drops the closing tag

    struct Row
    {
        const char* what;
        Bytes block;
        bool taken;
    };
    // The root tag matches in any letter case. A length field past the block is still read to the
    // block's end, a zero or negative one is refused, and one 5 bytes short cuts the closing tag,
    // yet the text is taken.
    const Row rows[] = {
        { "as written", xmlBlock (text), true },
        { "root tag in other letter case", xmlBlock (withParams (" theme=\"dusk\"", allIdsBut (""), "QUORVELverb")), true },
        { "length field beyond the block", xmlBlock (text, 1 << 20), true },
        { "length field 0", xmlBlock (text, 0), false },
        { "negative length field", xmlBlock (text, -5), false },
        // The framework's parser closes elements left open at the end of the text.
        { "length field cuts the text", xmlBlock (text, static_cast<std::int32_t> (text.size()) - 5), true },
        { "wrong magic", wrongMagic, false },
        { "zero byte at the text's start", zeroInText, false },
        { "text cut short", cutShort, true },
        { "not XML", xmlBlock ("QuorvelVerb theme=\"dusk\""), false },
        { "other root tag", xmlBlock (withParams (" theme=\"dusk\"", allIdsBut (""), "Quorvel")), false },
        // The framework's parser would loop forever on an instruction followed by text.
        { "instruction inside the root", xmlBlock (std::string ("<QuorvelVerb theme=\"dusk\"><?pi?>x</QuorvelVerb>")), false },
        { "second declaration", xmlBlock (text + "<?xml version=\"1.0\"?>"), false },
        // The framework's parser would read past the end of an unclosed reference.
        { "unclosed character reference at the end", xmlBlock (text.substr (0, text.size() - 14) + "&#x4"), false },
        { "closed character reference", xmlBlock (text.substr (0, text.size() - 14) + "&#x4A;</QuorvelVerb>"), true },
    };
    for (const auto& row : rows)
    {
        QuorvelVerbProcessor processor;
        load (processor, row.block);
        // An accepted block sets theme 1 and decay 12 from withParams; a refused one leaves the
        // fresh theme of 0.
        EXPECT_EQ (processor.theme.load(), row.taken ? 1 : 0) << row.what;
        if (row.taken)
            EXPECT_FLOAT_EQ (valueOf (processor, quorvel::ids::decay), 12.0f) << row.what;
    }
}

TEST (SavedState, JsonImport)
{
    struct Row
    {
        const char* what;
        std::string json;
        int lengthDelta;
        std::map<std::string, float> changed; // every other parameter keeps its value
        std::optional<int> theme;
        std::optional<float> uiScale;
    };
    // editor-state is JSON encoded inside a string, and scale_factor is read from within it.
    const std::string scaleField = R"("editor-state": "{\"scale_factor\": 1.25, \"other\": 3}")";
    // From bypass's f32, 0.5 gives on and 0.4 gives off, and f32 wins over bool. Values are
    // clamped to range (decay 100 gives 30), and members without a usable value are skipped. Theme
    // must be a JSON-encoded string, and only "Dusk" matches. The prefix may neither run past the
    // block nor stop inside the object, and the object must start at the first byte. Integers of
    // 19 digits make the whole text unreadable, while 18 digits are fine.
    const Row rows[] = {
        { "only mix", R"({"params": {"mix": {"f32": 0.5}}})", 0, { { "mix", 0.5f } }, {}, {} },
        { "params as array", R"({"params": [1], "fields": {"theme": "\"Dusk\"", )" + scaleField + "}}", 0, {}, {}, {} },
        { "params missing", R"({"fields": {"theme": "\"Dusk\"", )" + scaleField + "}}", 0, {}, {}, {} },
        { "bypass bool true", R"({"params": {"bypass": {"bool": true}}})", 0, { { "bypass", 1.0f } }, {}, {} },
        { "bypass f32 0.5", R"({"params": {"bypass": {"f32": 0.5}}})", 0, { { "bypass", 1.0f } }, {}, {} },
        { "bypass f32 0.4", R"({"params": {"bypass": {"f32": 0.4}}})", 0, { { "bypass", 0.0f } }, {}, {} },
        { "f32 wins over bool", R"({"params": {"bypass": {"bool": true, "f32": 0}}})", 0, { { "bypass", 0.0f } }, {}, {} },
        { "decay above range", R"({"params": {"decay": {"f32": 100}}})", 0, { { "decay", 30.0f } }, {}, {} },
        { "unusable members skipped", R"({"params": {"nope": {"f32": 1}, "mix": 3, "size": {"x": 1}, "width": {"f32": 2}}})", 0,
          { { "width", 2.0f } }, {}, {} },
        { "theme JSON string Dusk", R"({"params": {}, "fields": {"theme": "\"Dusk\""}})", 0, {}, 1, {} },
        { "theme bare word", R"({"params": {}, "fields": {"theme": "Dusk"}})", 0, {}, {}, {} },
        { "theme JSON string dusk", R"({"params": {}, "fields": {"theme": "\"dusk\""}})", 0, {}, 0, {} },
        { "editor scale", R"({"params": {}, "fields": {)" + scaleField + "}}", 0, {}, {}, 1.25f },
        // A scale that is no finite number counts as none: the scale stays.
        { "editor scale nan", R"({"params": {}, "fields": {"editor-state": "{\"scale_factor\": \"nan\"}"}})", 0, {}, {}, {} },
        { "editor scale beyond a float", R"({"params": {}, "fields": {"editor-state": "{\"scale_factor\": 1e39}"}})", 0, {}, {}, {} },
        { "prefix one byte too long", R"({"params": {"mix": {"f32": 0.5}}})", 1, {}, {}, {} },
        { "prefix stops after the object", R"({"params": {"mix": {"f32": 0.5}}}trailing)", -8, { { "mix", 0.5f } }, {}, {} },
        { "prefix stops inside the object", R"({"params": {"mix": {"f32": 0.5}}})", -2, {}, {}, {} },
        { "space before the object", R"( {"params": {"mix": {"f32": 0.5}}})", 0, {}, {}, {} },
        // Numbers the framework's JSON parser would overflow on make the text unreadable.
        { "integer of 19 digits", R"({"params": {"mix": {"f32": 0.5}}, "x": 1234567890123456789})", 0, {}, {}, {} },
        { "negative integer of 19 digits", R"({"params": {"mix": {"f32": 0.5}}, "x": [- 9999999999999999999]})", 0, {}, {}, {} },
        { "19 digits before a fraction", R"({"params": {"mix": {"f32": 0.5}}, "x": 9999999999999999999.5})", 0, {}, {}, {} },
        { "exponent of 10 digits", R"({"params": {"mix": {"f32": 5e-3000000000}}})", 0, {}, {}, {} },
        { "minus before a non-digit", R"({"params": {"mix": {"f32": -x}}})", 0, {}, {}, {} },
        { "integer of 18 digits", R"({"params": {"mix": {"f32": 0.5}}, "x": -999999999999999999})", 0, { { "mix", 0.5f } }, {}, {} },
        { "long digit runs in strings and fractions", R"({"params": {"mix": {"f32": 0.50000000000000000000001e-0000000000}}, "x": "99999999999999999999"})", 0,
          { { "mix", 0.5f } }, {}, {} },
        { "long integer after the root object", R"({"params": {"mix": {"f32": 0.5}}} 99999999999999999999)", 0, { { "mix", 0.5f } }, {}, {} },
        { "exponent of 10 digits in a text", R"({"params": {"mix": {"f32": "2e3000000000"}}})", 0, { { "mix", 1.0f } }, {}, {} },
    };

    for (const auto& row : rows)
    {
        QuorvelVerbProcessor processor;
        makeNonDefault (processor);
        // Theme starts at 0, so a row that sets 1 shows, while a row that sets 0 shows only
        // through the expected value.
        processor.theme.store (0);
        auto expected = snapshotOf (processor);
        // The expectation is the starting snapshot with only the row's changes applied, so any
        // other change fails the row.
        for (const auto& [id, value] : row.changed)
            expected.parameters[id] = value;
        if (row.theme)
            expected.theme = *row.theme;
        if (row.uiScale)
            expected.uiScale = *row.uiScale;

        HostEventLog log (processor);
        load (processor, jsonBlock (row.json, row.lengthDelta));
        const auto actual = snapshotOf (processor);

        for (const auto& [id, value] : expected.parameters)
            EXPECT_FLOAT_EQ (actual.parameters.at (id), value) << row.what << ": " << id;
        EXPECT_EQ (actual.theme, expected.theme) << row.what;
        EXPECT_EQ (actual.uiScale, expected.uiScale) << row.what;
        EXPECT_EQ (actual.preset, expected.preset) << row.what;
        // A JSON import begins no gesture and sends no processorChanged.
        EXPECT_EQ (log.count (Kind::gestureBegin), 0) << row.what;
        EXPECT_EQ (log.count (Kind::processorChanged), 0) << row.what;
    }
}

TEST (SavedState, TooShortOrNullBlocksChangeNothing)
{
    // An XML header claiming one byte of text while holding none.
    const Bytes headerOnly { 'V', 'C', '2', '!', 1, 0, 0, 0 };
    // A JSON prefix claiming two bytes with no text after it.
    const Bytes jsonHeaderOnly { 2, 0, 0, 0, 0, 0, 0, 0 };
    // A JSON prefix of 1 with the single byte '{', a text of the claimed length that cannot be
    // read.
    const Bytes nine { 1, 0, 0, 0, 0, 0, 0, 0, '{' };

    for (const auto* block : { &headerOnly, &jsonHeaderOnly, &nine })
    {
        QuorvelVerbProcessor processor;
        makeNonDefault (processor);
        const auto before = snapshotOf (processor);
        const auto savedBefore = saved (processor);
        HostEventLog log (processor);

        load (processor, *block);
        // A zero size, a null pointer with a positive size and a negative size must all be ignored
        // as well.
        processor.setStateInformation (block->data(), 0);
        processor.setStateInformation (nullptr, 4096);
        processor.setStateInformation (nullptr, -1);

        EXPECT_EQ (snapshotOf (processor), before);
        // Comparing the saved bytes too catches changes the snapshot does not hold.
        EXPECT_EQ (saved (processor), savedBefore);
        EXPECT_TRUE (log.events.empty());
    }
}

// Texts the framework's XML parser mishandles (a DOCTYPE it ends at the first '>', an
// instruction it loops on, a reference whose name runs across tags, quotes outside values)
// are refused, however the nesting behind them is hidden; what a saved state holds still loads.
TEST (SavedState, HostileXmlTextsAreRefused)
{
    const auto state = withParams (" theme=\"dusk\"", allIdsBut (""));
    // The state without its XML declaration, for texts that put something else first.
    const auto body = state.substr (state.find ("?>") + 2);
    // Repeats a tag 1000 times to build long runs of nesting or elements.
    const auto deep = [] (const char* open) {
        std::string text;
        for (int i = 0; i < 1000; ++i)
            text += open;
        return text;
    };
    struct Row
    {
        const char* what;
        std::string text;
        bool taken;
    };
    // Nesting is allowed to 511 open elements inside the root and refused at 512; self-closed
    // elements do not count toward it. 1000 self-closed elements are taken, but 5000 are too many.
    // Standard and numeric references are read, so "&#x64;usk" still sets theme 1.
    const Row rows[] = {
        { "DOCTYPE with a quote", "<!DOCTYPE a '>" + body, false },
        { "DOCTYPE with a bracket", "<!DOCTYPE a [" + body, false },
        { "DOCTYPE before the state", "<!DOCTYPExml version=\"" + state.substr (15), false },
        { "DOCTYPE alone", "<!DOCTYPE QuorvelVerb>" + body, false },
        { "instruction inside the root", "<QuorvelVerb theme=\"dusk\"><?xml version='1.0'?>x</QuorvelVerb>", false },
        { "instruction inside a tag", "<QuorvelVerb <?pi?> theme=\"dusk\"></QuorvelVerb>", false },
        { "comment", "<QuorvelVerb theme=\"dusk\"><!-- ' --></QuorvelVerb>", false },
        { "CDATA", "<QuorvelVerb theme=\"dusk\"><![CDATA[x]]></QuorvelVerb>", false },
        { "quote outside a value hiding tags", "<QuorvelVerb theme=\"dusk\"><a '>" + deep ("<a>") + "'", false },
        { "'<' inside a value", "<QuorvelVerb theme=\"dusk\" a=\"<\"/>", false },
        { "reference across tags", "<QuorvelVerb theme=\"dusk\" a=\"&x\">" + deep ("</a>") + ";\">", false },
        { "reference naming elements", "<QuorvelVerb theme=\"dusk\">&<a>;</QuorvelVerb>", false },
        { "reference without ';'", "<QuorvelVerb theme=\"dusk\">& x</QuorvelVerb>", false },
        { "nesting just too deep", "<QuorvelVerb theme=\"dusk\">" + deep ("<a>").substr (0, 3 * 512), false },
        { "nesting at the limit", "<QuorvelVerb theme=\"dusk\">" + deep ("<a>").substr (0, 3 * 511) + deep ("</a>").substr (0, 4 * 511) + "</QuorvelVerb>", true },
        { "self-closed elements do not nest", "<QuorvelVerb theme=\"dusk\">" + deep ("<a/>") + "</QuorvelVerb>", true },
        { "too many elements", "<QuorvelVerb theme=\"dusk\">" + deep ("<a/>") + deep ("<a/>") + deep ("<a/>") + deep ("<a/>") + deep ("<a/>"), false },
        { "references in values and text", "<QuorvelVerb theme=\"&#x64;usk\" a=\"&amp;&lt;&gt;&quot;&apos;&#65;\">&amp;</QuorvelVerb>", true },
        { "no declaration, leading space", "  " + body, true },
        { "as saved", state, true },
    };
    for (const auto& row : rows)
    {
        QuorvelVerbProcessor processor;
        const auto block = xmlBlock (row.text);
        // restoreState reports whether the block was taken, which the test checks alongside the
        // theme.
        EXPECT_EQ (processor.restoreState (block.data(), static_cast<int> (block.size())), row.taken) << row.what;
        EXPECT_EQ (processor.theme.load(), row.taken ? 1 : 0) << row.what;
    }
}

// Many attributes are refused or read at once, never checked pair by pair; a block far larger
// than any state is refused unread.
TEST (SavedState, OversizedTextsAreRefused)
{
    const auto attributes = [] (int count) {
        std::string text = "<QuorvelVerb theme=\"dusk\"";
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"\"";
        return text + "/>";
    };
    struct Row
    {
        const char* what;
        Bytes block;
        bool taken;
    };
    // 4000 distinct attributes are read, but 100000 or a repeated name are refused. Padding of
    // exactly 1 MiB is refused, while padding 1000 bytes shorter is taken; 5000 JSON members are
    // refused.
    const Row rows[] = {
        { "4000 distinct attributes", xmlBlock (attributes (4000)), true },
        { "repeated attribute", xmlBlock ("<QuorvelVerb theme=\"dusk\" theme=\"dusk\"/>"), false },
        { "100000 attributes", xmlBlock (attributes (100000)), false },
        { "state padded beyond 1 MiB", xmlBlock (withParams (" theme=\"dusk\" pad=\"" + std::string (1 << 20, 'x') + "\"", allIdsBut (""))), false },
        { "state padded to just under 1 MiB", xmlBlock (withParams (" theme=\"dusk\" pad=\"" + std::string ((1 << 20) - 1000, 'x') + "\"", allIdsBut (""))), true },
        { "JSON with too many members", jsonBlock (R"({"params": {}, "fields": {"theme": "\"Dusk\""}, "x": {)" + [] {
              std::string members;
              // Members m0 to m4999, each with the value 0, separated by commas.
              for (int i = 0; i < 5000; ++i)
                  members += (i > 0 ? ",\"m" : "\"m") + std::to_string (i) + "\": 0";
              return members;
          }() + "}}"), false },
    };
    for (const auto& row : rows)
    {
        QuorvelVerbProcessor processor;
        EXPECT_EQ (processor.restoreState (row.block.data(), static_cast<int> (row.block.size())), row.taken) << row.what;
        EXPECT_EQ (processor.theme.load(), row.taken ? 1 : 0) << row.what;
    }
}

// A hostile text nested deeper than any state is refused instead of exhausting the stack.
TEST (SavedState, DeeplyNestedTextsAreRefused)
{
    std::string xml = "<QuorvelVerb theme=\"dusk\">";
    // 100000 unclosed elements, far beyond the nesting limit.
    for (int i = 0; i < 100000; ++i)
        xml += "<a>";
    QuorvelVerbProcessor processor;
    load (processor, xmlBlock (xml));
    // The theme stays 0, so the XML text was refused.
    EXPECT_EQ (processor.theme.load(), 0);

    std::string json = R"({"params": {}, "fields": {"theme": "\"Dusk\""}, "x": )";
    // 100000 open arrays inside a document that would otherwise set the theme to Dusk; the same
    // processor must still hold theme 0 afterwards.
    json += std::string (100000, '[');
    load (processor, jsonBlock (json));
    EXPECT_EQ (processor.theme.load(), 0);
}
} // namespace
