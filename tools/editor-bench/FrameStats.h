/*
 * Times frames and summarises the results for the benchmark's printout. A Stopwatch reads the wall
 * clock and this thread's CPU clock when it is constructed, and `elapsed` returns how far each has
 * moved since then. FrameStats appends each FrameTime to two parallel vectors, one for wall time
 * and one for CPU time. It reports median, mean, worst and counts over a limit, and prints them on
 * one line per figure.
 */
#pragma once

#include "CpuClocks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

namespace quorvel::bench
{
// One frame's cost: wall-clock time and this thread's CPU time (on a busy machine the time
// spent waiting for a core shows only in the first).
struct FrameTime
{
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

class Stopwatch
{
public:
    // Both clocks start here, so declare the Stopwatch right before the work it times.
    Stopwatch() : wallStart (std::chrono::steady_clock::now()), cpuStart (threadCpuMs()) {}

    FrameTime elapsed() const
    {
        return { std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - wallStart).count(),
                 threadCpuMs() - cpuStart };
    }

private:
    static double threadCpuMs() { return threadCpuSeconds() * 1.0e3; }

    std::chrono::steady_clock::time_point wallStart;
    double cpuStart;
};

// Frame times, summarised the way the benchmark prints them.
class FrameStats
{
public:
    void add (FrameTime frame)
    {
        wall.push_back (frame.wallMs);
        cpu.push_back (frame.cpuMs);
    }

    // The two vectors always have the same length, because `add` pushes to both.
    size_t size() const noexcept { return cpu.size(); }
    double medianCpu() const { return median (cpu); }
    // Returns 0 for no frames rather than dividing by zero.
    double meanCpu() const { return cpu.empty() ? 0.0 : std::accumulate (cpu.begin(), cpu.end(), 0.0) / double (cpu.size()); }
    double worstCpu() const { return worst (cpu); }
    double worstWall() const { return worst (wall); }
    // Only frames strictly above the limit count, so a frame at exactly 16.0 ms is not counted.
    size_t cpuAbove (double limitMs) const { return countAbove (cpu, limitMs); }
    size_t wallAbove (double limitMs) const { return countAbove (wall, limitMs); }

    void print (const char* what) const
    {
        std::printf ("  %-42s CPU median %7.3f  mean %7.3f  worst %7.3f ms | wall median %7.3f  worst %7.3f ms (%zu frames)\n",
                     what, medianCpu(), meanCpu(), worstCpu(), median (wall), worstWall(), size());
    }

private:
    // Takes a copy, so `nth_element` reorders only the copy. With an even count it returns the
    // upper middle value: {1,2,3,4} gives index 2, which is 3.
    static double median (std::vector<double> values)
    {
        if (values.empty())
            return 0.0;
        const auto middle = values.begin() + static_cast<std::ptrdiff_t> (values.size() / 2);
        std::nth_element (values.begin(), middle, values.end());
        return *middle;
    }

    static double worst (const std::vector<double>& values)
    {
        return values.empty() ? 0.0 : *std::max_element (values.begin(), values.end());
    }

    static size_t countAbove (const std::vector<double>& values, double limit)
    {
        return static_cast<size_t> (std::count_if (values.begin(), values.end(), [limit] (double v) { return v > limit; }));
    }

    std::vector<double> wall, cpu;
};
} // namespace quorvel::bench
