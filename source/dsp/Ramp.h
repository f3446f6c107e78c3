#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel
{
// True when two ramp targets are close enough that a new ramp would be pointless:
// within the smallest normal float absolutely, or within one float epsilon relatively.
// Non-finite values only count as equal when they are identical.
inline bool rampTargetsMatch (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const float difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

enum class RampKind
{
    linear,
    multiplicative
};

// A per-sample ramp towards a target, in equal additive steps (linear) or equal factors
// (multiplicative). It behaves like juce::SmoothedValue, except that a new target that is
// approximately the present one is ignored instead of compared for exact equality.
template <RampKind kind>
class Ramp
{
public:
    explicit Ramp (float initial = kind == RampKind::linear ? 0.0f : 1.0f) noexcept
        : current (initial), target (initial)
    {
    }

    // Jumps straight to the value; any ramp in progress ends.
    void setCurrentAndTargetValue (float value) noexcept
    {
        current = target = value;
        countdown = 0;
    }

    // Sets the length of future ramps and jumps to the present target.
    void reset (int numSteps) noexcept
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue (target);
    }

    void setTargetValue (float value) noexcept
    {
        // The same target as before, the usual case, needs no closer look.
        if (value == target || rampTargetsMatch (value, target))
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (value);
            return;
        }

        // A ramp in progress restarts from where it stands, over the full length.
        target = value;
        countdown = stepsToTarget;

        if constexpr (kind == RampKind::linear)
            step = (target - current) / static_cast<float> (countdown);
        else
            step = std::exp ((std::log (std::abs (target)) - std::log (std::abs (current))) / static_cast<float> (countdown));
    }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return target;

        --countdown;

        if (countdown > 0)
        {
            if constexpr (kind == RampKind::linear)
                current += step;
            else
                current *= step;
        }
        else
        {
            current = target; // land exactly, whatever rounding the steps collected
        }

        return current;
    }

    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }
    bool isSmoothing() const noexcept { return countdown > 0; }
    int getStepsToTarget() const noexcept { return stepsToTarget; }
    int getCountdown() const noexcept { return countdown; }

private:
    float current;
    float target;
    int countdown = 0;
    float step = 0.0f;
    int stepsToTarget = 0;
};

using LinearRamp = Ramp<RampKind::linear>;
using MultiplicativeRamp = Ramp<RampKind::multiplicative>;
} // namespace quorvel
