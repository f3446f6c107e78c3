#pragma once

#include "PluginInstance.h"
#include "X11HostWindow.h"

#include <chrono>
#include <memory>
#include <string>

namespace quorvel::host
{
// A plug-in editor embedded in a host window: create, set_parent, show; resize through
// adjust_size/set_size; pump the main loop; screenshot; hide and destroy on close.
class GuiSession
{
public:
    explicit GuiSession (PluginInstance& instance);
    ~GuiSession();

    GuiSession (const GuiSession&) = delete;
    GuiSession& operator= (const GuiSession&) = delete;

    bool open (double scale, std::string& error);
    // Asks the plug-in to adjust the size, applies what it answers; returns the size applied.
    bool resize (uint32_t width, uint32_t height, uint32_t& appliedWidth, uint32_t& appliedHeight);
    // Runs the host's main loop: the plug-in's timers, the window's events, and flush requests.
    void run (std::chrono::milliseconds duration);
    std::vector<uint32_t> capture();
    std::vector<uint32_t> captureScreen (int x, int y, uint32_t width, uint32_t height);
    void close();

    bool isOpen() const noexcept { return created; }
    uint32_t width() const noexcept { return window != nullptr ? window->width() : 0; }
    uint32_t height() const noexcept { return window != nullptr ? window->height() : 0; }
    unsigned long windowId() const noexcept { return window != nullptr ? window->windowId() : 0; }
    const clap_plugin_gui_t* gui() const noexcept { return guiExtension; }
    // The host's window the editor is embedded in; null before open.
    X11HostWindow* hostWindow() const noexcept { return window.get(); }

private:
    PluginInstance& instance;
    const clap_plugin_gui_t* guiExtension = nullptr;
    std::unique_ptr<X11HostWindow> window;
    bool created = false;
};
} // namespace quorvel::host
