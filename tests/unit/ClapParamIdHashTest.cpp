/*
 * Checks paramIdHash, a 32-bit hash that multiplies by 31 and adds each byte read as unsigned,
 * against hand-worked values, against a 64-bit reference on a long id, and for collisions among
 * all ids in ids::all.
 */
#include "clap/ParamIdHash.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using quorvel::clap::paramIdHash;

// Reference: the same recurrence in 64 bits, reduced at the end.
uint32_t wideHash (const std::string& id)
{
    // h stays below 2^32 after each mask, so 31 * h + c never overflows 64 bits and the mask gives
    // exact 32-bit wraparound.
    uint64_t h = 0;
    for (unsigned char c : id)
        h = (31u * h + c) & 0xffffffffu;
    return static_cast<uint32_t> (h);
}

struct HashCase
{
    const char* id;
    uint32_t expected;
};

TEST (ClapParamIdHash, MatchesKnownValues)
{
    const HashCase cases[] = {
        { "", 0u },
        { "a", 97u },
        { "mix", 108124u },          // (109 * 31 + 105) * 31 + 120
        { "\xC3\xA9", 31u * 0xC3u + 0xA9u }, // bytes above 0x7f count as unsigned
    };

    for (const auto& c : cases)
        EXPECT_EQ (paramIdHash (c.id), c.expected) << '"' << c.id << '"';
}

TEST (ClapParamIdHash, WrapsAtThirtyTwoBits)
{
    const std::string longId = "a_parameter_id_long_enough_to_overflow_many_times";
    EXPECT_EQ (paramIdHash (longId), wideHash (longId));
}

TEST (ClapParamIdHash, EveryParameterGetsItsOwnId)
{
    std::set<uint32_t> seen;
    // insert's second member is false for a hash already seen, which names the colliding id.
    for (const auto* id : quorvel::ids::all)
        EXPECT_TRUE (seen.insert (paramIdHash (id)).second) << id;
}
} // namespace
