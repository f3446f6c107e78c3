#pragma once

#include "dsp/DelayLine.h"
#include "dsp/Lanes.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace quorvel
{
// Delay line reads and writes for several lanes at once (see Lanes.h). Every lane of a read
// gets the bits of the DelayLine::readSplit it stands for.
//
// Consecutive samples of one line ("in time"): lane k is the read made when the line's write
// index was the first write index + k. The caller makes sure that every point a lane reads
// already held its value at that moment: a read reaching back at least width + 1 samples only
// touches samples written before the group, so all reads of a group can come before its writes.

namespace
{
// The rare cases where a read or a write wraps round the end of a line, kept out of the hot
// code. Internal to each file: the eight-lane file's copies are its own.
[[gnu::noinline, gnu::cold]] inline void copyWrapped (const float* line, std::size_t mask, std::size_t first, float* samples,
                                                      int count) noexcept
{
    for (int k = 0; k < count; ++k)
        samples[k] = line[(first + static_cast<std::size_t> (k)) & mask];
}

[[gnu::noinline, gnu::cold]] inline void writeWrapped (DelayLine& line, const float* samples, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        line.write (samples[k]);
}
} // namespace

// The Hermite step of DelayLine::readSplit, lane by lane.
template <typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vector hermite (typename Lanes::Vector x2, typename Lanes::Vector x1,
                                                              typename Lanes::Vector x0, typename Lanes::Vector xm1,
                                                              typename Lanes::Vector t) noexcept
{
    using L = Lanes;
    const auto half = L::broadcast (0.5f);
    const auto c1 = L::mul (half, L::sub (x1, xm1));
    const auto c2 = L::sub (L::add (L::sub (xm1, L::mul (L::broadcast (2.5f), x0)), L::mul (L::broadcast (2.0f), x1)), L::mul (half, x2));
    const auto c3 = L::add (L::mul (half, L::sub (x2, xm1)), L::mul (L::broadcast (1.5f), L::sub (x0, x1)));
    return L::add (L::mul (L::add (L::mul (L::add (L::mul (c3, t), c2), t), c1), t), x0);
}

// The four points of one read from its oldest (x2, x1, x0, x-1).
[[gnu::always_inline]] inline void pointsFrom (const DelayLine& line, std::size_t oldest, float (&points)[4]) noexcept
{
    oldest &= line.mask;
    if (oldest + 3 <= line.mask)
        std::memcpy (points, line.buffer.data() + oldest, sizeof (points));
    else
        copyWrapped (line.buffer.data(), line.mask, oldest, points, 4);
}

// One read per lane, lane k from its own four points, with its own fraction.
template <typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vector interpolate (const float (&points)[Lanes::width][4], typename Lanes::Vector t) noexcept
{
    typename Lanes::Vector x2, x1, x0, xm1;
    Lanes::transpose (points, x2, x1, x0, xm1);
    return hermite<Lanes> (x2, x1, x0, xm1, t);
}

// The longest delay DelayLine::read allows on the line.
[[gnu::always_inline]] inline float longestDelay (const DelayLine& line) noexcept
{
    return static_cast<float> (static_cast<int> (line.mask) - 3);
}

// The points of one read for consecutive samples, oldest first (x2, x1, x0, x-1), the first
// lane's oldest point at the given position: width + 3 samples in a row.
template <typename Lanes>
[[gnu::always_inline]] inline void pointsInARow (const DelayLine& line, std::size_t oldest, typename Lanes::Vector& x2,
                                                 typename Lanes::Vector& x1, typename Lanes::Vector& x0,
                                                 typename Lanes::Vector& xm1) noexcept
{
    constexpr int samples = Lanes::width + 3;
    oldest &= line.mask;

    const float* row = line.buffer.data() + oldest;
    float wrapped[samples];
    if (oldest + samples - 1 > line.mask)
    {
        copyWrapped (line.buffer.data(), line.mask, oldest, wrapped, samples);
        row = wrapped;
    }

    x2 = Lanes::load (row);
    x1 = Lanes::load (row + 1);
    x0 = Lanes::load (row + 2);
    xm1 = Lanes::load (row + 3);
}

// One line read at one split delay for consecutive samples.
template <typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vector readInTime (const DelayLine& line, std::size_t firstWriteIndex,
                                                                 DelayLine::Split position) noexcept
{
    typename Lanes::Vector x2, x1, x0, xm1;
    pointsInARow<Lanes> (line, firstWriteIndex - position.whole - 2, x2, x1, x0, xm1);
    return hermite<Lanes> (x2, x1, x0, xm1, Lanes::broadcast (position.fraction));
}

// One line read for consecutive samples at a different delay in every lane, each clamped and
// split as DelayLine::read does.
template <typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vector readAlong (const DelayLine& line, std::size_t firstWriteIndex,
                                                                typename Lanes::Vector delay) noexcept
{
    constexpr int width = Lanes::width;
    std::array<std::size_t, width> whole;
    const auto t = clampAndSplit<Lanes> (delay, Lanes::broadcast (longestDelay (line)), whole);

    float points[width][4];
    for (int k = 0; k < width; ++k)
        pointsFrom (line, firstWriteIndex + static_cast<std::size_t> (k) - whole[static_cast<std::size_t> (k)] - 2, points[k]);
    return interpolate<Lanes> (points, t);
}

// Consecutive writes, lane 0 first.
template <typename Lanes>
[[gnu::always_inline]] inline void write (DelayLine& line, typename Lanes::Vector samples) noexcept
{
    constexpr auto width = static_cast<std::size_t> (Lanes::width);
    if (line.writeIndex + width - 1 <= line.mask)
    {
        Lanes::store (line.buffer.data() + line.writeIndex, samples);
        line.writeIndex = (line.writeIndex + width) & line.mask;
    }
    else
    {
        float values[width];
        Lanes::store (values, samples);
        writeWrapped (line, values, Lanes::width);
    }
}

// An allpass on a line whose read (delayed) is already made: input + gain x delayed goes into
// the line, delayed - gain x that comes out. A negative gain makes it the other way round
// (input - |gain| x delayed in, delayed + |gain| x that out), to the bit.
template <typename Lanes>
[[gnu::always_inline]] inline typename Lanes::Vector allpassThrough (DelayLine& line, typename Lanes::Vector input,
                                                                     typename Lanes::Vector delayed, float gain) noexcept
{
    using L = Lanes;
    const auto g = L::broadcast (gain);
    const auto fed = L::add (input, L::mul (g, delayed));
    write<L> (line, fed);
    return L::sub (delayed, L::mul (g, fed));
}

// Four independent DelayLine::read calls at once, one per line.
[[gnu::always_inline]] inline std::array<float, 4> readFour (const DelayLine& line0, const DelayLine& line1,
                                                              const DelayLine& line2, const DelayLine& line3,
                                                              float delay0, float delay1, float delay2, float delay3) noexcept
{
    const DelayLine* const lines[4] { &line0, &line1, &line2, &line3 };
    std::array<float, 4> results;
#if defined(__SSE2__)
    // Built in registers: a vector load of freshly stored floats would stall on store forwarding.
    const __m128 delay = _mm_setr_ps (delay0, delay1, delay2, delay3);
    const __m128 longest = _mm_setr_ps (longestDelay (line0), longestDelay (line1), longestDelay (line2), longestDelay (line3));
    std::array<std::size_t, 4> whole;
    const __m128 t = clampAndSplit<FourLanes> (delay, longest, whole);

    float points[4][4];
    for (std::size_t k = 0; k < 4; ++k)
        pointsFrom (*lines[k], lines[k]->writeIndex - whole[k] - 2, points[k]);
    FourLanes::store (results.data(), interpolate<FourLanes> (points, t));
#else
    const float delays[4] { delay0, delay1, delay2, delay3 };
    for (std::size_t k = 0; k < 4; ++k)
        results[k] = lines[k]->read (delays[k]);
#endif
    return results;
}

// Four reads from four lines at positions split beforehand (DelayLine::split), the same bits
// as four DelayLine::readSplit calls.
[[gnu::always_inline]] inline std::array<float, 4> readFourSplit (const DelayLine& line0, const DelayLine& line1,
                                                                   const DelayLine& line2, const DelayLine& line3,
                                                                   const std::array<DelayLine::Split, 4>& positions) noexcept
{
    const DelayLine* const lines[4] { &line0, &line1, &line2, &line3 };
    std::array<float, 4> results;
#if defined(__SSE2__)
    const __m128 t = _mm_setr_ps (positions[0].fraction, positions[1].fraction, positions[2].fraction, positions[3].fraction);
    float points[4][4];
    for (std::size_t k = 0; k < 4; ++k)
        pointsFrom (*lines[k], lines[k]->writeIndex - positions[k].whole - 2, points[k]);
    FourLanes::store (results.data(), interpolate<FourLanes> (points, t));
#else
    for (std::size_t k = 0; k < 4; ++k)
        results[k] = lines[k]->readSplit (positions[k]);
#endif
    return results;
}
} // namespace quorvel
