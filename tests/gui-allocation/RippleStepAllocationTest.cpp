// The ripple display's ring step runs 60 times a second on the message thread and must not
// touch the heap. Every allocation of this thread is counted while a test asks for it.
#include "ConsoleTestSupport.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace quorvel::testing;

// The counting itself sees the allocations it must see.
TEST (AllocationCounting, SeesOperatorNewAndTheCAllocator)
{
    AllocationCount count;
    auto* object = new int (3);
    delete object;
    juce::Path path;
    path.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);
    void* block = std::malloc (16);
    std::free (block);
    EXPECT_GE (count.take(), 3);
}

// A whole life of the ring store: rings born with the wet level up to the densest count,
// aged, dropped, then faded out in silence and the final clearing step, with repaints.
TEST (RippleStepAllocation, RingStepAllocatesNothing)
{
    EditorFixture fixture;
    fixture.openEditor();
    fixture.setNormalised ("decay", 1.0f);
    fixture.setNormalised ("size", 0.0f);
    auto& ripples = fixture.console().ripples;

    long total = 0;
    int most = 0;
    for (int tick = 0; tick < 1200; ++tick)
    {
        const float wet = tick < 600 ? 0.7f : 0.0f;
        AllocationCount count;
        ripples.step (wet);
        total += count.take();
        most = std::max (most, ripples.getRingCount());
    }

    EXPECT_EQ (most, 16);
    EXPECT_EQ (ripples.getRingCount(), 0);
    EXPECT_EQ (total, 0);
}
} // namespace
