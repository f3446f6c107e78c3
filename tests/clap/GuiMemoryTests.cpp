// What the editor's art costs the host's memory: a corner drag through every size the editor
// allows, then the memory left behind once the last instance is gone. Memory is measured in a
// child process of its own, so that nothing else this executable did counts.
#include "GuiTestSupport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <sys/mman.h>

using namespace quorvel;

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

    auto* figures = static_cast<DragFigures*> (
        mmap (nullptr, sizeof (DragFigures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE (figures, MAP_FAILED);
    new (figures) DragFigures();

    const auto outcome = test::runInChild ([figures] { return dragThroughEverySizeAndClose (*figures); },
                                           std::chrono::minutes (3));
    const auto result = *figures;
    munmap (figures, sizeof (DragFigures));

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
