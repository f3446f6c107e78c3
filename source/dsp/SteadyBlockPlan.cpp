/*
 * Derives and caches what a block at rest needs. fit compares the incoming ramp values and
 * modulation fade bit for bit with the ones last used, and only on a change stores them and calls
 * build. build turns them into filter coefficients, read positions for the diffusers, predelay and
 * tank lines, and output taps that point into the engine's lines. It also records the shortest
 * reads, which tankFits and predelayFits use to choose the lane width, and the stretch length that
 * keeps every tap readable.
 */
#include "dsp/SteadyBlockPlan.h"

#include "dsp/PlateFormulas.h"
#include "dsp/ReverbBlocks.h"
#include "dsp/ReverbStages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <math.h>

namespace quorvel
{
bool processorRunsEightLanes() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    // Also checks that the operating system saves the wide registers.
    return __builtin_cpu_supports ("avx");
#else
    return false;
#endif
}

[[gnu::hot]] void SteadyBlockPlan::fit (const PlateEngine& plate, const std::array<float, 12>& rampValues, float modulationFade) noexcept
{
    // Bits, not values: -0 stays apart from 0, so the plan is exactly what the formulas give.
    if (built && std::memcmp (value.data(), rampValues.data(), sizeof (value)) == 0 && sameBits (modOn, modulationFade))
        return;

    // Stored before build, which reads its inputs from value and modOn.
    value = rampValues;
    modOn = modulationFade;
    build (plate);
    built = true;
}

void SteadyBlockPlan::build (const PlateEngine& plate) noexcept
{
    const float sr = plate.sampleRate;
    const TankHalf& a = plate.tankA;
    const TankHalf& b = plate.tankB;

    diffuserPositions = diffuserReadPositions (plate);
    predelayPosition = plate.predelayLine.split (predelaySamples (value[predelayIndex], sr));
    const float size = clampedSize (value[sizeIndex]);
    const float lengthScale = plate.scale * size;

    highCut = lowPassCoefficient (value[highCutIndex], sr);
    lowCut = lowPassCoefficient (value[lowCutIndex], sr);
    decayGain = tankDecayGain (size, value[decayIndex]);
    damping = lowPassCoefficient (value[dampingIndex], sr);
    phaseIncrement = value[modRateIndex] / sr;

    shape = shapeStrength (value[modShapeIndex]);
    shaped = shape >= 0.001f;
    normaliser = shaped ? tanhf (shape) : 1.0f;

    // With modOn at 0 the excursion is 0, so tankFits only asks that the modulated delays exceed
    // lanes + 4 samples.
    excursion = value[modDepthIndex] * modOn * 24.0f * lengthScale;
    modAllpassDelayA = lengthScale * kTankLengthsA[0];
    modAllpassDelayB = lengthScale * kTankLengthsB[0];
    fixedTankPositions = { b.delay2.split (lengthScale * kTankLengthsB[3]), a.delay2.split (lengthScale * kTankLengthsA[3]),
                           a.delay1.split (lengthScale * kTankLengthsA[1]), b.delay1.split (lengthScale * kTankLengthsB[1]) };
    allpassPositionA = a.allpass.split (lengthScale * kTankLengthsA[2]);
    allpassPositionB = b.allpass.split (lengthScale * kTankLengthsB[2]);

    // The shortest reads bound how many samples can run side by side without a lane reading an
    // earlier lane's write.
    shortestModulatedDelay = std::min (modAllpassDelayA, modAllpassDelayB);
    shortestFixedRead = std::min (allpassPositionA.whole, allpassPositionB.whole);
    for (const auto& position : diffuserPositions)
        shortestFixedRead = std::min (shortestFixedRead, position.whole);
    for (const auto& position : fixedTankPositions)
        shortestFixedRead = std::min (shortestFixedRead, position.whole);

    // A tap read late must not find its samples overwritten by the later writes of the stretch.
    stretch = kLongestStretch;
    for (size_t tap = 0; tap < kTaps; ++tap)
    {
        const auto& row = kOutputTaps[tap % kOutputTaps.size()];
        // Taps below the row count are the right side, the rest the left; both use row tap % size.
        const bool right = tap < kOutputTaps.size();
        const DelayLine& line = plate.tankLine (right ? row.rightLine : row.leftLine);
        const DelayLine::Split position = line.split (lengthScale * (right ? row.rightDelay : row.leftDelay));
        // One more than the whole delay, because reads are counted from the write index before the
        // sample's own write.
        taps[tap] = { line.buffer.data(), line.mask, &line.writeIndex, position.whole + 1, position.fraction, row.sign };

        // Example: a 1024-sample line read 1000 back leaves room 22, so stretches shrink to 22
        // samples.
        const auto room = static_cast<int> (line.size() - position.whole) - 2;
        stretch = std::min (stretch, room);
    }
    // At least 1, so the block loop still advances when a tap reaches nearly the whole line.
    stretch = std::max (1, stretch);

    duckRange = duckingRange (value[duckIndex]);
}
} // namespace quorvel
