/*
 * Helpers shared by the editor tests. Console coordinates become window pixels by one factor, the
 * window's width over kConsoleWidth, and toWindowArea turns console rectangles into the pixel
 * areas that the measuring functions read from a Capture, clipped to the image. Input is sent by
 * spawning xdotool while the session keeps serving its window and timers. X windows are looked up
 * over a short-lived Xlib connection of their own. Screenshots are written as PNG files, and
 * single attributes are read from or rewritten in the plug-in's saved XML state.
 */
#include "GuiTestSupport.h"

#include "PngFile.h"
#include "RealtimePlayer.h"

#include <X11/Xlib.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Passed to posix_spawnp so that xdotool inherits this process's environment, DISPLAY included.
extern char** environ;

namespace quorvel::test
{
bool haveDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    return display != nullptr && *display != 0;
}

void EditorTest::SetUp()
{
    REQUIRE_DISPLAY();
    ClapInstanceTest::SetUp();
}

namespace
{
// A console length in the window's pixels.
double toWindowLength (const host::GuiSession& session, double consoleLength)
{
    // Both axes use the width's factor, so a window twice the console's width maps 100 console
    // units to 200 pixels across and down alike.
    return consoleLength * session.width() / kConsoleWidth;
}
} // namespace

WindowPoint toWindow (const host::GuiSession& session, double consoleX, double consoleY)
{
    return { static_cast<int> (std::lround (toWindowLength (session, consoleX))),
             static_cast<int> (std::lround (toWindowLength (session, consoleY))) };
}

PixelArea toWindowArea (const host::GuiSession& session, double x, double y, double width, double height)
{
    // Width and height come from the two rounded corners, not from rounding the size itself: at
    // scale 1, x 10.4 and width 10.4 give corners 10 and 21, so width 11, and an area starting at
    // 20.8 begins at that same pixel.
    const auto topLeft = toWindow (session, x, y);
    const auto bottomRight = toWindow (session, x + width, y + height);
    return { topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y };
}

bool xdotool (host::GuiSession& session, const std::vector<std::string>& arguments, std::chrono::milliseconds settle)
{
    std::vector<std::string> words { "xdotool" };
    words.insert (words.end(), arguments.begin(), arguments.end());
    // posix_spawnp wants mutable char pointers; they point into `words`, which outlives the spawn,
    // and the list must end with a null pointer.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    pid_t child = 0;
    if (posix_spawnp (&child, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;

    // The host keeps serving its window and the plug-in's timers while the input arrives.
    int status = 0;
    // Polls with WNOHANG instead of blocking: 0 means xdotool still runs, so the session runs 5
    // ms; a negative result is an error and gives false.
    for (;;)
    {
        const auto finished = waitpid (child, &status, WNOHANG);
        if (finished == child)
            break;
        if (finished < 0)
            return false;
        session.run (std::chrono::milliseconds (5));
    }

    // The settle time lets the editor handle the last input events before the caller inspects it.
    session.run (settle);
    // True only for a normal exit with status 0; a child ended by a signal gives false.
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

namespace
{
std::vector<std::string> moveTo (const host::GuiSession& session, WindowPoint p)
{
    // With --window the coordinates are relative to the host's window, not the screen.
    return { "mousemove", "--window", std::to_string (session.windowId()), std::to_string (p.x), std::to_string (p.y) };
}

void append (std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert (to.end(), more.begin(), more.end());
}
} // namespace

bool dragVertically (host::GuiSession& session, double consoleX, double consoleY, double consoleDy, int steps, bool withShift)
{
    const auto start = toWindow (session, consoleX, consoleY);
    std::vector<std::string> words = moveTo (session, start);
    append (words, { "sleep", "0.05" });
    if (withShift)
        append (words, { "keydown", "shift" });
    append (words, { "mousedown", "1", "sleep", "0.03" });

    // Step i moves to consoleDy * i / steps, so the last step lands exactly on consoleY +
    // consoleDy: with consoleDy -60 and 3 steps the pointer visits -20, -40 and -60 from the
    // start.
    for (int i = 1; i <= steps; ++i)
    {
        append (words, moveTo (session, toWindow (session, consoleX, consoleY + consoleDy * i / steps)));
        append (words, { "sleep", "0.02" });
    }

    append (words, { "mouseup", "1" });
    if (withShift)
        append (words, { "keyup", "shift" });
    return xdotool (session, words);
}

bool clickAt (host::GuiSession& session, double consoleX, double consoleY, int button, int repeat, std::chrono::milliseconds settle)
{
    auto words = moveTo (session, toWindow (session, consoleX, consoleY));
    // The clicks are repeated `repeat` times, 60 ms apart.
    append (words, { "sleep", "0.05", "click", "--repeat", std::to_string (repeat), "--delay", "60", std::to_string (button) });
    return xdotool (session, words, settle);
}

namespace
{
// The children of a window, bottom first.
std::vector<Window> childrenOf (Display* d, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    // XQueryTree lists children in stacking order; if the query fails the result stays empty, and
    // the list it allocates is freed with XFree.
    if (XQueryTree (d, window, &root, &parent, &children, &count) != 0)
    {
        found.assign (children, children + count);
        XFree (children);
    }
    return found;
}

// Mapped top-level windows (children of the root, InputOutput) whose attributes pass `keep`.
template <typename Keep>
std::vector<ScreenWindow> mappedTopLevelWindows (Keep&& keep)
{
    std::vector<ScreenWindow> found;
    // A connection of its own, opened and closed on each call, so that nothing is left on the
    // session's connection.
    Display* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return found;

    for (const auto child : childrenOf (d, DefaultRootWindow (d)))
    {
        XWindowAttributes attributes {};
        // Skips windows whose attributes cannot be read, windows not viewable, and input-only
        // windows, which never show pixels.
        if (XGetWindowAttributes (d, child, &attributes) == 0 || attributes.map_state != IsViewable
            || attributes.c_class == InputOnly || ! keep (child, attributes))
            continue;
        found.push_back ({ child, attributes.x, attributes.y, attributes.width, attributes.height });
    }

    XCloseDisplay (d);
    return found;
}
} // namespace

std::vector<ScreenWindow> otherTopLevelWindows (const host::GuiSession& session)
{
    // Every viewable top-level window except the host's own.
    return mappedTopLevelWindows ([&session] (Window w, const XWindowAttributes&) { return w != session.windowId(); });
}

std::vector<ScreenWindow> mappedPopUpWindows()
{
    // Override-redirect windows bypass the window manager, which is how pop-ups appear as children
    // of the root.
    return mappedTopLevelWindows ([] (Window, const XWindowAttributes& attributes) { return attributes.override_redirect != 0; });
}

bool killEditorsXClient (const host::GuiSession& session)
{
    Display* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return false;

    // The editor's window is the first child of the host's window; XKillClient given a window's id
    // ends the X client that created it.
    const auto editors = childrenOf (d, session.windowId());
    if (! editors.empty())
    {
        XKillClient (d, editors.front());
        // XSync sends the kill and waits for it before the connection closes.
        XSync (d, False);
    }
    XCloseDisplay (d);
    return ! editors.empty();
}

Capture capture (host::GuiSession& session)
{
    Capture image { session.capture(), session.width(), session.height() };
    // A pixel count that does not match width times height means the capture failed; the empty
    // Capture returned has no pixels, so every measure below gives 0 over it.
    if (image.pixels.size() != static_cast<size_t> (image.width) * image.height)
    {
        ADD_FAILURE() << "the host window could not be captured (it must lie on the screen)";
        image = {};
    }
    return image;
}

namespace
{
struct Channels
{
    int r, g, b;
};

Channels channelsOf (uint32_t p)
{
    // Pixels are packed as 0xRRGGBB in the low 24 bits; the top byte is ignored.
    return { static_cast<int> ((p >> 16) & 0xff), static_cast<int> ((p >> 8) & 0xff), static_cast<int> (p & 0xff) };
}

template <typename Visit>
void forEachPixel (const Capture& image, PixelArea area, Visit&& visit)
{
    // The area is clipped to the image: a partly outside area is measured over its inside part
    // only, and a fully outside one visits nothing.
    const int x0 = std::max (0, area.x), y0 = std::max (0, area.y);
    const int x1 = std::min (static_cast<int> (image.width), area.x + area.width);
    const int y1 = std::min (static_cast<int> (image.height), area.y + area.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            visit (static_cast<uint32_t> (x), static_cast<uint32_t> (y));
}

template <typename Test>
double shareOf (const Capture& image, PixelArea area, Test&& test)
{
    size_t total = 0, matching = 0;
    forEachPixel (image, area, [&] (uint32_t x, uint32_t y)
    {
        ++total;
        if (test (x, y))
            ++matching;
    });
    // An area with no pixels gives 0 instead of dividing by zero.
    return total > 0 ? static_cast<double> (matching) / static_cast<double> (total) : 0.0;
}
} // namespace

double meanBrightness (const Capture& image, PixelArea area)
{
    double sum = 0.0;
    size_t total = 0;
    forEachPixel (image, area, [&] (uint32_t x, uint32_t y)
    {
        const auto c = channelsOf (image.at (x, y));
        sum += (c.r + c.g + c.b) / 3.0;
        ++total;
    });
    return total > 0 ? sum / static_cast<double> (total) : 0.0;
}

double orangeShare (const Capture& image, PixelArea area)
{
    return shareOf (image, area, [&] (uint32_t x, uint32_t y)
    {
        const auto c = channelsOf (image.at (x, y));
        // Orange: red at least 120, at least 70 above blue, and above green. (230, 140, 40)
        // passes; (200, 200, 40) fails on green.
        return c.r >= 120 && c.r >= c.b + 70 && c.g < c.r;
    });
}

double differingShare (const Capture& a, const Capture& b, PixelArea area, int tolerance)
{
    // Captures of different sizes count as differing everywhere.
    if (a.width != b.width || a.height != b.height)
        return 1.0;

    return shareOf (a, area, [&] (uint32_t x, uint32_t y)
    {
        const auto p = channelsOf (a.at (x, y)), q = channelsOf (b.at (x, y));
        // A pixel differs when any channel is off by more than `tolerance`: with 8, 100 against
        // 109 differs, 100 against 108 does not.
        return std::abs (p.r - q.r) > tolerance || std::abs (p.g - q.g) > tolerance || std::abs (p.b - q.b) > tolerance;
    });
}

namespace
{
// Shares of orange above which an arc glows, and below which it is dark.
constexpr double kLitDialShare = 0.05;
constexpr double kLitMixShare = 0.02;
// Below both lit thresholds, so a share between kDarkShare and the lit one counts as neither lit
// nor dark.
constexpr double kDarkShare = 0.002;
// Mean brightness of the power button's area while it shows.
constexpr double kVisiblePowerBrightness = 20.0;
} // namespace

ConsoleAreas consoleAreas (const host::GuiSession& session)
{
    // Converted at the session's current size, so the areas must be taken again after a resize.
    return { toWindowArea (session, 58, 110, 264, 257), toWindowArea (session, 356, 89, 102, 99),
             toWindowArea (session, 775, 12, 43, 42) };
}

::testing::AssertionResult showsLit (const Capture& image, const ConsoleAreas& areas)
{
    const auto dial = orangeShare (image, areas.dial), mix = orangeShare (image, areas.mix);
    if (dial > kLitDialShare && mix > kLitMixShare)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not lit: orange share of the dial " << dial << " (lit above " << kLitDialShare
                                         << "), of the mix knob " << mix << " (lit above " << kLitMixShare << ")";
}

::testing::AssertionResult showsDark (const Capture& image, const ConsoleAreas& areas)
{
    const auto dial = orangeShare (image, areas.dial), mix = orangeShare (image, areas.mix);
    const auto power = meanBrightness (image, areas.power);
    // The power button must also show: a blank or failed capture has no orange either, but its
    // brightness of 0 keeps it from passing as dark.
    if (dial < kDarkShare && mix < kDarkShare && power > kVisiblePowerBrightness)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not dark: orange share of the dial " << dial << " and of the mix knob " << mix
                                         << " (dark below " << kDarkShare << "), power button brightness " << power
                                         << " (shows above " << kVisiblePowerBrightness << ")";
}

PixelArea meterArea (const host::GuiSession& session)
{
    return toWindowArea (session, 632, 343, 34, 55);
}

double meterMovementWhilePlaying (host::PluginInstance& instance, host::GuiSession& session, const Capture& rest)
{
    // A second of noise at the instance's own rate, played in blocks of its largest frame count.
    host::RealtimePlayer player (instance, host::makeTestSignal ("noise", instance.sampleRate(), static_cast<size_t> (instance.sampleRate())),
                                 instance.maxFrames());
    player.start();
    double moved = 0.0;
    // Keeps the largest change seen over eight frames 150 ms apart, since the bars rise and fall
    // with the noise.
    for (int frame = 0; frame < 8; ++frame)
    {
        session.run (std::chrono::milliseconds (150));
        moved = std::max (moved, differingShare (capture (session), rest, meterArea (session)));
    }
    player.stop();
    return moved;
}

std::optional<Capture> waitForMidSweep (host::GuiSession& session)
{
    const auto areas = consoleAreas (session);
    for (int attempt = 0; attempt < 40; ++attempt)
    {
        session.run (std::chrono::milliseconds (15));
        auto frame = capture (session);
        // Mid-sweep means the mix knob is already lit while the dial is still dark; after 40 polls
        // of 15 ms without that, it gives nothing.
        if (orangeShare (frame, areas.mix) > kLitMixShare && orangeShare (frame, areas.dial) < kDarkShare)
            return frame;
    }
    return std::nullopt;
}

std::string screenshotPath (const std::string& name)
{
    const std::string folder = QUORVEL_SCREENSHOT_DIR;
    // The result of mkdir is ignored, so a folder that already exists is fine.
    mkdir (folder.c_str(), 0755);
    return folder + "/" + name + ".png";
}

std::string saveScreenshot (const Capture& image, const std::string& name)
{
    const auto path = screenshotPath (name);
    // A failed write records a test failure but still returns the path, for use in messages.
    if (! host::writePng (path, image.pixels, image.width, image.height))
        ADD_FAILURE() << "cannot write " << path;
    return path;
}

std::optional<double> savedProperty (host::PluginInstance& instance, const std::string& name)
{
    std::vector<uint8_t> state;
    if (! instance.saveState (state))
        return std::nullopt;

    const auto text = xmlStateText (state);
    // The leading space and the =" keep another attribute that merely ends in the same name from
    // matching: "mix" never matches " drymix=\"". strtod reads the number and stops at the closing
    // quote.
    const auto key = " " + name + "=\"";
    const auto at = text.find (key);
    if (at == std::string::npos)
        return std::nullopt;
    return std::strtod (text.c_str() + at + key.size(), nullptr);
}

std::vector<uint8_t> stateWithUiScale (host::PluginInstance& instance, double uiScale)
{
    std::vector<uint8_t> state;
    if (! instance.saveState (state))
        return {};

    auto text = xmlStateText (state);
    const std::string key = " uiScale=\"";
    const auto at = text.find (key);
    if (at == std::string::npos)
        return {};
    // Only the text between the quotes is replaced; %g writes 1.5 as "1.5" and 2 as "2". Empty
    // state comes back when saving fails or uiScale is not there.
    const auto valueEnd = text.find ('"', at + key.size());
    char value[32];
    std::snprintf (value, sizeof (value), "%g", uiScale);
    text.replace (at + key.size(), valueEnd - (at + key.size()), value);
    return xmlStateBlock (text);
}

double paramValue (host::PluginInstance& instance, const char* paramId)
{
    // -1 stands in when the instance gives no value for the parameter.
    return instance.paramValue (clapIdOf (paramId)).value_or (-1.0);
}
} // namespace quorvel::test
