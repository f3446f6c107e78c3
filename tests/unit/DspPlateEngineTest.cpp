/*
 * Tests the plate engine's delay lines and formulas: the buffer sizes it allocates at 44.1, 48 and
 * 96 kHz, integer and fractional reads of a DelayLine with their clamps and clear, where a
 * predelay impulse lands, the tank decay gain and the low-pass limit near Nyquist. It also checks
 * that grouped reads (readFour, and readInTime, readAlong and write over OneLane or FourLanes)
 * give exactly the bits of single-sample reads and writes. The single DelayLine::read is the
 * reference everywhere, so the grouped path must read and write in the same order as one sample at
 * a time.
 */
#include "dsp/DelayLine.h"
#include "dsp/LaneReads.h"
#include "dsp/PlateEngine.h"
#include "dsp/PlateFormulas.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace quorvel
{
namespace
{
// One row of expected sizes per sample rate: predelay, the four diffusers, then each tank half in
// the order lengthsOf gives.
struct LineLengths
{
    float sampleRate;
    size_t predelay;
    std::array<size_t, 4> diffusers, tankA, tankB;
};

// Modulated allpass, first delay, allpass, second delay: the column order of tankA and tankB.
std::array<size_t, 4> lengthsOf (const TankHalf& half)
{
    return { half.modAllpass.size(), half.delay1.size(), half.allpass.size(), half.delay2.size() };
}

TEST (DspPlateEngine, LineLengthsAtCommonRates)
{
    // Every size is a power of two; from 44.1 to 48 kHz only tankB's allpass grows (8192 to
    // 16384), and 96 kHz doubles the 48 kHz sizes except tankB's allpass, which goes to 32768.
    const LineLengths table[] {
        { 44100.0f, 32768, { 256, 256, 1024, 512 }, { 4096, 16384, 8192, 16384 }, { 4096, 16384, 8192, 16384 } },
        { 48000.0f, 32768, { 256, 256, 1024, 512 }, { 4096, 16384, 8192, 16384 }, { 4096, 16384, 16384, 16384 } },
        { 96000.0f, 65536, { 512, 512, 2048, 1024 }, { 8192, 32768, 16384, 32768 }, { 8192, 32768, 32768, 32768 } },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.sampleRate);
        const PlateEngine engine (row.sampleRate);
        EXPECT_EQ (engine.predelayLine.size(), row.predelay);
        const std::array<size_t, 4> diffusers { engine.diffusers[0].size(), engine.diffusers[1].size(),
                                                engine.diffusers[2].size(), engine.diffusers[3].size() };
        EXPECT_EQ (diffusers, row.diffusers);
        EXPECT_EQ (lengthsOf (engine.tankA), row.tankA);
        EXPECT_EQ (lengthsOf (engine.tankB), row.tankB);
        // The engine's scale is the rate over 29761 Hz, e.g. 48000 / 29761 ≈ 1.613.
        EXPECT_FLOAT_EQ (engine.scale, row.sampleRate / 29761.0f);
    }
}

// A line of 64 samples holding 1, 2, 3, ... with the newest sample last.
class DspDelayLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        line.allocate (60); // rounds up to 64
        // 200 writes wrap the 64-sample buffer three times, so the reads below cross the wrap
        // point.
        for (int i = 1; i <= 200; ++i)
            line.write (static_cast<float> (i));
    }

    // The sample written n writes ago.
    static float writtenAgo (int n) { return static_cast<float> (200 - n + 1); }

    DelayLine line;
};

TEST_F (DspDelayLine, IntegerDelaysReturnTheSampleWrittenThatManyWritesAgo)
{
    ASSERT_EQ (line.size(), 64u);
    // Delays 2 to 60 are the unclamped range: delay 2 gives 199, delay 60 gives 141.
    for (int n = 2; n <= 60; ++n)
        EXPECT_EQ (line.read (static_cast<float> (n)), writtenAgo (n)) << n;
}

TEST_F (DspDelayLine, FractionalDelaysInterpolateALinearSignalExactly)
{
    // The stored values rise by one per write, so linear interpolation is exact: delay 2.25 gives
    // 200 - 2.25 + 1 = 198.75.
    for (const float delay : { 2.25f, 7.5f, 30.75f, 59.5f })
        EXPECT_FLOAT_EQ (line.read (delay), 200.0f - delay + 1.0f) << delay;
}

TEST_F (DspDelayLine, DelaysAreClampedToTwoAndToLengthMinusFour)
{
    const float shortest = line.read (2.0f);
    for (const float delay : { -3.0f, 0.0f, 1.0f, 1.999f })
        EXPECT_EQ (line.read (delay), shortest) << delay;

    const float longest = line.read (60.0f);
    EXPECT_EQ (longest, writtenAgo (60));
    for (const float delay : { 60.001f, 61.0f, 64.0f, 1.0e9f })
        EXPECT_EQ (line.read (delay), longest) << delay;
}

TEST_F (DspDelayLine, ClearSilencesTheLineAndKeepsItsLength)
{
    line.clear();
    EXPECT_EQ (line.size(), 64u);
    // Clear also resets the write index to zero, not only the samples.
    EXPECT_EQ (line.writeIndex, 0u);
    for (float delay = 0.0f; delay < 64.0f; delay += 0.5f)
        EXPECT_EQ (line.read (delay), 0.0f);
}

// The predelay line as the signal path reads it: the given time in ms at 48 kHz.
int predelayPeakPosition (float milliseconds, float& peak)
{
    DelayLine line;
    // Room for half a second at 48 kHz plus 16, so the 480 samples of 10 ms sit well inside the
    // clamp.
    line.allocate (static_cast<size_t> (0.5f * 48000.0f) + 16);
    int position = -1;
    peak = 0.0f;
    for (int n = 0; n < 1000; ++n)
    {
        // Reading before writing means the impulse written at n = 0 is first seen at n equal to
        // the delay; 0 ms is clamped up to 2 samples, hence position 2.
        const float out = line.read (predelaySamples (milliseconds, 48000.0f));
        if (out > peak)
        {
            peak = out;
            position = n;
        }
        line.write (n == 0 ? 1.0f : 0.0f);
    }
    return position;
}

TEST (DspPredelay, ZeroDelaysByTwoSamplesAndTenMillisecondsBy480)
{
    float peak = 0.0f;
    EXPECT_EQ (predelayPeakPosition (0.0f, peak), 2);
    EXPECT_EQ (peak, 1.0f);

    EXPECT_EQ (predelayPeakPosition (10.0f, peak), 480);
    EXPECT_NEAR (peak, 1.0f, 1.0e-4f);
}

TEST (DspPlateFormulas, DecayGainAtSizeOneAndThreeSeconds)
{
    // 21589 / 29761 ≈ 0.7254, times 3 over 12 ≈ 0.1814, and 10 to the minus 0.1814 ≈ 0.6586, the
    // figure checked on the next line.
    EXPECT_NEAR (tankDecayGain (1.0f, 3.0f), std::pow (10.0, -3.0 * 21589.0 / 29761.0 / 12.0), 1.0e-6);
    EXPECT_NEAR (tankDecayGain (1.0f, 3.0f), 0.6586f, 1.0e-4f);
    // Longer decays and larger plates keep more per pass, always below 1.
    EXPECT_GT (tankDecayGain (1.0f, 10.0f), tankDecayGain (1.0f, 3.0f));
    EXPECT_LT (tankDecayGain (2.0f, 30.0f), 0.9995f);
}

TEST (DspPlateFormulas, FiltersStayBelowNyquist)
{
    // At 22.05 kHz anything above 0.49 of the rate acts as 10804.5 Hz.
    EXPECT_EQ (lowPassCoefficient (20000.0f, 22050.0f), lowPassCoefficient (10804.5f, 22050.0f));
    EXPECT_NE (lowPassCoefficient (10000.0f, 22050.0f), lowPassCoefficient (10804.5f, 22050.0f));
}
} // namespace
} // namespace quorvel

namespace quorvel
{
namespace
{
TEST (DspDelayReads, FourAtOnceGiveTheSameBitsAsSingleReads)
{
    // Small lines, so that many reads straddle the wrap-around; delays beyond both clamps.
    std::array<DelayLine, 4> lines;
    // A fixed seed makes any failing step repeat.
    juce::Random random (3);
    for (size_t k = 0; k < lines.size(); ++k)
        lines[k].allocate (32u << k);

    for (int step = 0; step < 5000; ++step)
    {
        for (auto& line : lines)
            line.write (random.nextFloat() * 2.0f - 1.0f);

        std::array<float, 4> delays;
        for (auto& delay : delays)
            delay = random.nextFloat() * 300.0f - 10.0f;

        // Compared with ASSERT_EQ, not a tolerance: the grouped read must match to the bit.
        const auto four = readFour (lines[0], lines[1], lines[2], lines[3], delays[0], delays[1], delays[2], delays[3]);
        for (size_t k = 0; k < 4; ++k)
            ASSERT_EQ (four[k], lines[k].read (delays[k])) << "step " << step << " lane " << k << " delay " << delays[k];
    }
}
} // namespace
} // namespace quorvel

namespace quorvel
{
namespace
{
// Reads and writes of consecutive samples side by side against the same line run one sample
// at a time: every lane must give the bits of its single read, and the lines must end equal.
// Short lines, so that groups straddle the wrap-around; delays from just past the group up to
// beyond the longest (which clamps).
template <typename Lanes>
void expectLanesMatchSingleSamples (size_t lineLength)
{
    SCOPED_TRACE (testing::Message() << Lanes::width << " lanes, line of " << lineLength);
    constexpr int width = Lanes::width;
    DelayLine single, grouped;
    single.allocate (lineLength);
    grouped.allocate (lineLength);
    juce::Random random (7);

    for (int group = 0; group < 2000; ++group)
    {
        // Delays start at width + 1 so every lane reads only samples written before the group,
        // which both lines hold at that point.
        const float fixedDelay = float (width + 1) + random.nextFloat() * float (lineLength);
        // One split is worked out from the single line and reused for every lane and for each
        // single read of this group.
        const DelayLine::Split position = single.split (fixedDelay);
        float delays[width], samples[width], inTime[width], along[width];
        for (int k = 0; k < width; ++k)
        {
            // Up to lineLength + 8 past width + 1, so some delays run beyond the line and clamp.
            delays[k] = float (width + 1) + random.nextFloat() * float (lineLength + 8);
            samples[k] = random.nextFloat() * 2.0f - 1.0f;
        }

        // Both grouped reads use the write index from before write advances it by the whole group.
        Lanes::store (inTime, readInTime<Lanes> (grouped, grouped.writeIndex, position));
        Lanes::store (along, readAlong<Lanes> (grouped, grouped.writeIndex, Lanes::load (delays)));
        write<Lanes> (grouped, Lanes::load (samples));

        for (int k = 0; k < width; ++k)
        {
            // Lane k is compared after k single writes, which checks that each lane is offset by
            // its position in the group.
            ASSERT_EQ (inTime[k], single.readSplit (position)) << "group " << group << " lane " << k;
            ASSERT_EQ (along[k], single.read (delays[k])) << "group " << group << " lane " << k << " delay " << delays[k];
            single.write (samples[k]);
        }
    }
    // After 2000 groups both lines have taken the same samples, so index and contents must be
    // identical.
    EXPECT_EQ (grouped.writeIndex, single.writeIndex);
    EXPECT_EQ (grouped.buffer, single.buffer);
}

TEST (DspDelayReads, SamplesSideBySideGiveTheBitsOfOneAtATime)
{
    // Lengths include ones that aren't powers of two, and short ones that many groups straddle.
    for (const size_t length : { 16u, 29u, 64u, 100u })
    {
        expectLanesMatchSingleSamples<OneLane> (length);
#if defined(__SSE2__)
        // FourLanes is built only where SSE2 is available; OneLane runs everywhere.
        expectLanesMatchSingleSamples<FourLanes> (length);
#endif
    }
}
} // namespace
} // namespace quorvel
