#pragma once

#include "dsp/DelayLine.h"
#include "dsp/LaneReads.h"
#include "dsp/Lanes.h"

#include <array>
#include <cmath>

namespace quorvel
{
// One half of the figure-eight tank: a modulated allpass, a delay, the damping low-pass
// with the decay gain, a second allpass and the output delay that the other half and the
// output taps read.
struct TankHalf
{
    // Reference samples of extra room in the modulated allpass for the largest excursion.
    static constexpr float kModulationRoom = 24.0f;

    DelayLine modAllpass;
    DelayLine delay1;
    float dampingState = 0.0f;
    DelayLine allpass;
    DelayLine delay2;

    // Lengths in reference samples (modAllpass, delay1, allpass, delay2), scaled by lengthFactor.
    TankHalf (const std::array<float, 4>& referenceLengths, float lengthFactor)
    {
        modAllpass.allocate (linesFor ((referenceLengths[0] + kModulationRoom) * lengthFactor));
        delay1.allocate (linesFor (referenceLengths[1] * lengthFactor));
        allpass.allocate (linesFor (referenceLengths[2] * lengthFactor));
        delay2.allocate (linesFor (referenceLengths[3] * lengthFactor));
    }

    void clear() noexcept
    {
        modAllpass.clear();
        delay1.clear();
        allpass.clear();
        delay2.clear();
        dampingState = 0.0f;
    }

    // One sample through the half; its output goes into delay2.
    [[gnu::always_inline]] void process (float input, float modAllpassDelay, float delay1Delay, float allpassDelay,
                                         float excursion, float decayGain, float dampingCoefficient) noexcept
    {
        processReadSamples (input, modAllpass.read (modAllpassDelay + excursion), delay1.read (delay1Delay),
                            allpass.read (allpassDelay), decayGain, dampingCoefficient);
    }

    // The same step with the three line reads already made (each line is read before it is
    // written, so the reads may come first): d0 from modAllpass, d1 from delay1, d2 from allpass.
    // The three steps below also run for several samples side by side (see Lanes.h).
    [[gnu::always_inline]] void processReadSamples (float input, float d0, float d1, float d2,
                                                    float decayGain, float dampingCoefficient) noexcept
    {
        feedDelays<OneLane> (input, d0);
        feedOutput<OneLane> (damp (d1, decayGain, dampingCoefficient), d2);
    }

    // The modulated allpass, which adds the delayed sample on the way in and subtracts it on
    // the way out, into the delay.
    template <typename Lanes>
    [[gnu::always_inline]] void feedDelays (typename Lanes::Vector input, typename Lanes::Vector d0) noexcept
    {
        write<Lanes> (delay1, allpassThrough<Lanes> (modAllpass, input, d0, 0.7f));
    }

    // The damping low-pass with the decay gain, one sample: its state runs from sample to sample.
    [[gnu::always_inline]] float damp (float delayed, float decayGain, float dampingCoefficient) noexcept
    {
        dampingState = (dampingState - delayed) * dampingCoefficient + delayed;
        return dampingState * decayGain;
    }

    // The second allpass, the other way round, into the output delay.
    template <typename Lanes>
    [[gnu::always_inline]] void feedOutput (typename Lanes::Vector damped, typename Lanes::Vector d2) noexcept
    {
        write<Lanes> (delay2, allpassThrough<Lanes> (allpass, damped, d2, -0.5f));
    }

private:
    static size_t linesFor (float scaledLength)
    {
        return static_cast<size_t> (std::ceil (scaledLength)) + 16;
    }
};
} // namespace quorvel
