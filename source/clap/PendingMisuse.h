#pragma once

#include "clap/Misuse.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quorvel::clap
{
// Misuse seen off the main thread, kept without locks or allocation until the main thread
// reports it: one bit per call for each problem, and the numbers of each problem's latest
// occurrence. Any thread records; only the main thread takes.
class PendingMisuse
{
public:
    static_assert (static_cast<size_t> (Call::count) <= 64, "one bit per call");
    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free);

    // Returns true when nothing was pending before: the caller then asks for a main-thread
    // callback.
    bool record (Call call, Problem problem, const MisuseNumbers& numbers = {}) noexcept
    {
        auto& slot = slots[static_cast<size_t> (problem)];
        for (size_t i = 0; i < numbers.size(); ++i)
            slot.numbers[i].store (numbers[i], std::memory_order_relaxed);
        slot.calls.fetch_or (uint64_t { 1 } << static_cast<unsigned> (call), std::memory_order_release);
        return ! anyPending.exchange (true, std::memory_order_acq_rel);
    }

    // Hands every recorded misuse to `report (call, problem, numbers)` once, and forgets it.
    template <typename Report>
    void takeAll (Report&& report) noexcept
    {
        if (! anyPending.exchange (false, std::memory_order_acq_rel))
            return;

        for (size_t p = 0; p < slots.size(); ++p)
        {
            auto& slot = slots[p];
            const auto calls = slot.calls.exchange (0, std::memory_order_acquire);
            if (calls == 0)
                continue;

            MisuseNumbers numbers {};
            for (size_t i = 0; i < numbers.size(); ++i)
                numbers[i] = slot.numbers[i].load (std::memory_order_relaxed);

            for (unsigned c = 0; c < static_cast<unsigned> (Call::count); ++c)
                if ((calls & (uint64_t { 1 } << c)) != 0)
                    report (static_cast<Call> (c), static_cast<Problem> (p), numbers);
        }
    }

private:
    struct Slot
    {
        std::atomic<uint64_t> calls { 0 };
        std::array<std::atomic<double>, std::tuple_size_v<MisuseNumbers>> numbers {};
    };

    std::array<Slot, static_cast<size_t> (Problem::count)> slots {};
    std::atomic<bool> anyPending { false };
};
} // namespace quorvel::clap
