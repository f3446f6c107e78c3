#pragma once

#include "dsp/BitKeyedCache.h"
#include "dsp/DelayLine.h"
#include "dsp/PlateEngine.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace quorvel
{
// True when the steady path's eight-lane code (AVX) runs on this processor.
bool processorRunsEightLanes() noexcept;

// Everything a block at rest derives from the values that hold over it: coefficients, delays
// and read positions. Blocks at rest usually follow each other with the same values, so the
// plan is kept from block to block and rebuilt only when the bits of a value change.
struct SteadyBlockPlan
{
    // The output taps, 0 to 6 the right side's rows and 7 to 13 the left side's.
    static constexpr size_t kTaps = 2 * kOutputTaps.size();
    // Samples per stretch at most: the tank runs over a stretch first, then the output taps
    // are read for the whole stretch.
    static constexpr int kLongestStretch = 64;

    // Forgets the plan. It points into the engine's lines: needed whenever the engine is replaced.
    void invalidate() noexcept { built = false; }

    // Makes the plan fit the ramps' values and the modulation fade (value indices as in
    // SmootherIndex): only a comparison when they are the ones it was built from.
    void fit (const PlateEngine& plate, const std::array<float, 12>& rampValues, float modulationFade) noexcept;

    std::array<float, 12> value {};
    float modOn = 0.0f;

    std::array<DelayLine::Split, 4> diffuserPositions {};
    DelayLine::Split predelayPosition {};

    float highCut = 0.0f, lowCut = 0.0f, decayGain = 0.0f, damping = 0.0f;
    float phaseIncrement = 0.0f;

    // The wave shaping and its normaliser.
    float shape = 0.0f;
    bool shaped = false;
    float normaliser = 1.0f;

    float excursion = 0.0f;
    float modAllpassDelayA = 0.0f, modAllpassDelayB = 0.0f;
    // The cross-feeds (b.delay2, a.delay2), then the delays of the halves (a.delay1, b.delay1).
    std::array<DelayLine::Split, 4> fixedTankPositions {};
    DelayLine::Split allpassPositionA {}, allpassPositionB {};

    // One output tap: where its line's samples and write index are, how far back it reads
    // (whole samples + 1, from the write index before a sample's write) and with what sign.
    struct Tap
    {
        const float* samples = nullptr;
        std::size_t mask = 0;
        const std::size_t* writeIndex = nullptr;
        std::size_t back = 0;
        float fraction = 0.0f;
        float sign = 1.0f;
    };
    std::array<Tap, kTaps> taps {};

    // Whether the diffusers and the tank can take this many samples side by side: every read
    // must reach back past the samples of the group. The modulated reads swing by at most the
    // excursion (the shaped wave stays within +-1 as well). One sample at a time always fits:
    // its reads come before its writes, as in the sample-by-sample reverb.
    [[gnu::always_inline]] bool tankFits (int lanes) const noexcept
    {
        return lanes == 1
            || (shortestFixedRead >= static_cast<std::size_t> (lanes) + 1
                && std::abs (excursion) + static_cast<float> (lanes + 4) <= shortestModulatedDelay);
    }

    // The same for the predelay, which may read samples written just before.
    [[gnu::always_inline]] bool predelayFits (int lanes) const noexcept
    {
        return predelayPosition.whole >= static_cast<std::size_t> (lanes) + 1;
    }

    std::size_t shortestFixedRead = 0;
    float shortestModulatedDelay = 0.0f;
    // The longest run of samples after which the taps can still be read.
    int stretch = 1;

    float duckRange = 0.0f;

    // Eight samples side by side where they fit and the processor has the instructions for it
    // (else four, where they fit). Results are the same bits either way.
    bool eightLanes = processorRunsEightLanes();

    // The equal-power gains of the last angle: kept across blocks, since the plan's mix usually
    // meets the same settled bypass fade again.
    EqualPowerGains gains;

private:
    void build (const PlateEngine& plate) noexcept;

    bool built = false;
};
} // namespace quorvel
