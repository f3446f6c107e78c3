#include "ConsoleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace quorvel::testing;

// The support above works: an editor opens, ticks, renders and counts its repaints.
TEST (ConsoleFixture, OpensRendersAndCountsRepaints)
{
    EditorFixture fixture;
    auto& editor = fixture.openEditor();
    EXPECT_EQ (editor.getWidth(), 900);

    const auto image = fixture.snapshot (2.0f);
    EXPECT_EQ (image.getWidth(), 1800);

    auto& tailRepaints = RepaintCounter::attachTo (fixture.console().tail);
    fixture.tick();
    EXPECT_EQ (tailRepaints.take(), 0);
    fixture.setNormalised ("damping", 0.2f);
    fixture.tick();
    EXPECT_EQ (tailRepaints.take(), 1);
}
} // namespace
