#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace quorvel::clap
{
// Keeps the audio thread's calls that use the engine (process, reset) away from the main
// thread while it builds, replaces or releases the engine. Open while the plug-in is active;
// the main thread closes it and waits for the calls inside to leave before it touches the
// engine. A host may go on calling process while it deactivates and activates again: such a
// call finds the gate closed and does nothing. Lock-free and allocation-free on the audio side.
class AudioCallGate
{
public:
    // Audio thread: true when the gate is open and the call is now inside; leave() must follow.
    bool enter() noexcept
    {
        auto state = word.load (std::memory_order_relaxed);
        do
        {
            if ((state & openBit) == 0)
                return false;
        }
        while (! word.compare_exchange_weak (state, state + 1, std::memory_order_acquire, std::memory_order_relaxed));
        return true;
    }

    void leave() noexcept { word.fetch_sub (1, std::memory_order_release); }

    // Main thread: lets no further call in and waits up to `limit` for the calls inside to
    // leave. False when one is still inside: the engine must then be left as it is.
    bool close (std::chrono::milliseconds limit) noexcept
    {
        word.fetch_and (~openBit, std::memory_order_relaxed);

        const auto end = std::chrono::steady_clock::now() + limit;
        while (word.load (std::memory_order_acquire) != 0)
        {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            // Calls are short: looking now and then is enough.
            std::this_thread::sleep_for (std::chrono::microseconds (50));
        }
        return true;
    }

    // Main thread, once the engine is ready: what it did before is seen by the calls let in.
    void open() noexcept { word.fetch_or (openBit, std::memory_order_release); }

    bool isOpen() const noexcept { return (word.load (std::memory_order_relaxed) & openBit) != 0; }

    // A call inside the gate for the length of a scope, when it got in: it leaves on every
    // way out.
    class Inside
    {
    public:
        explicit Inside (AudioCallGate& g) noexcept : gate (g.enter() ? &g : nullptr) {}
        ~Inside() { if (gate != nullptr) gate->leave(); }
        explicit operator bool() const noexcept { return gate != nullptr; }

        Inside (const Inside&) = delete;
        Inside& operator= (const Inside&) = delete;

    private:
        AudioCallGate* gate;
    };

private:
    // The open flag and, below it, the number of calls inside, in one word: a call gets in
    // only while the flag is set, and the main thread sees every call that did.
    static constexpr uint32_t openBit = 1u << 31;
    std::atomic<uint32_t> word { 0 };
};
} // namespace quorvel::clap
