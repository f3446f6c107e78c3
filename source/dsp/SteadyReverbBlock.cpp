#include "dsp/ReverbBlocks.h"

#include "dsp/BitKeyedCache.h"
#include "dsp/SteadyBlockPlan.h"
#include "dsp/SteadyStretch.h"

#include <algorithm>
#include <cmath>

namespace quorvel
{
namespace
{
// Kept apart from the block's own code: where the eight-lane path runs, this one is not
// executed, and the per-block code stays on fewer pages.
[[gnu::noinline]] void runStretchInFourLanes (SteadyStretch& part) noexcept
{
#if defined(__SSE2__)
    runStretch<FourLanes> (part);
#else
    runStretch<OneLane> (part);
#endif
}
} // namespace

// A block in which no ramp moves: every parameter value, and so every delay except the
// modulated ones and every coefficient except the oscillator's, holds for the whole block
// (the plan). The block runs in stretches; see SteadyStretch.
[[gnu::hot]] void processSteadyBlock (PlateEngine& plate, SteadyBlockPlan& plan, const BypassGlide& bypass, float& bypassFade,
                                      float* channelLeft, float* channelRight, int numSamples, BlockPeaks& peaks) noexcept
{
    // A bypass fade that sits on its target stays there (its step adds exactly 0), and with it
    // the dry and wet gains.
    const bool bypassSettled = sameBits (bypassFade, bypass.target) && std::isfinite (bypass.coefficient);
    if (bypassSettled)
        plan.gains.update (mixAngle (bypassFade, plan.value[mixIndex]));

    const bool duckingIdle = plan.duckRange == 0.0f && sameBits (plate.reductionDb, 0.0f) && std::isfinite (plate.reductionRelease);

    for (int start = 0; start < numSamples; start += plan.stretch)
    {
        SteadyStretch part { plate, plan, bypass, bypassFade, bypassSettled, duckingIdle, channelLeft + start, channelRight + start,
                             std::min (plan.stretch, numSamples - start), peaks };
#if defined(__x86_64__) || defined(__i386__)
        if (plan.eightLanes)
        {
            runStretchInEightLanes (part);
            continue;
        }
#endif
        runStretchInFourLanes (part);
    }
}
} // namespace quorvel
