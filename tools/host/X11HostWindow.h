#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::host
{
// A top-level X11 window of the host's own, into which a plug-in embeds its editor.
class X11HostWindow
{
public:
    // Connects to $DISPLAY and maps a window of the given size. Null with `error` set when
    // there is no display. A host that handles X errors installs a handler that logs them and
    // makes the window-manager atoms; one that does not leaves Xlib's default handler, which
    // ends the process on any X error of any connection.
    static std::unique_ptr<X11HostWindow> open (uint32_t width, uint32_t height, const std::string& title, std::string& error,
                                                bool handleXErrors = true);
    ~X11HostWindow();

    X11HostWindow (const X11HostWindow&) = delete;
    X11HostWindow& operator= (const X11HostWindow&) = delete;

    unsigned long windowId() const noexcept { return window; }
    uint32_t width() const noexcept { return currentWidth; }
    uint32_t height() const noexcept { return currentHeight; }

    void resize (uint32_t width, uint32_t height);
    // Serves the window's pending events (without blocking). Unless the connection was found
    // readable, only events Xlib has already read are looked at, which costs no system call.
    void processEvents (bool connectionReadable = true);
    // The display connection's descriptor: readable when events arrive.
    int connectionFd() const;

    // The window's pixels (with the embedded editor), as 0xRRGGBB values row by row.
    std::vector<uint32_t> capture();
    // An area of the screen as it shows (with any window over ours, such as a pop-up menu).
    std::vector<uint32_t> captureScreen (int x, int y, uint32_t width, uint32_t height);

    // X errors seen since the window opened (they are logged, not fatal).
    static int errorCount();

    // What careless hosts do under an embedded editor: destroy the window, or close the
    // connection that owns it. Afterwards the window shows nothing and takes no calls.
    void destroyWindow();
    void closeConnection();

private:
    X11HostWindow() = default;

    void* display = nullptr; // Display*
    unsigned long window = 0;
    uint32_t currentWidth = 0, currentHeight = 0;
};

// The colour of the host window itself, before anything is embedded and painted in it.
inline constexpr uint32_t kHostWindowBackground = 0x000000;

// True when something painted over the host window: at least one pixel differs from its
// background (a window the editor never painted stays all background).
bool isPaintedOver (const std::vector<uint32_t>& pixels);
// The number of distinct colours (to tell a painted console from a flat fill).
size_t countDistinctColours (const std::vector<uint32_t>& pixels);
} // namespace quorvel::host
