/*
 * Runs a seeded 25-unit soak of random automation and checks the output stays finite, nonzero and
 * below +24 dBFS.
 */
#include "../tools/soak/SoakRun.h"

#include <gtest/gtest.h>

namespace quorvel
{
namespace
{
TEST (ReverbSoak, RandomAutomationStaysFiniteAndBelowPlus24Dbfs)
{
    const auto result = soak::runSoak (25.0, 77);
    EXPECT_TRUE (result.finite);
    EXPECT_LT (result.peakDb(), 24.0f);
    EXPECT_GT (result.peak, 0.0f);
}
} // namespace
} // namespace quorvel
