// What the editor's art costs the host's memory: a corner drag through every size the editor
// allows, then the memory left behind once the last instance is gone; and two instances'
// editors at different sizes, which must not take turns resampling each other's art. Memory
// is measured in a child process of its own, so that nothing else this executable did counts.
#include "GuiTestSupport.h"

#include "RealtimePlayer.h"
#include "SharedMainLoop.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <sys/mman.h>

using namespace quorvel;

namespace
{
// Allocations as large as a big piece of resampled art (the decay dial's track is 2.4 MB at
// three device pixels per console unit), counted on the thread that asks while it counts.
constexpr size_t kLargeAllocationBytes = size_t (1) << 20;
thread_local bool countingLarge = false;
thread_local long largeAllocations = 0;

void noteAllocation (size_t bytes) noexcept
{
    if (countingLarge && bytes >= kLargeAllocationBytes)
        ++largeAllocations;
}

long countLargeAllocations (const std::function<void()>& work)
{
    largeAllocations = 0;
    countingLarge = true;
    work();
    countingLarge = false;
    return largeAllocations;
}
} // namespace

// This executable's allocator counts for the whole process, the plug-in it loads included.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

extern "C" void* malloc (size_t size)
{
    noteAllocation (size);
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    noteAllocation (count * size);
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    noteAllocation (size);
    return __libc_realloc (pointer, size);
}

namespace
{
constexpr double kMB = 1e6;

// Read from /proc/self/status: "VmRSS:" (resident now) or "VmHWM:" (its peak), in MB.
double statusMB (const std::string& field)
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind (field, 0) == 0)
            return std::stod (line.substr (field.size())) * 1024.0 / kMB; // the kernel's kB are KiB
    return -1.0;
}

void resetPeakRss()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

// Bytes malloc has handed out and not had back, mapped chunks included.
double heapInUseMB()
{
    const auto info = mallinfo2();
    return static_cast<double> (info.uordblks + info.hblkhd) / kMB;
}

// Runs `measure` in a child process of its own; the figures it fills in come back in `result`.
template <typename Figures>
test::ChildOutcome measureInChild (int (*measure) (Figures&), std::chrono::milliseconds deadline, Figures& result)
{
    auto* shared = static_cast<Figures*> (mmap (nullptr, sizeof (Figures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED)
        return {};
    new (shared) Figures();

    const auto outcome = test::runInChild ([shared, measure] { return measure (*shared); }, deadline);
    result = *shared;
    munmap (shared, sizeof (Figures));
    return outcome;
}

// What the child measured, in memory it shares with the test.
struct DragFigures
{
    double rssBeforeMB = -1.0, peakRssMB = -1.0, heapAtLargestMB = -1.0, heapAfterEditorMB = -1.0, heapAfterMB = -1.0;
    int sizesApplied = 0;
};

// In the child: opens the editor, drags its size from the smallest to the largest width on the
// console's aspect ratio in steps of 3 pixels, painting at each, then closes the editor and
// destroys the instance.
int dragThroughEverySizeAndClose (DragFigures& figures)
{
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance();
    if (instance == nullptr)
        return 10;

    {
        host::GuiSession session (*instance);
        std::string error;
        if (! session.open (1.0, error))
            return 11;
        session.run (std::chrono::milliseconds (300));

        figures.rssBeforeMB = statusMB ("VmRSS:");
        resetPeakRss();

        for (uint32_t width = 675; width <= 1800; width += 3)
        {
            const auto height = static_cast<uint32_t> (std::lround (width * 460.0 / 900.0));
            uint32_t appliedWidth = 0, appliedHeight = 0;
            if (! session.resize (width, height, appliedWidth, appliedHeight))
                return 12;
            figures.sizesApplied += appliedWidth == width && appliedHeight == height ? 1 : 0;
            session.run (std::chrono::milliseconds (35)); // two ticks: the new size paints
        }

        figures.peakRssMB = statusMB ("VmHWM:");
        figures.heapAtLargestMB = heapInUseMB();
        session.close();
        session.run (std::chrono::milliseconds (100));
    }

    malloc_trim (0);
    figures.heapAfterEditorMB = heapInUseMB();

    instance.reset();
    malloc_trim (0);
    figures.heapAfterMB = heapInUseMB();
    return 0;
}
} // namespace

TEST (EditorMemory, ACornerDragStaysBoundedAndTheLastInstanceLeavesNoArtBehind)
{
    REQUIRE_DISPLAY();

    DragFigures result;
    const auto outcome = measureInChild (dragThroughEverySizeAndClose, std::chrono::minutes (3), result);

    ASSERT_TRUE (outcome.succeeded()) << test::describe (outcome);
    std::printf ("RSS before the drag %.1f MB, peak during it %.1f MB; heap in use at the largest size %.1f MB, "
                 "after the editor closed %.1f MB, after the last instance %.1f MB\n",
                 result.rssBeforeMB, result.peakRssMB, result.heapAtLargestMB, result.heapAfterEditorMB, result.heapAfterMB);

    EXPECT_EQ (result.sizesApplied, (1800 - 675) / 3 + 1) << "every size of the drag applied exactly";
    // Art is kept for a few sizes at a time: the drag costs no more than some tens of MB.
    EXPECT_LE (result.peakRssMB, 160.0);
    // With the editor closed only the decoded art (about 10 MB) stays for the instance.
    EXPECT_LE (result.heapAfterEditorMB, 24.0);
    // With the last instance gone, neither decoded nor resampled art stays behind.
    EXPECT_LE (result.heapAfterMB, 40.0);
}

namespace
{
// What the child measured while two editors showed, in memory it shares with the test.
struct TwoEditorFigures
{
    long largeWhileBothShow = -1, largeAfterResize = -1;
    std::array<uint64_t, 2> ticks {};
    double heapWhileBothShowMB = -1.0;
};

// In the child: two instances with noise playing through both, their editors at host scale 2,
// 1800 and 1350 wide (four and three device pixels per console unit: more art together than the
// cache's byte bound), in one host loop. Once both have shown everything, counts the large
// allocations while both go on animating; then while the first is dragged to another size.
int showTwoSizes (TwoEditorFigures& figures)
{
    constexpr double hostScale = 2.0, rate = 48000.0;
    constexpr uint32_t block = 512;
    constexpr uint64_t kWarmUpTicks = 150;
    constexpr std::array<uint32_t, 2> widths { 1800, 1350 };
    const auto pixels = [] (uint32_t width) { return static_cast<uint32_t> (width * hostScale); };
    const auto heightOf = [] (uint32_t pixelWidth) { return static_cast<uint32_t> (std::lround (pixelWidth * 460.0 / 900.0)); };

    test::LoadedPlugin plugin;
    std::array<std::unique_ptr<host::PluginInstance>, 2> instances;
    std::array<std::unique_ptr<host::RealtimePlayer>, 2> players;
    std::array<std::unique_ptr<host::GuiSession>, 2> sessions;
    std::vector<bench::LoopMember> loop;

    for (size_t i = 0; i < instances.size(); ++i)
    {
        instances[i] = plugin.makeInstance();
        if (instances[i] == nullptr || ! instances[i]->activate (rate, block))
            return 10;
        players[i] = std::make_unique<host::RealtimePlayer> (*instances[i], host::makeTestSignal ("noise", rate, size_t (rate)), block);
        players[i]->start();

        sessions[i] = std::make_unique<host::GuiSession> (*instances[i]);
        std::string error;
        uint32_t appliedWidth = 0, appliedHeight = 0;
        if (! sessions[i]->open (hostScale, error)
            || ! sessions[i]->resize (pixels (widths[i]), heightOf (pixels (widths[i])), appliedWidth, appliedHeight)
            || appliedWidth != pixels (widths[i]))
            return 11;
        loop.push_back ({ instances[i].get(), sessions[i].get() });
    }

    // Warm-up, counted in the editors' ticks (the first ones come late on a busy machine): every
    // display has drawn, over its neighbours too, and every piece of art and cached layer exists.
    std::array<uint64_t, 2> ticksBefore {};
    const auto ticksSince = [&] (size_t i) { return instances[i]->host().timerCallbacks() - ticksBefore[i]; };
    for (size_t i = 0; i < instances.size(); ++i)
        ticksBefore[i] = instances[i]->host().timerCallbacks();
    for (int round = 0; round < 300 && (ticksSince (0) < kWarmUpTicks || ticksSince (1) < kWarmUpTicks); ++round)
        bench::runSharedMainLoop (loop, std::chrono::milliseconds (100));

    for (size_t i = 0; i < instances.size(); ++i)
        ticksBefore[i] = instances[i]->host().timerCallbacks();
    figures.largeWhileBothShow = countLargeAllocations ([&] { bench::runSharedMainLoop (loop, std::chrono::milliseconds (2000)); });
    for (size_t i = 0; i < instances.size(); ++i)
        figures.ticks[i] = ticksSince (i);
    figures.heapWhileBothShowMB = heapInUseMB();

    // The new size needs its own art: the count sees it resampled.
    figures.largeAfterResize = countLargeAllocations ([&]
    {
        uint32_t appliedWidth = 0, appliedHeight = 0;
        sessions[0]->resize (pixels (1500), heightOf (pixels (1500)), appliedWidth, appliedHeight);
        bench::runSharedMainLoop (loop, std::chrono::milliseconds (500));
    });

    for (auto& session : sessions)
        session->close();
    for (auto& player : players)
        player->stop();
    return 0;
}
} // namespace

TEST (EditorMemory, EditorsAtDifferentSizesKeepEachOthersArt)
{
    REQUIRE_DISPLAY();

    TwoEditorFigures result;
    const auto outcome = measureInChild (showTwoSizes, std::chrono::minutes (2), result);

    ASSERT_TRUE (outcome.succeeded()) << test::describe (outcome);
    std::printf ("two editors animating for 2 s: %ld allocations of 1 MiB or more, %llu and %llu ticks, heap in use "
                 "%.1f MB; %ld such allocations after one was resized\n",
                 result.largeWhileBothShow, (unsigned long long) result.ticks[0], (unsigned long long) result.ticks[1],
                 result.heapWhileBothShowMB, result.largeAfterResize);

    EXPECT_GT (result.ticks[0], 0u);
    EXPECT_GT (result.ticks[1], 0u);
    EXPECT_EQ (result.largeWhileBothShow, 0) << "art resampled while both editors showed the same sizes";
    EXPECT_GT (result.largeAfterResize, 0) << "the count sees art resampled for a new size";
}
