#pragma once

#include "clap/Misuse.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quorvel::clap
{
constexpr uint64_t bitOf (Problem problem) noexcept
{
    return uint64_t { 1 } << static_cast<unsigned> (problem);
}

// The kinds of misuse (a call with a problem) already reported: a host that repeats a mistake,
// on every audio block say, hears of it once, and again only after it has made that call
// correctly in between. Lock-free; any thread.
class MisuseLatch
{
public:
    static_assert (static_cast<size_t> (Problem::count) <= 64, "one bit per problem");

    static constexpr uint64_t threadProblems = bitOf (Problem::offMainThread) | bitOf (Problem::offAudioThread);
    static constexpr uint64_t orderProblems = ((uint64_t { 1 } << static_cast<unsigned> (Problem::count)) - 1) & ~threadProblems;

    // True when this misuse is new: it has not been reported since the call was last made
    // without it.
    bool latch (Call call, Problem problem) noexcept
    {
        auto& word = reported[static_cast<size_t> (call)];
        const auto bit = bitOf (problem);
        // Already latched costs a load, not a write.
        if ((word.load (std::memory_order_relaxed) & bit) != 0)
            return false;
        return (word.fetch_or (bit, std::memory_order_relaxed) & bit) == 0;
    }

    // The call was made without `problems`: each is reported again when it recurs.
    void release (Call call, uint64_t problems) noexcept
    {
        auto& word = reported[static_cast<size_t> (call)];
        if ((word.load (std::memory_order_relaxed) & problems) != 0)
            word.fetch_and (~problems, std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<uint64_t>, static_cast<size_t> (Call::count)> reported {};
};
} // namespace quorvel::clap
