#pragma once

#include "dsp/DelayLine.h"
#include "dsp/LaneReads.h"
#include "dsp/TankHalf.h"

#include <algorithm>
#include <array>

namespace quorvel
{
// Every length below is in samples at this rate and is scaled to the running rate.
inline constexpr float kReferenceRate = 29761.0f;

inline constexpr std::array<float, 4> kDiffuserLengths { 142.0f, 107.0f, 379.0f, 277.0f };
inline constexpr std::array<float, 4> kDiffuserGains { 0.75f, 0.75f, 0.625f, 0.625f };

// modAllpass, delay1, allpass, delay2 of each tank half.
inline constexpr std::array<float, 4> kTankLengthsA { 672.0f, 4453.0f, 1800.0f, 3720.0f };
inline constexpr std::array<float, 4> kTankLengthsB { 908.0f, 4217.0f, 2656.0f, 3163.0f };

// Both tank tables together: the length of one trip round the whole tank.
inline constexpr float kTankLoopLength = 21589.0f;

enum class TankLine
{
    aDelay1,
    aAllpass,
    aDelay2,
    bDelay1,
    bAllpass,
    bDelay2
};

struct OutputTap
{
    float sign;
    TankLine rightLine;
    float rightDelay;
    TankLine leftLine;
    float leftDelay;
};

// Seven signed taps per side, read from both tank halves.
inline constexpr std::array<OutputTap, 7> kOutputTaps { {
    { +1.0f, TankLine::aDelay1, 353.0f, TankLine::bDelay1, 266.0f },
    { +1.0f, TankLine::aDelay1, 3627.0f, TankLine::bDelay1, 2974.0f },
    { -1.0f, TankLine::aAllpass, 1228.0f, TankLine::bAllpass, 1913.0f },
    { +1.0f, TankLine::aDelay2, 2673.0f, TankLine::bDelay2, 1996.0f },
    { -1.0f, TankLine::bDelay1, 2111.0f, TankLine::aDelay1, 1990.0f },
    { -1.0f, TankLine::bAllpass, 335.0f, TankLine::aAllpass, 187.0f },
    { -1.0f, TankLine::bDelay2, 121.0f, TankLine::aDelay2, 1066.0f },
} };

// The plate reverb's whole state, built for one sample rate. All delay memory is allocated
// here; clear() silences it without allocating.
class PlateEngine
{
public:
    // Throws std::length_error for a rate whose lines cannot be sized (zero, negative, not
    // finite or absurdly high) and std::bad_alloc when their memory cannot be had.
    explicit PlateEngine (float hostSampleRate);

    // Back to the state right after the build: silent lines, zero filter, phase and ducking states.
    void clear() noexcept;

    // False once a NaN or infinity has reached a filter, phase or ducking state. Whatever is
    // not finite in a line passes through one of these (or the output taps) as it circulates.
    bool hasFiniteStates() const noexcept;

    const DelayLine& tankLine (TankLine line) const noexcept
    {
        switch (line)
        {
            case TankLine::aDelay1: return tankA.delay1;
            case TankLine::aAllpass: return tankA.allpass;
            case TankLine::aDelay2: return tankA.delay2;
            case TankLine::bDelay1: return tankB.delay1;
            case TankLine::bAllpass: return tankB.allpass;
            case TankLine::bDelay2: break;
        }
        return tankB.delay2;
    }

    // Sums the signed output taps of both sides, the tank lengths scaled by lengthScale,
    // rows in table order.
    [[gnu::always_inline]] void readOutputTaps (float lengthScale, float& left, float& right) const noexcept
    {
        const auto r0 = readFour (tapLine<0>(), tapLine<1>(), tapLine<2>(), tapLine<3>(),
                                  tapDelay<0> (lengthScale), tapDelay<1> (lengthScale),
                                  tapDelay<2> (lengthScale), tapDelay<3> (lengthScale));
        const auto r1 = readFour (tapLine<4>(), tapLine<5>(), tapLine<6>(), tapLine<7>(),
                                  tapDelay<4> (lengthScale), tapDelay<5> (lengthScale),
                                  tapDelay<6> (lengthScale), tapDelay<7> (lengthScale));
        const auto r2 = readFour (tapLine<8>(), tapLine<9>(), tapLine<10>(), tapLine<11>(),
                                  tapDelay<8> (lengthScale), tapDelay<9> (lengthScale),
                                  tapDelay<10> (lengthScale), tapDelay<11> (lengthScale));
        const auto r3 = readFour (tapLine<12>(), tapLine<13>(), tapLine<13>(), tapLine<13>(),
                                  tapDelay<12> (lengthScale), tapDelay<13> (lengthScale),
                                  tapDelay<13> (lengthScale), tapDelay<13> (lengthScale));
        const float taps[14] { r0[0], r0[1], r0[2], r0[3], r1[0], r1[1], r1[2],
                               r1[3], r2[0], r2[1], r2[2], r2[3], r3[0], r3[1] };

        float sumRight = 0.0f;
        float sumLeft = 0.0f;
        for (size_t row = 0; row < kOutputTaps.size(); ++row)
        {
            sumRight += kOutputTaps[row].sign * taps[row];
            sumLeft += kOutputTaps[row].sign * taps[row + 7];
        }
        left = sumLeft;
        right = sumRight;
    }

    float sampleRate;
    float scale;
    DelayLine predelayLine;
    float highCutState = 0.0f;
    float lowCutState = 0.0f;
    std::array<DelayLine, 4> diffusers;
    TankHalf tankA;
    TankHalf tankB;
    float lfoPhase = 0.0f;
    float duckEnvelope = 0.0f;
    float reductionDb = 0.0f;
    float envAttack;
    float envRelease;
    float reductionAttack;
    float reductionRelease;

private:
    // Taps 0 to 6 are the right side's rows, 7 to 13 the left side's.
    template <size_t tap>
    const DelayLine& tapLine() const noexcept
    {
        constexpr auto& row = kOutputTaps[tap % 7];
        return tankLine (tap < 7 ? row.rightLine : row.leftLine);
    }

    template <size_t tap>
    static float tapDelay (float lengthScale) noexcept
    {
        constexpr auto& row = kOutputTaps[tap % 7];
        return lengthScale * (tap < 7 ? row.rightDelay : row.leftDelay);
    }
};
} // namespace quorvel
