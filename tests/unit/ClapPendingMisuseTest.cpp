/*
 * Exercises PendingMisuse, which holds at most one report per call and problem pair, with its
 * latest numbers, until the main thread takes them all. record returns true only when nothing was
 * pending, which is when a main-thread callback should be requested; once takeAll empties it, the
 * next record returns true again. The second case records on one thread while the main thread
 * keeps taking, and counts one report that must arrive exactly once.
 */
#include "clap/PendingMisuse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using quorvel::clap::Call;
using quorvel::clap::MisuseNumbers;
using quorvel::clap::PendingMisuse;
using quorvel::clap::Problem;

using Taken = std::tuple<Call, Problem, MisuseNumbers>;

// Collects every taken report as a tuple, in the order takeAll hands them over.
std::vector<Taken> takeAll (PendingMisuse& pending)
{
    std::vector<Taken> taken;
    pending.takeAll ([&] (Call call, Problem problem, const MisuseNumbers& numbers) { taken.emplace_back (call, problem, numbers); });
    return taken;
}

TEST (ClapPendingMisuse, EachRecordedMisuseIsTakenOnceWithItsLatestNumbers)
{
    PendingMisuse pending;
    EXPECT_TRUE (pending.record (Call::process, Problem::withTooManyFrames, { 512, 256, 0 }));
    // Already pending: no second callback request, and a repeat is one report.
    EXPECT_FALSE (pending.record (Call::process, Problem::withTooManyFrames, { 1024, 256, 0 }));
    EXPECT_FALSE (pending.record (Call::guiHide, Problem::offMainThread));
    EXPECT_FALSE (pending.record (Call::init, Problem::offMainThread));

    const auto taken = takeAll (pending);
    ASSERT_EQ (taken.size(), 3u);
    // Reports come out as init, guiHide, process, not in the order they were recorded, and process
    // carries the numbers of its repeat.
    EXPECT_EQ (taken[0], (Taken { Call::init, Problem::offMainThread, {} }));
    EXPECT_EQ (taken[1], (Taken { Call::guiHide, Problem::offMainThread, {} }));
    EXPECT_EQ (taken[2], (Taken { Call::process, Problem::withTooManyFrames, { 1024, 256, 0 } }));

    EXPECT_TRUE (takeAll (pending).empty());
    EXPECT_TRUE (pending.record (Call::reset, Problem::whileNotActive)); // asks again once taken
}

TEST (ClapPendingMisuse, NothingRecordedWhileTheMainThreadTakesIsLost)
{
    PendingMisuse pending;
    std::atomic<bool> done { false };
    // The recorder sends 20000 alternating reports and then one destroy report; the main thread
    // takes while it runs and once more after the join, so exactly one destroy report means
    // nothing was lost or duplicated.
    std::thread recorder ([&]
    {
        for (int round = 0; round < 20000; ++round)
            pending.record (round % 2 == 0 ? Call::process : Call::reset, Problem::whileNotActive);
        pending.record (Call::destroy, Problem::whileActive);
        done = true;
    });

    int destroyReports = 0;
    auto count = [&]
    {
        for (const auto& taken : takeAll (pending))
            destroyReports += std::get<Call> (taken) == Call::destroy ? 1 : 0;
    };
    while (! done)
        count();
    recorder.join();
    count();

    EXPECT_EQ (destroyReports, 1);
}
} // namespace
