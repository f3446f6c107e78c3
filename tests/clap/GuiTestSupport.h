#pragma once

#include "ClapTestSupport.h"
#include "GuiSession.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test
{
bool haveDisplay();

// Ends the current test as skipped when there is no X display to open the editor on.
#define REQUIRE_DISPLAY()                 \
    if (! ::quorvel::test::haveDisplay()) \
        GTEST_SKIP() << "DISPLAY is not set; the editor tests run under Xvfb (make test)"

// A fresh instance of the built plug-in for each editor test; skipped without a display.
class EditorTest : public ClapInstanceTest
{
protected:
    void SetUp() override;
};

// The console's design size: every position below is in these units.
inline constexpr double kConsoleWidth = 900.0;

// A console position in the host window's pixels (the console fills the window, scaled by width).
struct WindowPoint
{
    int x = 0, y = 0;
};
WindowPoint toWindow (const host::GuiSession& session, double consoleX, double consoleY);

// Runs xdotool with `arguments` while the session's main loop keeps running (as it does for a
// user at a real host), then goes on running it for `settle`. False when xdotool failed.
bool xdotool (host::GuiSession& session, const std::vector<std::string>& arguments,
              std::chrono::milliseconds settle = std::chrono::milliseconds (120));

// A vertical drag with the left button from a console position by `consoleDy` units (negative:
// upwards) in `steps` moves, optionally with shift held from the press.
bool dragVertically (host::GuiSession& session, double consoleX, double consoleY, double consoleDy,
                     int steps = 12, bool withShift = false);
bool clickAt (host::GuiSession& session, double consoleX, double consoleY, int button = 1, int repeat = 1,
              std::chrono::milliseconds settle = std::chrono::milliseconds (120));

// Top-level windows (children of the root) that are mapped, other than the host's own window.
struct ScreenWindow
{
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};
std::vector<ScreenWindow> otherTopLevelWindows (const host::GuiSession& session);
// Mapped top-level windows that bypass the window manager (override-redirect), as pop-up menus do.
std::vector<ScreenWindow> mappedPopUpWindows();

// Kills the X client that owns the editor's window in the session's window, as a window
// manager's kill does (or a connection the server drops). False when there was none.
bool killEditorsXClient (const host::GuiSession& session);

// Pixels of one capture, with region statistics over console rectangles.
struct Capture
{
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;

    uint32_t at (uint32_t x, uint32_t y) const { return pixels[static_cast<size_t> (y) * width + x]; }
};
Capture capture (host::GuiSession& session);

// A rectangle of window pixels.
struct PixelArea
{
    int x = 0, y = 0, width = 0, height = 0;
};
PixelArea toWindowArea (const host::GuiSession& session, double x, double y, double width, double height);

// Mean of (r + g + b) / 3 over an area.
double meanBrightness (const Capture& image, PixelArea area);
// Share of pixels in an area that read as lit orange (red well above blue, and bright).
double orangeShare (const Capture& image, PixelArea area);
// Share of pixels in an area where the two captures differ by more than `tolerance` in a channel.
double differingShare (const Capture& a, const Capture& b, PixelArea area, int tolerance = 24);

// The window areas whose look tells the console's state: the decay dial, the mix knob and the
// power button.
struct ConsoleAreas
{
    PixelArea dial, mix, power;
};
ConsoleAreas consoleAreas (const host::GuiSession& session);

// The console lit: the dial's and the mix knob's arcs glow.
::testing::AssertionResult showsLit (const Capture& image, const ConsoleAreas& areas);
// The console dark: neither arc glows, and the power button still shows.
::testing::AssertionResult showsDark (const Capture& image, const ConsoleAreas& areas);

// The meters' window area.
PixelArea meterArea (const host::GuiSession& session);
// Plays noise through the active instance in real time while the session runs (about a second),
// and returns the largest share of the meters' area that differed from `rest` meanwhile: well
// above 0 when the editor ticks and follows the sound.
double meterMovementWhilePlaying (host::PluginInstance& instance, host::GuiSession& session, const Capture& rest);

// Right after power is switched on: runs the session until a frame shows the knobs lighting up
// while the decay dial, last in the sweep, is still dark, and returns that frame (none if no
// such frame came within about half a second).
std::optional<Capture> waitForMidSweep (host::GuiSession& session);

// Saves a capture as PNG into the build tree's screenshot folder; returns the path.
std::string saveScreenshot (const Capture& image, const std::string& name);
std::string screenshotPath (const std::string& name);

// The saved state's "uiScale" and "preset" properties, as our host reads them from the plug-in.
std::optional<double> savedProperty (host::PluginInstance& instance, const std::string& name);
// The plug-in's saved state with the "uiScale" property replaced, as a host would hand it back.
std::vector<uint8_t> stateWithUiScale (host::PluginInstance& instance, double uiScale);

// A parameter's value as the host reads it (normalised 0 ... 1).
double paramValue (host::PluginInstance& instance, const char* paramId);
} // namespace quorvel::test
