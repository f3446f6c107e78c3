#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quorvel::clap
{
// Parameters whose value the host changed off the message thread, kept without locks or
// allocation until the message thread tells the framework's listeners: one bit per
// parameter index. Any thread marks; only the message thread takes.
class ChangedParameterSet
{
public:
    static constexpr int maxParameters = 256;

    static_assert (std::atomic<uint64_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    // Returns true when nothing was marked before: the caller then asks for a main-thread
    // callback.
    bool mark (int index) noexcept
    {
        if (index < 0 || index >= maxParameters)
            return false;

        words[static_cast<std::size_t> (index / 64)].fetch_or (uint64_t { 1 } << (index % 64), std::memory_order_release);
        return ! anyMarked.exchange (true, std::memory_order_acq_rel);
    }

    // Hands every marked index to `deliver (index)` once, in index order, and forgets it.
    template <typename Deliver>
    void takeAll (Deliver&& deliver)
    {
        if (! anyMarked.exchange (false, std::memory_order_acq_rel))
            return;

        for (std::size_t w = 0; w < words.size(); ++w)
        {
            const auto bits = words[w].exchange (0, std::memory_order_acquire);
            for (int b = 0; b < 64; ++b)
                if ((bits & (uint64_t { 1 } << b)) != 0)
                    deliver (static_cast<int> (w) * 64 + b);
        }
    }

    bool isEmpty() const noexcept { return ! anyMarked.load (std::memory_order_acquire); }

private:
    std::array<std::atomic<uint64_t>, maxParameters / 64> words {};
    std::atomic<bool> anyMarked { false };
};
} // namespace quorvel::clap
