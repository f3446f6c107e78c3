/*
 * Tests the parameter smoother and the linear and multiplicative ramps under it: how many samples
 * a ramp lasts for a float time, equal steps or a constant factor that land exactly on the target,
 * a restart when a second target comes mid-ramp, the bound under which a new target is ignored,
 * and a ramp with no length. SmootherFixture stores a new raw value and then calls updateTarget,
 * which is how each test hands the smoother a parameter change before stepping it.
 */
#include "dsp/ParamSmoother.h"
#include "dsp/Ramp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace quorvel
{
namespace
{
struct SmootherFixture
{
    std::atomic<float> raw;
    ParamSmoother smoother;

    // Binds the smoother to raw with the ramp kind and time, then resets it at the sample rate, so
    // it starts at `start`.
    SmootherFixture (float start, bool linear, float seconds, double sampleRate) : raw (start)
    {
        smoother.bind (&raw, linear, seconds);
        smoother.reset (sampleRate);
    }

    void moveTo (float value)
    {
        raw = value;
        smoother.updateTarget();
    }

    // Steps until the value first equals the target; returns the number of steps taken.
    int stepsUntilTargetReached (float target, int limit = 100000)
    {
        for (int step = 1; step <= limit; ++step)
            if (smoother.getNextValue() == target)
                return step;
        // -1 when the target is never hit within the limit, which fails any step-count comparison.
        return -1;
    }
};

struct RampLengthCase
{
    float seconds;
    double sampleRate;
    int expectedSteps;
};

TEST (DspRamp, RampLengthsFollowTheExactFloatTimes)
{
    // Times are the floats the literals really hold: 0.030000001 × 48000 = 1440.00005 must still
    // give 1440 steps, and 0.080000006 × 44100 ≈ 3528.0003 gives 3528.
    const RampLengthCase cases[] {
        { 0.030000001f, 44100.0, 1323 }, { 0.030000001f, 48000.0, 1440 },
        { 0.080000006f, 44100.0, 3528 }, { 0.080000006f, 48000.0, 3840 },
        { 0.25f, 44100.0, 11025 },       { 0.25f, 48000.0, 12000 },
        { 0.05f, 44100.0, 2205 },        { 0.05f, 48000.0, 2400 },
    };

    for (const auto& c : cases)
    {
        for (const bool linear : { true, false })
        {
            SCOPED_TRACE (testing::Message() << c.seconds << " s at " << c.sampleRate << (linear ? " linear" : " multiplicative"));
            // A multiplicative ramp starts from 1, since a constant factor can't move away from 0.
            const float start = linear ? 0.0f : 1.0f;
            const float target = linear ? 1.0f : 10.0f;
            SmootherFixture f (start, linear, c.seconds, c.sampleRate);
            f.moveTo (target);
            EXPECT_EQ (f.stepsUntilTargetReached (target), c.expectedSteps);
            EXPECT_EQ (f.smoother.getNextValue(), target); // stays there
        }
    }
}

TEST (DspRamp, LinearRampTakesEqualStepsAndLandsExactly)
{
    SmootherFixture f (0.0f, true, 0.030000001f, 48000.0);
    f.moveTo (1.0f);

    float previous = 0.0f;
    for (int step = 1; step < 1440; ++step)
    {
        const float value = f.smoother.getNextValue();
        // Each of the first 1439 steps adds 1/1440 and stays below 1; the 1440th lands on exactly
        // 1.0.
        ASSERT_NEAR (value - previous, 1.0f / 1440.0f, 1.0e-6f) << "step " << step;
        ASSERT_LT (value, 1.0f);
        previous = value;
    }
    EXPECT_EQ (f.smoother.getNextValue(), 1.0f);
}

TEST (DspRamp, MultiplicativeRampMovesByAConstantFactorAndLandsExactly)
{
    SmootherFixture f (1.0f, false, 0.080000006f, 48000.0);
    f.moveTo (10.0f);

    // 10 to the 1/3840 ≈ 1.0006, so 3840 steps multiply 1 up to 10.
    const double factor = std::pow (10.0, 1.0 / 3840.0);
    float previous = 1.0f;
    for (int step = 1; step < 3840; ++step)
    {
        const float value = f.smoother.getNextValue();
        ASSERT_NEAR (value / previous, factor, 2.0e-6) << "step " << step;
        previous = value;
    }
    // The products don't reach 10 by rounding; the last step sets the target itself.
    EXPECT_NE (previous, 10.0f);
    EXPECT_EQ (f.smoother.getNextValue(), 10.0f);
}

TEST (DspRamp, ASecondTargetMidRampRestartsWithTheFullStepCount)
{
    for (const bool linear : { true, false })
    {
        SCOPED_TRACE (linear ? "linear" : "multiplicative");
        SmootherFixture f (1.0f, linear, 0.030000001f, 48000.0);
        f.moveTo (4.0f);

        float current = 0.0f;
        // 500 of the 1440 steps toward 4, leaving the value mid-ramp.
        for (int step = 0; step < 500; ++step)
            current = f.smoother.getNextValue();

        f.moveTo (2.0f);
        // The restart takes the full 1440 steps from the current value: one 1440th of the
        // distance, or of the log distance for the multiplicative ramp.
        const float first = f.smoother.getNextValue();
        if (linear)
            EXPECT_FLOAT_EQ (first, current + (2.0f - current) / 1440.0f);
        else
            EXPECT_FLOAT_EQ (first, current * std::exp ((std::log (2.0f) - std::log (current)) / 1440.0f));

        // The first of the 1440 steps is already taken, so 1439 remain.
        EXPECT_EQ (f.stepsUntilTargetReached (2.0f), 1440 - 1);
    }
}

TEST (DspRamp, ATargetWithinTheApproximateEqualityBoundStartsNoRamp)
{
    struct Case
    {
        float target;
        float newValue;
        bool startsRamp;
    };
    // One float step away from 1 or from 1000 is within the bound, two steps from 1 are not; near
    // 0 the bound lies between 1e-39 and 2e-38.
    const Case cases[] {
        { 1.0f, std::nextafter (1.0f, 2.0f), false },                        // one epsilon, relative
        { 1.0f, std::nextafter (std::nextafter (1.0f, 2.0f), 2.0f), true }, // two epsilons
        { 1000.0f, std::nextafter (1000.0f, 0.0f), false },
        { 0.0f, 1.0e-39f, false }, // below the smallest normal float
        { 0.0f, 2.0e-38f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.target << " -> " << c.newValue);
        LinearRamp ramp;
        // A ramp length of 100 steps; after 30 steps the countdown is 70.
        ramp.reset (100);
        ramp.setCurrentAndTargetValue (c.target);
        ramp.setTargetValue (c.newValue);
        EXPECT_EQ (ramp.isSmoothing(), c.startsRamp);
        EXPECT_EQ (ramp.getTargetValue(), c.startsRamp ? c.newValue : c.target);
    }

    // A ramp in progress carries on undisturbed.
    LinearRamp ramp;
    ramp.reset (100);
    ramp.setTargetValue (1.0f);
    for (int i = 0; i < 30; ++i)
        ramp.getNextValue();
    ramp.setTargetValue (std::nextafter (1.0f, 2.0f));
    EXPECT_EQ (ramp.getCountdown(), 70);
    EXPECT_EQ (ramp.getTargetValue(), 1.0f);
}

TEST (DspRamp, WithoutARampLengthANewTargetIsTakenAtOnce)
{
    // Without reset the ramp has no length, so the target is taken on the first step.
    MultiplicativeRamp ramp;
    ramp.setTargetValue (5.0f);
    EXPECT_FALSE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getNextValue(), 5.0f);
}
} // namespace
} // namespace quorvel
