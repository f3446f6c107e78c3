#include "clap/embedding/EditorWindow.h"
#include "clap/Extensions.h"
#include "clap/PluginInstance.h"
#include "clap/embedding/WindowColormaps.h"
#include "clap/embedding/X11Display.h"

#include <cstring>

namespace quorvel::clap
{
namespace
{
constexpr int designWidth = 900;
constexpr int designHeight = 460;

bool isX11 (const char* api)
{
    return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0;
}

// The scales a display can have. Outside them the editor's size would be nothing or more than
// any screen, and its pixels more than memory holds.
constexpr double smallestHostScale = 0.5;
constexpr double largestHostScale = 4.0;

// The instance, when the call came on the main thread. The editor's components and windows, and
// JUCE's loop, may be touched there only: elsewhere the call is reported and does nothing.
PluginInstance* onMainThread (const clap_plugin_t* plugin, Call call)
{
    auto& self = PluginInstance::from (plugin);
    return self.host.expectMainThread (call) ? &self : nullptr;
}

// JUCE leaves the X requests of a window change in Xlib's buffer until its loop next runs;
// inside a host that watches JUCE's descriptors that is the next message or X event. The host's
// next main-thread callback sends them at once.
void sendWindowChangesSoon (const PluginInstance& self)
{
    self.host.requestCallback();
}

// The instance with its editor window, on the main thread; null otherwise.
PluginInstance* withEditor (const clap_plugin_t* plugin, Call call)
{
    auto* self = onMainThread (plugin, call);
    if (self == nullptr || self->editorWindow != nullptr)
        return self;
    self->host.reportMisuse (call, Problem::withoutGui);
    return nullptr;
}

// The questions about window APIs and resize hints touch nothing: answered on any thread.
bool CLAP_ABI isApiSupported (const clap_plugin_t* plugin, const char* api, bool isFloating)
{
    onMainThread (plugin, Call::guiIsApiSupported);
    return isX11 (api) && ! isFloating;
}

bool CLAP_ABI getPreferredApi (const clap_plugin_t* plugin, const char** api, bool* isFloating)
{
    onMainThread (plugin, Call::guiGetPreferredApi);
    if (api != nullptr)
        *api = CLAP_WINDOW_API_X11;
    if (isFloating != nullptr)
        *isFloating = false;
    return true;
}

bool CLAP_ABI create (const clap_plugin_t* plugin, const char* api, bool isFloating)
{
    auto* self = onMainThread (plugin, Call::guiCreate);
    if (self == nullptr || ! isX11 (api) || isFloating)
        return false;
    if (! self->initialised)
    {
        self->host.reportMisuse (Call::guiCreate, Problem::beforeInit);
        return false;
    }
    if (self->editorWindow != nullptr)
    {
        self->host.reportMisuse (Call::guiCreate, Problem::whileGuiExists);
        return false;
    }
    self->messagePump.start();
    if (! prepareX11Display())
        return false;

    std::unique_ptr<juce::AudioProcessorEditor> editor (self->processor->createEditorIfNeeded());
    if (editor == nullptr)
        return false;

    self->editorWindow = std::make_unique<EditorWindow> (*self->processor, std::move (editor));
    self->editorTimer = std::make_unique<HostTimedEditorTimer> (self->host, self->editorWindow->getEditor());
    if (self->editorTimer->isOnHost())
        paintWindowsOnTheHostsTick();
    self->editorWindow->setHostScale (self->guiScale);

    const auto* host = &self->host;
    self->editorWindow->onEditorResized = [host] (int width, int height)
    {
        host->requestResize (static_cast<uint32_t> (width), static_cast<uint32_t> (height));
    };
    return true;
}

void CLAP_ABI destroy (const clap_plugin_t* plugin)
{
    if (withEditor (plugin, Call::guiDestroy) != nullptr)
        destroyEditor (plugin);
}

bool CLAP_ABI setScale (const clap_plugin_t* plugin, double scale)
{
    auto* self = onMainThread (plugin, Call::guiSetScale);
    if (self == nullptr || ! (scale >= smallestHostScale && scale <= largestHostScale))
        return false;

    self->guiScale = scale;
    if (self->editorWindow != nullptr)
    {
        self->editorWindow->setHostScale (scale);
        sendWindowChangesSoon (*self);
    }
    return true;
}

bool CLAP_ABI getSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    auto* self = withEditor (plugin, Call::guiGetSize);
    if (self == nullptr || width == nullptr || height == nullptr)
        return false;

    *width = static_cast<uint32_t> (self->editorWindow->getPhysicalWidth());
    *height = static_cast<uint32_t> (self->editorWindow->getPhysicalHeight());
    return true;
}

bool CLAP_ABI canResize (const clap_plugin_t* plugin)
{
    auto* self = onMainThread (plugin, Call::guiCanResize);
    return self != nullptr && (self->editorWindow == nullptr || self->editorWindow->isResizable());
}

bool CLAP_ABI getResizeHints (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints)
{
    onMainThread (plugin, Call::guiGetResizeHints);
    if (hints == nullptr)
        return false;

    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    hints->preserve_aspect_ratio = true;
    hints->aspect_ratio_width = designWidth;
    hints->aspect_ratio_height = designHeight;
    return true;
}

bool CLAP_ABI adjustSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    // The editor's own rules decide, so the host's sizes and the editor's agree.
    auto* self = withEditor (plugin, Call::guiAdjustSize);
    if (self == nullptr || width == nullptr || height == nullptr || ! self->editorWindow->isResizable())
        return false;

    const auto physical = self->editorWindow->physicalSizeOf (self->editorWindow->editorSizeFitting (*width, *height));
    *width = static_cast<uint32_t> (physical.x);
    *height = static_cast<uint32_t> (physical.y);
    return true;
}

bool CLAP_ABI setSize (const clap_plugin_t* plugin, uint32_t width, uint32_t height)
{
    auto* self = withEditor (plugin, Call::guiSetSize);
    if (self == nullptr || ! self->editorWindow->setPhysicalSize (width, height))
        return false;

    sendWindowChangesSoon (*self);
    return true;
}

bool CLAP_ABI setParent (const clap_plugin_t* plugin, const clap_window_t* window)
{
    auto* self = withEditor (plugin, Call::guiSetParent);
    if (self == nullptr || window == nullptr || ! isX11 (window->api))
        return false;

    // A window that does not exist (any more) would take the editor's every request with an error.
    if (! x11WindowExists (window->x11))
        return false;

    sendWindowChangesSoon (*self);
    const auto embedded = self->editorWindow->embedInto (window->x11);
    windowColormaps::freeThoseOfClosedWindows();
    return embedded;
}

bool CLAP_ABI setTransient (const clap_plugin_t* plugin, const clap_window_t*)
{
    onMainThread (plugin, Call::guiSetTransient);
    return false; // embedded only
}

void CLAP_ABI suggestTitle (const clap_plugin_t* plugin, const char*)
{
    onMainThread (plugin, Call::guiSuggestTitle);
}

bool setEditorShown (const clap_plugin_t* plugin, Call call, bool shown)
{
    auto* self = withEditor (plugin, call);
    if (self == nullptr)
        return false;
    self->editorWindow->setShown (shown);
    if (shown)
        self->editorTimer->resume();
    else
        self->editorTimer->pause();
    sendWindowChangesSoon (*self);
    return true;
}

bool CLAP_ABI show (const clap_plugin_t* plugin)
{
    return setEditorShown (plugin, Call::guiShow, true);
}

bool CLAP_ABI hide (const clap_plugin_t* plugin)
{
    return setEditorShown (plugin, Call::guiHide, false);
}
} // namespace

void destroyEditor (const clap_plugin_t* plugin)
{
    auto& self = PluginInstance::from (plugin);
    self.editorTimer.reset();
    self.editorWindow.reset();
    windowColormaps::freeThoseOfClosedWindows();
}

const clap_plugin_gui_t guiExtension {
    isApiSupported, getPreferredApi, create, destroy, setScale, getSize, canResize, getResizeHints,
    adjustSize, setSize, setParent, setTransient, suggestTitle, show, hide,
};
} // namespace quorvel::clap
