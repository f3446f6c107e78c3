/*
 * Drives the plug-in's CLAP editor through a host::GuiSession: each test opens the editor on the
 * fixture's instance, runs the session's main loop so frames get drawn, then captures pixels,
 * resizes or closes, and checks what the host and the X server show. Table-driven parameterised
 * suites pin the window size for saved and host scales and for host-proposed boxes. Other tests
 * run the `qvhost gui` command and read back its output and screenshot, and one embeds a
 * third-party plug-in. A session must be open before it is run, captured or resized, and closed
 * before the host's timers are checked.
 */
#include "GuiTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace quorvel;

namespace
{
using ClapEditor = test::EditorTest;
} // namespace

TEST_F (ClapEditor, OpensInAHostWindowPaintsResizesAndCloses)
{
    const auto* gui = instance->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    const auto* p = instance->plugin();
    // The editor embeds only as an X11 child window: the floating variant and Win32 are both
    // refused.
    EXPECT_TRUE (gui->is_api_supported (p, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (p, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (p, CLAP_WINDOW_API_WIN32, false));

    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    // At host scale 1 the window takes the console's design size of 900 x 460.
    EXPECT_EQ (session.width(), 900u);
    EXPECT_EQ (session.height(), 460u);
    // Our host watches descriptors: JUCE's message queue and its X connection. The editor's 60 Hz
    // tick runs on a host timer of JUCE's 16 ms.
    EXPECT_GE (instance->host().descriptors().size(), 2u) << "the editor needs the host to run JUCE's messages and X events";
    // Exactly one host timer after opening: the editor's tick, registered by the editor itself.
    ASSERT_EQ (instance->host().timers().size(), 1u);
    EXPECT_EQ (instance->host().timers().front().periodMs, 16u);

    // The loop has to run before capturing, or nothing has been drawn yet for isPaintedOver to
    // find.
    session.run (std::chrono::milliseconds (1500));
    auto pixels = session.capture();
    ASSERT_EQ (pixels.size(), 900u * 460u);
    EXPECT_TRUE (host::isPaintedOver (pixels));

    EXPECT_TRUE (gui->can_resize (p));
    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (gui->get_resize_hints (p, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    // Cross-multiplying avoids dividing: any ratio equal to 900:460 passes. For example, 45:23
    // gives 45 * 460 = 20700 = 23 * 900.
    EXPECT_EQ (static_cast<uint64_t> (hints.aspect_ratio_width) * 460, static_cast<uint64_t> (hints.aspect_ratio_height) * 900);

    uint32_t w = 0, h = 0;
    // 1350 x 690 is exactly 1.5 times the design size, so it is expected back unchanged.
    ASSERT_TRUE (session.resize (1350, 690, w, h));
    EXPECT_EQ (w, 1350u);
    EXPECT_EQ (h, 690u);
    session.run (std::chrono::milliseconds (800));
    pixels = session.capture();
    ASSERT_EQ (pixels.size(), 1350u * 690u);
    EXPECT_TRUE (host::isPaintedOver (pixels));

    // An oversized box is clamped to at most 1800 x 920 (twice the design). A tiny one is raised
    // to at least 675 x 345 (0.75 times).
    uint32_t size[2] = { 10000, 10000 };
    ASSERT_TRUE (gui->adjust_size (p, &size[0], &size[1]));
    EXPECT_LE (size[0], 1800u);
    EXPECT_LE (size[1], 920u);
    size[0] = size[1] = 100;
    ASSERT_TRUE (gui->adjust_size (p, &size[0], &size[1]));
    EXPECT_GE (size[0], 675u);
    EXPECT_GE (size[1], 345u);

    session.close();
    EXPECT_FALSE (session.isOpen());
    // The loop runs once more after closing so that any late message the editor would log gets a
    // chance to show up.
    EXPECT_TRUE (instance->host().timers().empty()) << "the tick's timer goes with the editor";
    session.run (std::chrono::milliseconds (100));
    EXPECT_TRUE (instance->host().logLines().empty());
}

TEST_F (ClapEditor, OpensAgainAfterClosingAndWithAHostScale)
{
    // The second pass reopens on the same instance after the first session closed. At 1.5 the
    // bounds become 1012 ... 2700, since the cast truncates 1012.5.
    for (const double scale : { 1.0, 1.5 })
    {
        SCOPED_TRACE (scale);
        host::GuiSession session (*instance);
        std::string error;
        ASSERT_TRUE (session.open (scale, error)) << error;
        EXPECT_GE (session.width(), static_cast<uint32_t> (675 * scale));
        EXPECT_LE (session.width(), static_cast<uint32_t> (1800 * scale));
        session.run (std::chrono::milliseconds (600));
        EXPECT_TRUE (host::isPaintedOver (session.capture()));
        session.close();
    }
}

namespace
{
// Runs `qvhost gui` on the built plug-in with `options`; returns what it printed, and its status.
std::string runQvhostGui (const std::string& options, int& status)
{
    // The options are appended as they stand. popen reads only the command's standard output.
    const std::string command = std::string (QUORVEL_QVHOST_PATH) + " gui " + test::pluginPath() + " " + options;
    FILE* pipe = popen (command.c_str(), "r");
    std::string printed;
    if (pipe == nullptr)
    {
        status = -1;
        return printed;
    }
    char buffer[256];
    while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
        printed += buffer;
    // pclose returns the wait status, which is 0 only when the command exited normally with status
    // 0.
    status = pclose (pipe);
    return printed;
}
} // namespace

TEST_F (ClapEditor, QvhostSavesANonBlankScreenshot)
{
    const std::string png = ::testing::TempDir() + "qvhost-editor.png";
    // A file left over from an earlier run would otherwise pass the header checks.
    std::remove (png.c_str());
    int status = 0;
    const auto printed = runQvhostGui ("--seconds 1 --resize 1125x575 --screenshot " + png, status);
    ASSERT_EQ (status, 0) << printed;
    EXPECT_NE (printed.find ("resize to 1125 x 575: accepted, now 1125 x 575"), std::string::npos) << printed;
    EXPECT_NE (printed.find (", painted, saved to"), std::string::npos) << printed;

    FILE* file = std::fopen (png.c_str(), "rb");
    ASSERT_NE (file, nullptr);
    unsigned char header[24] = {};
    ASSERT_EQ (std::fread (header, 1, sizeof (header), file), sizeof (header));
    std::fclose (file);

    // A PNG file starts with a byte followed by the letters "PNG", so bytes 1 ... 3 are checked.
    EXPECT_EQ (std::string (reinterpret_cast<char*> (header + 1), 3), "PNG");
    // The IHDR chunk follows the 8-byte signature and its own 4-byte length and 4-byte type, so
    // the big-endian width sits at offsets 16 ... 19 and the height at 20 ... 23.
    const uint32_t width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
    const uint32_t height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
    EXPECT_EQ (width, 1125u);
    EXPECT_EQ (height, 575u);
}

TEST_F (ClapEditor, QvhostPlaysThroughThePluginWithTheEditorOpen)
{
    const auto png = test::screenshotPath ("qvhost-playing");
    int status = 0;
    const auto printed = runQvhostGui ("--seconds 1.5 --play noise --screenshot " + png, status);
    ASSERT_EQ (status, 0) << printed;
    unsigned long long blocks = 0;
    const auto at = printed.find ("played ");
    ASSERT_NE (at, std::string::npos) << printed;
    // The block count is the number right after "played ", which is 7 characters long.
    blocks = std::strtoull (printed.c_str() + at + 7, nullptr, 10);
    // 1.5 s * 48000 / 512 is about 140.6 blocks, so the bounds of 100 and 200 allow for timing
    // slack either way.
    EXPECT_GT (blocks, 100u) << "about 1.5 s of 512-frame blocks at 48 kHz in real time: " << printed;
    EXPECT_LT (blocks, 200u) << printed;
    EXPECT_NE (printed.find (", painted, saved to"), std::string::npos) << printed;
}

namespace
{
// Each row gives the window size as 900 x 460 times the clamped saved scale times the host scale.
// For example, saved 0.5 clamps to 0.75 and gives 675 x 345, which host scale 2 doubles to 1350 x
// 690. Saved 1.1 at host 1.5 gives 900 * 1.65 = 1485 by 460 * 1.65 = 759.
struct OpeningCase
{
    double savedScale;
    double hostScale;
    uint32_t width, height; // in the host's pixels
    double scaleAfter;      // the editor's scale as the next saved state holds it
};

// The saved scale is limited to 0.75 ... 2; the host scale multiplies the window on top of it.
const OpeningCase kOpeningCases[] = {
    { 1.0, 1.0, 900, 460, 1.0 },
    { 0.5, 1.0, 675, 345, 0.75 },
    { 2.5, 1.0, 1800, 920, 2.0 },
    { 1.1, 1.0, 990, 506, 1.1 },
    { 1.0, 0.75, 675, 345, 1.0 },
    { 1.1, 1.5, 1485, 759, 1.1 },
    { 0.5, 2.0, 1350, 690, 0.75 },
};

class ClapEditorOpening : public ClapEditor, public ::testing::WithParamInterface<OpeningCase>
{
};
} // namespace

TEST_P (ClapEditorOpening, OpensAtTheSavedScale)
{
    const auto& c = GetParam();
    // The instance's own state with only uiScale replaced is loaded before the editor opens, so
    // the editor starts from it.
    const auto state = test::stateWithUiScale (*instance, c.savedScale);
    ASSERT_FALSE (state.empty());
    ASSERT_TRUE (instance->loadState (state));

    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (c.hostScale, error)) << error;

    uint32_t w = 0, h = 0;
    ASSERT_TRUE (session.gui()->get_size (instance->plugin(), &w, &h));
    EXPECT_EQ (w, c.width);
    EXPECT_EQ (h, c.height);
    EXPECT_EQ (session.width(), c.width);
    EXPECT_EQ (session.height(), c.height);
    // value_or (0.0) makes a missing property fail the comparison instead of throwing.
    EXPECT_NEAR (test::savedProperty (*instance, "uiScale").value_or (0.0), c.scaleAfter, 1e-6);

    // The whole window shows the console, not a corner of it.
    session.run (std::chrono::milliseconds (400));
    const auto image = test::capture (session);
    // Strips 8 pixels wide along the right and bottom edges. A mean brightness above 4 requires
    // something drawn there, not near-black.
    const auto rightEdge = test::PixelArea { static_cast<int> (w) - 8, 0, 8, static_cast<int> (h) };
    const auto bottomEdge = test::PixelArea { 0, static_cast<int> (h) - 8, static_cast<int> (w), 8 };
    EXPECT_GT (test::meanBrightness (image, rightEdge), 4.0);
    EXPECT_GT (test::meanBrightness (image, bottomEdge), 4.0);
}

namespace
{
std::string percent (double value)
{
    // Rounds to whole percent for gtest's test names: 0.75 gives "75" and 1.1 gives "110".
    return std::to_string (static_cast<int> (std::lround (value * 100)));
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Table, ClapEditorOpening, ::testing::ValuesIn (kOpeningCases), [] (const auto& info)
{
    return "saved" + percent (info.param.savedScale) + "_host" + percent (info.param.hostScale);
});

namespace
{
// Worked rows: at host 1, a 1000 x 1000 box is width-bound, and 1000 * 460 / 900 = 511.1 gives
// 511. At host 2, 1000 is only 500 console pixels, below 675, so the minimum of 1350 x 690
// applies. At host 2, 1500 x 800 is 750 console pixels wide, a scale of 750 / 900.
struct HostResizeCase
{
    double hostScale;
    uint32_t askedWidth, askedHeight; // what the host proposes
    uint32_t width, height;           // what adjust_size answers and the window becomes
    // The two rows at host 0.75 pin the rounding. 1013 / 0.75 = 1350.67 is expected as 1351 editor
    // pixels, and 1012 / 0.75 = 1349.33 as 1349.
    double scaleAfter;                // the editor's scale (width / 900 in its own pixels)
};

// adjust_size gives the largest size of the console's proportions that fits the host's box,
// within 675 ... 1800 console pixels wide, in the host's pixels.
const HostResizeCase kHostResizeCases[] = {
    { 1.0, 1350, 690, 1350, 690, 1.5 },
    { 1.0, 1350, 10000, 1350, 690, 1.5 },
    { 1.0, 10000, 690, 1350, 690, 1.5 },
    { 1.0, 1000, 1000, 1000, 511, 1000.0 / 900.0 },
    { 1.0, 5000, 5000, 1800, 920, 2.0 },
    { 1.0, 100, 100, 675, 345, 0.75 },
    { 2.0, 1500, 800, 1500, 766, 750.0 / 900.0 },
    { 2.0, 1000, 1000, 1350, 690, 0.75 },
    { 0.75, 1013, 518, 1013, 518, 1351.0 / 900.0 },
    { 0.75, 1012, 517, 1012, 517, 1349.0 / 900.0 },
};

// Combines EditorTest's setup, which skips without a display, with one table row per test.
class ClapEditorHostResize : public ClapEditor, public ::testing::WithParamInterface<HostResizeCase>
{
};
} // namespace

TEST_P (ClapEditorHostResize, FollowsTheEditorsRulesAndReachesItsScale)
{
    const auto& c = GetParam();
    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (c.hostScale, error)) << error;
    const auto* gui = session.gui();
    const auto* p = instance->plugin();

    uint32_t w = c.askedWidth, h = c.askedHeight;
    ASSERT_TRUE (gui->adjust_size (p, &w, &h));
    EXPECT_EQ (w, c.width);
    EXPECT_EQ (h, c.height);

    // An adjusted size is accepted as it is.
    uint32_t again[2] = { w, h };
    // Adjusting twice must be stable; otherwise a host looping on adjust_size could keep shrinking
    // or growing the window.
    ASSERT_TRUE (gui->adjust_size (p, &again[0], &again[1]));
    EXPECT_EQ (again[0], w);
    EXPECT_EQ (again[1], h);

    uint32_t appliedW = 0, appliedH = 0;
    // The session gets the raw box, not the adjusted size, so the host's own resize path has to
    // reach the adjusted size. get_size then confirms it.
    ASSERT_TRUE (session.resize (c.askedWidth, c.askedHeight, appliedW, appliedH));
    uint32_t reported[2] = {};
    ASSERT_TRUE (gui->get_size (p, &reported[0], &reported[1]));
    EXPECT_EQ (reported[0], c.width);
    EXPECT_EQ (reported[1], c.height);
    EXPECT_NEAR (test::savedProperty (*instance, "uiScale").value_or (0.0), c.scaleAfter, 1e-6);

    // The editor asked for nothing of its own: the host's size stands.
    session.run (std::chrono::milliseconds (200));
    // The editor must not answer the host's resize with a request of its own, which could start a
    // back-and-forth of sizes.
    EXPECT_TRUE (instance->host().resizeRequests().empty());
    EXPECT_EQ (session.width(), c.width);
    EXPECT_EQ (session.height(), c.height);
}

INSTANTIATE_TEST_SUITE_P (Table, ClapEditorHostResize, ::testing::ValuesIn (kHostResizeCases), [] (const auto& info)
{
    return "host" + percent (info.param.hostScale) + "_box" + std::to_string (info.param.askedWidth) + "x"
           + std::to_string (info.param.askedHeight);
});

TEST_F (ClapEditor, EverySizeChangeRepaintsTheWholeWindowAtOnce)
{
    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    // An initial paint lets each later capture compare only the effect of the resize.
    session.run (std::chrono::milliseconds (600));

    // Larger, smaller, and a quick run of sizes as a user's drag gives them.
    const std::vector<std::pair<uint32_t, uint32_t>> sizes {
        { 1350, 690 }, { 1800, 920 }, { 675, 345 }, { 1000, 511 }, { 1040, 532 }, { 1100, 562 }, { 1350, 690 }
    };

    int step = 0;
    for (const auto& [width, height] : sizes)
    {
        SCOPED_TRACE (std::to_string (width) + " x " + std::to_string (height));
        uint32_t w = 0, h = 0;
        ASSERT_TRUE (session.resize (width, height, w, h));
        // The early frame is taken just 100 ms after the resize. Less than 0.2 % of it may differ
        // from the frame after a further 700 ms, so the first frame at the new size must already
        // be complete.
        session.run (std::chrono::milliseconds (100));
        const auto early = test::capture (session);
        // Only the width is asserted: the capture must already be at the new size for the
        // pixel-by-pixel comparison.
        ASSERT_EQ (early.width, width);

        session.run (std::chrono::milliseconds (700));
        const auto settled = test::capture (session);
        const test::PixelArea whole { 0, 0, static_cast<int> (width), static_cast<int> (height) };
        EXPECT_LT (test::differingShare (early, settled, whole), 0.002)
            << "saved as " << test::saveScreenshot (early, "resize-early-" + std::to_string (step));
        // A 10-pixel strip at the right edge must be lit, so the console reaches across the whole
        // new width.
        EXPECT_GT (test::meanBrightness (settled, { static_cast<int> (width) - 10, 0, 10, static_cast<int> (height) }), 4.0);
        ++step;
    }
}

namespace
{
class ClapEditorAtHostScale : public ClapEditor, public ::testing::WithParamInterface<double>
{
};
} // namespace

// The console lit, bypassed by the host, and in the middle of the power-up sweep, at host scales
// that make the window smaller, equal and larger than the design. The screenshots are for people
// to look at; the probes check that each state shows where it should.
TEST_P (ClapEditorAtHostScale, ShowsTheConsoleLitBypassedAndMidSweep)
{
    const double scale = GetParam();
    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (scale, error)) << error;
    // The window is the design size times the host scale, rounded: at 0.75 that is 675 x 345.
    EXPECT_EQ (session.width(), static_cast<uint32_t> (std::lround (900 * scale)));
    EXPECT_EQ (session.height(), static_cast<uint32_t> (std::lround (460 * scale)));
    session.run (std::chrono::milliseconds (600));

    const auto name = "scale-" + percent (scale);
    const auto areas = test::consoleAreas (session);

    const auto lit = test::capture (session);
    test::saveScreenshot (lit, name + "-lit");
    EXPECT_TRUE (test::showsLit (lit, areas));

    const auto bypass = test::clapIdOf ("bypass");
    // Setting bypass through the host darkens both arcs. The 400 ms run lets the editor follow
    // before the capture.
    test::flushValue (*instance, bypass, 1.0);
    session.run (std::chrono::milliseconds (400));
    const auto bypassed = test::capture (session);
    test::saveScreenshot (bypassed, name + "-bypassed");
    EXPECT_TRUE (test::showsDark (bypassed, areas));

    // Turning bypass off starts the power-up sweep. waitForMidSweep is called with no run in
    // between so that the sweep's early frames are not missed.
    test::flushValue (*instance, bypass, 0.0);
    const auto midSweep = test::waitForMidSweep (session);
    ASSERT_TRUE (midSweep.has_value()) << "the knobs light before the dial";
    test::saveScreenshot (*midSweep, name + "-mid-sweep");
}

// The test names become percent75, percent100 and percent200.
INSTANTIATE_TEST_SUITE_P (HostScales, ClapEditorAtHostScale, ::testing::Values (0.75, 1.0, 2.0),
                          [] (const auto& info) { return "percent" + percent (info.param); });

// A third-party editor (zam-plugins, whose toolkit runs on the host's timer) in our host window:
// it paints, and shows a parameter the host changes once its timer has run.
TEST (ThirdPartyEditor, ZamCompPaintsAndFollowsTheHostOnItsTimer)
{
    // A plain TEST has no EditorTest setup, so the display check has to be made here.
    REQUIRE_DISPLAY();
    test::LoadedPlugin zam ("/usr/lib/clap/ZamComp.clap");
    auto instance = zam.makeInstance();
    ASSERT_NE (instance, nullptr);

    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    // This plug-in's toolkit registers at least one host timer, which is what lets it follow
    // parameter changes.
    EXPECT_FALSE (instance->host().timers().empty());
    session.run (std::chrono::milliseconds (500));
    const auto before = test::capture (session);
    EXPECT_TRUE (host::isPaintedOver (before.pixels));

    const auto params = instance->params();
    ASSERT_FALSE (params.empty());
    // Moves the first parameter to its maximum through the host. Any pixel that changes after the
    // timer has run shows the editor followed it.
    test::flushValue (*instance, params.front().id, params.front().maxValue);
    session.run (std::chrono::milliseconds (500));
    const auto after = test::capture (session);
    EXPECT_GT (test::differingShare (after, before, { 0, 0, static_cast<int> (after.width), static_cast<int> (after.height) }), 0.0);
    session.close();
}
