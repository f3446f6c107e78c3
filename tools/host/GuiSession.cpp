/*
 * Runs a plug-in editor embedded in an X11 window that the session owns. open checks that the
 * plug-in's gui extension supports embedded X11, opens the host window, then calls create,
 * set_scale and get_size, installs a resize handler on the host and calls set_parent before show.
 * The created flag records that create succeeded, and close undoes only what was done, so it
 * serves every failure path in open as well as the destructor. run pumps the instance's main loop,
 * passing on window events and flush requests.
 */
#include "GuiSession.h"

namespace quorvel::host
{
GuiSession::GuiSession (PluginInstance& owner)
    : instance (owner),
      guiExtension (owner.extension<clap_plugin_gui_t> (CLAP_EXT_GUI))
{
}

GuiSession::~GuiSession()
{
    close();
}

bool GuiSession::open (double scale, std::string& error)
{
    const auto* plugin = instance.plugin();

    if (guiExtension == nullptr)
    {
        error = "the plug-in has no gui extension";
        return false;
    }

    if (! guiExtension->is_api_supported (plugin, CLAP_WINDOW_API_X11, false))
    {
        error = "the plug-in does not embed in X11 windows";
        return false;
    }

    // The window comes first: it connects to the display and makes sure the window-manager
    // atoms exist before the plug-in's toolkit opens its own connection.
    window = X11HostWindow::open (320, 240, "qvhost", error, instance.host().hostOptions().handlesXErrors);

    if (window == nullptr)
        return false;

    if (! guiExtension->create (plugin, CLAP_WINDOW_API_X11, false))
    {
        error = "gui.create failed";
        window.reset();
        return false;
    }

    // Set as soon as create succeeds, so a later failure's close still calls hide and destroy.
    created = true;
    guiExtension->set_scale (plugin, scale);

    uint32_t w = 0, h = 0;
    if (! guiExtension->get_size (plugin, &w, &h) || w == 0 || h == 0)
    {
        error = "gui.get_size failed";
        close();
        return false;
    }

    window->resize (w, h);
    // The handler captures this, which is why close always clears it; the plug-in's request_resize
    // then resizes the host window through it.
    instance.host().setResizeHandler ([this] (uint32_t newWidth, uint32_t newHeight)
    {
        if (window == nullptr)
            return false;
        window->resize (newWidth, newHeight);
        return true;
    });

    clap_window_t parent {};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window->windowId();

    if (! guiExtension->set_parent (plugin, &parent))
    {
        error = "gui.set_parent failed";
        close();
        return false;
    }

    guiExtension->show (plugin);
    return true;
}

bool GuiSession::resize (uint32_t width, uint32_t height, uint32_t& appliedWidth, uint32_t& appliedHeight)
{
    if (! created)
        return false;

    const auto* plugin = instance.plugin();

    if (! guiExtension->can_resize (plugin))
        return false;

    // adjust_size may change the requested size in place; the host window takes whatever it
    // answers before set_size tells the plug-in.
    appliedWidth = width;
    appliedHeight = height;

    if (! guiExtension->adjust_size (plugin, &appliedWidth, &appliedHeight))
        return false;

    window->resize (appliedWidth, appliedHeight);
    return guiExtension->set_size (plugin, appliedWidth, appliedHeight);
}

void GuiSession::run (std::chrono::milliseconds duration)
{
    instance.runMainLoop (duration, [this] (bool windowEventsArrived)
    {
        if (window != nullptr)
            window->processEvents (windowEventsArrived);
        // Edits made in the editor reach the host through flush while no audio runs.
        instance.serviceFlushRequests();
    }, window != nullptr ? window->connectionFd() : -1);
}

std::vector<uint32_t> GuiSession::capture()
{
    // Without a window the result is an empty vector.
    return window != nullptr ? window->capture() : std::vector<uint32_t>();
}

std::vector<uint32_t> GuiSession::captureScreen (int x, int y, uint32_t width, uint32_t height)
{
    return window != nullptr ? window->captureScreen (x, y, width, height) : std::vector<uint32_t>();
}

void GuiSession::close()
{
    if (created)
    {
        const auto* plugin = instance.plugin();
        guiExtension->hide (plugin);
        guiExtension->destroy (plugin);
        created = false;
    }

    // Cleared even when no editor was created, so the host never calls into a session that is
    // gone.
    instance.host().setResizeHandler ({});
    window.reset();
}
} // namespace quorvel::host
