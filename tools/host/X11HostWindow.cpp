/*
 * Gives a plug-in editor an X11 window to embed into and lets a test read back what it painted.
 * open connects to the display, can install a logging error handler, then creates and maps a black
 * window and waits briefly for it to show. processEvents keeps the stored size in step with
 * configure events, and capture and captureScreen read pixels through grabPixels. After
 * destroyWindow or closeConnection, later calls find the cleared display or window and do nothing.
 */
#include "X11HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

namespace quorvel::host
{
namespace
{
// Counts errors across all connections, since the handler is process-wide; errorCount reads it.
std::atomic<int> xErrors { 0 };

// Bare X servers (Xvfb without a window manager) would otherwise end the whole process on the
// first protocol error a plug-in causes.
int logXError (Display* d, XErrorEvent* event)
{
    char text[256] = {};
    XGetErrorText (d, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "[qvhost] X error: %s (request %d)\n", text, event->request_code);
    ++xErrors;
    // Xlib ignores this return value; only the count and the log line record the error.
    return 0;
}

// Window-manager atoms a plug-in toolkit looks up but does not create; without a window
// manager they would not exist. They live as long as our connection stays open.
void createWindowManagerAtoms (Display* d)
{
    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                            "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                            "_NET_WM_STATE_HIDDEN", "_NET_WM_NAME", "UTF8_STRING" };
    for (const auto* name : names)
        XInternAtom (d, name, False);
}
} // namespace

std::unique_ptr<X11HostWindow> X11HostWindow::open (uint32_t width, uint32_t height, const std::string& title, std::string& error,
                                                    bool handleXErrors)
{
    const char* displayName = std::getenv ("DISPLAY");

    if (displayName == nullptr || *displayName == 0)
    {
        error = "DISPLAY is not set";
        return nullptr;
    }

    // This must come before any other Xlib call for connections to be usable from several threads,
    // such as the plug-in's own.
    XInitThreads();
    auto* d = XOpenDisplay (displayName);

    if (d == nullptr)
    {
        error = std::string ("cannot open display ") + displayName;
        return nullptr;
    }

    if (handleXErrors)
    {
        // The handler applies to every connection in the process, the plug-in's included.
        XSetErrorHandler (&logXError);
        createWindowManagerAtoms (d);
    }

    std::unique_ptr<X11HostWindow> w (new X11HostWindow());
    w->display = d;
    w->currentWidth = width;
    w->currentHeight = height;

    const int screen = DefaultScreen (d);
    w->window = XCreateSimpleWindow (d, RootWindow (d, screen), 0, 0, width, height, 0,
                                     BlackPixel (d, screen), BlackPixel (d, screen));
    XStoreName (d, w->window, title.c_str());
    XSelectInput (d, w->window, StructureNotifyMask | ExposureMask);
    XMapWindow (d, w->window);
    // The loop below then polls up to 200 times, 5 ms apart (about one second), and returns the
    // window whether or not MapNotify arrived.
    XSync (d, False);

    // Wait for the map so the editor embeds into a viewable window.
    for (int i = 0; i < 200; ++i)
    {
        XEvent event;
        if (XCheckTypedWindowEvent (d, w->window, MapNotify, &event))
            break;
        XSync (d, False);
        struct timespec pause { 0, 5'000'000 };
        nanosleep (&pause, nullptr);
    }

    return w;
}

X11HostWindow::~X11HostWindow()
{
    auto* d = static_cast<Display*> (display);

    if (d == nullptr)
        return;

    // The window is destroyed while the connection is still open; after closeConnection the
    // display is null and nothing here runs.
    destroyWindow();
    XCloseDisplay (d);
}

void X11HostWindow::destroyWindow()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr || window == 0)
        return;

    XDestroyWindow (d, window);
    XSync (d, False);
    window = 0;
    // The connection stays open, so connectionFd and captureScreen still work.
    currentWidth = currentHeight = 0;
}

void X11HostWindow::closeConnection()
{
    if (display == nullptr)
        return;

    XCloseDisplay (static_cast<Display*> (display));
    display = nullptr;
    // Closing the connection also frees the window on the server, so only the fields are cleared
    // here.
    window = 0;
    currentWidth = currentHeight = 0;
}

void X11HostWindow::resize (uint32_t width, uint32_t height)
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr || window == 0)
        return;
    // The stored size changes at once, before the server confirms it, so capture reads the
    // requested area.
    currentWidth = width;
    currentHeight = height;
    XResizeWindow (d, window, width, height);
    XSync (d, False);
}

void X11HostWindow::processEvents (bool connectionReadable)
{
    auto* d = static_cast<Display*> (display);
    // When the connection is not readable, XEventsQueued in QueuedAlready mode checks only Xlib's
    // buffer, and a zero means there is nothing to serve.
    if (d == nullptr || (! connectionReadable && XEventsQueued (d, QueuedAlready) == 0))
        return;

    // Every pending event is taken; only a ConfigureNotify for this window changes state, and the
    // rest are dropped.
    while (XPending (d) > 0)
    {
        XEvent event;
        XNextEvent (d, &event);

        if (event.type == ConfigureNotify && event.xconfigure.window == window)
        {
            currentWidth = static_cast<uint32_t> (event.xconfigure.width);
            currentHeight = static_cast<uint32_t> (event.xconfigure.height);
        }
    }
}

int X11HostWindow::connectionFd() const
{
    return display != nullptr ? ConnectionNumber (static_cast<Display*> (display)) : -1;
}

namespace
{
// Pixels of a drawable's area as 0xRRGGBB values, converted through the image's channel masks so
// that any TrueColor depth gives the same result.
std::vector<uint32_t> grabPixels (Display* d, Drawable drawable, int x, int y, uint32_t width, uint32_t height)
{
    // Waits for the server to handle all pending requests so that the image reflects drawing
    // already sent.
    XSync (d, False);
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage (d, drawable, x, y, width, height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    auto channel = [] (unsigned long p, unsigned long mask)
    {
        if (mask == 0)
            return 0u;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const auto max = mask >> shift;
        // Scales each channel to 0..255: with a red mask of 0xF800 the shift is 11 and max is 31,
        // so 31 gives 255 and 16 gives 131.
        return static_cast<uint32_t> (((p & mask) >> shift) * 255 / max);
    };

    pixels.resize (static_cast<size_t> (width) * height);

    for (uint32_t row = 0; row < height; ++row)
    {
        for (uint32_t column = 0; column < width; ++column)
        {
            const auto p = XGetPixel (image, static_cast<int> (column), static_cast<int> (row));
            pixels[static_cast<size_t> (row) * width + column]
                = (channel (p, image->red_mask) << 16) | (channel (p, image->green_mask) << 8) | channel (p, image->blue_mask);
        }
    }

    XDestroyImage (image);
    return pixels;
}
} // namespace

std::vector<uint32_t> X11HostWindow::capture()
{
    if (display == nullptr || window == 0)
        return {};
    // Returns empty once the window or the connection is gone.
    return grabPixels (static_cast<Display*> (display), window, 0, 0, currentWidth, currentHeight);
}

std::vector<uint32_t> X11HostWindow::captureScreen (int x, int y, uint32_t width, uint32_t height)
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return {};
    // Reads from the root window, so anything on top of ours in that area shows as well.
    return grabPixels (d, DefaultRootWindow (d), x, y, width, height);
}

int X11HostWindow::errorCount() { return xErrors.load(); }

bool isPaintedOver (const std::vector<uint32_t>& pixels)
{
    // An empty buffer counts as not painted.
    for (const auto p : pixels)
        if (p != kHostWindowBackground)
            return true;
    return false;
}

size_t countDistinctColours (const std::vector<uint32_t>& pixels)
{
    return std::unordered_set<uint32_t> (pixels.begin(), pixels.end()).size();
}
} // namespace quorvel::host
