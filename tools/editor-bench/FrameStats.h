#pragma once

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace quorvel::bench
{
// Frame times in milliseconds, summarised the way the benchmark prints them.
struct FrameStats
{
    std::vector<double> milliseconds;

    void add (double ms) { milliseconds.push_back (ms); }

    double median() const
    {
        if (milliseconds.empty())
            return 0.0;
        auto sorted = milliseconds;
        const auto middle = sorted.begin() + static_cast<std::ptrdiff_t> (sorted.size() / 2);
        std::nth_element (sorted.begin(), middle, sorted.end());
        return *middle;
    }

    double mean() const
    {
        return milliseconds.empty() ? 0.0
                                    : std::accumulate (milliseconds.begin(), milliseconds.end(), 0.0) / double (milliseconds.size());
    }

    double worst() const
    {
        return milliseconds.empty() ? 0.0 : *std::max_element (milliseconds.begin(), milliseconds.end());
    }

    size_t countAbove (double limit) const
    {
        return static_cast<size_t> (std::count_if (milliseconds.begin(), milliseconds.end(), [limit] (double ms) { return ms > limit; }));
    }

    void print (const char* what) const
    {
        std::printf ("  %-44s median %7.3f ms   mean %7.3f ms   worst %7.3f ms   (%zu frames)\n",
                     what, median(), mean(), worst(), milliseconds.size());
    }
};
} // namespace quorvel::bench
