#pragma once

#include "dsp/Ramp.h"

#include <atomic>
#include <cmath>

namespace quorvel
{
// Ramps one parameter's raw value per sample. Both ramp kinds are kept; only the one
// selected by useLinear receives targets and steps.
struct ParamSmoother
{
    const std::atomic<float>* source = nullptr;
    LinearRamp linear { 0.0f };
    MultiplicativeRamp multiplicative { 1.0f };
    bool useLinear = true;
    float rampSeconds = 0.05f;

    void bind (const std::atomic<float>* rawValue, bool linearRamp, float seconds) noexcept
    {
        source = rawValue;
        useLinear = linearRamp;
        rampSeconds = seconds;
    }

    // Sets the ramp length for the sample rate and jumps to the parameter's present value.
    void reset (double sampleRate) noexcept
    {
        const float value = source->load (std::memory_order_seq_cst);
        const int steps = static_cast<int> (std::floor (static_cast<double> (rampSeconds) * sampleRate));
        linear.reset (steps);
        linear.setCurrentAndTargetValue (value);
        multiplicative.reset (steps);
        multiplicative.setCurrentAndTargetValue (value);
    }

    // Once per block: the parameter's present value becomes the new target.
    void updateTarget() noexcept
    {
        const float value = source->load (std::memory_order_relaxed);
        if (useLinear)
            linear.setTargetValue (value);
        else
            multiplicative.setTargetValue (value);
    }

    // At the start of a block: true when the ramp is at rest and the parameter still holds its
    // target, so that a new target would change nothing and every step of the block would
    // return the target, which goes to atRestValue. One comparison for a parameter left alone.
    [[gnu::always_inline]] bool restsOnTarget (float& atRestValue) const noexcept
    {
        const float target = useLinear ? linear.getTargetValue() : multiplicative.getTargetValue();
        atRestValue = target;
        return ! isSmoothing() && source->load (std::memory_order_relaxed) == target;
    }

    bool isSmoothing() const noexcept
    {
        return useLinear ? linear.isSmoothing() : multiplicative.isSmoothing();
    }

    // Once per sample.
    float getNextValue() noexcept
    {
        return useLinear ? linear.getNextValue() : multiplicative.getNextValue();
    }
};
} // namespace quorvel
