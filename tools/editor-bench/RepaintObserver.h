#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::bench
{
// Watches what the X server draws into one top-level window and every window inside it,
// through the DAMAGE extension, on a connection and a thread of its own (so the process
// being measured does no polling for it). Each drawing request reports its rectangle; the
// requests of one repaint arrive together, so a gap of more than a few milliseconds in the
// server's time separates one repaint from the next.
class RepaintObserver
{
public:
    // Finds the newest mapped top-level window titled `title` on $DISPLAY and starts
    // watching it. Null with `error` set when there is no display, no DAMAGE or no window.
    static std::unique_ptr<RepaintObserver> watch (const std::string& title, std::string& error);
    ~RepaintObserver();

    RepaintObserver (const RepaintObserver&) = delete;
    RepaintObserver& operator= (const RepaintObserver&) = delete;

    struct Counts
    {
        uint64_t repaints = 0;     // separate bursts of drawing
        uint64_t rectangles = 0;   // drawing requests
        uint64_t pixels = 0;       // their area, summed
        unsigned long firstStartMs = 0, lastStartMs = 0; // server time of the first and last repaint

        // Repaints per second between the first and the last one; 0 with fewer than two.
        double rate() const noexcept
        {
            return repaints > 1 && lastStartMs > firstStartMs ? double (repaints - 1) * 1000.0 / double (lastStartMs - firstStartMs) : 0.0;
        }
    };

    Counts counts() const;
    // Counts from now on only.
    void reset();

    unsigned long windowId() const noexcept { return topLevel; }
    size_t watchedWindowCount() const noexcept { return damages.size(); }

private:
    RepaintObserver() = default;
    void run();

    void* display = nullptr; // Display*
    unsigned long topLevel = 0;
    int damageEventBase = 0;
    std::vector<unsigned long> damages;
    int wakePipe[2] { -1, -1 };

    mutable std::mutex mutex;
    Counts current;
    bool haveLastTime = false;
    unsigned long lastServerTime = 0;

    std::thread worker;
};
} // namespace quorvel::bench
