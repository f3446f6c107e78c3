// The editor over a whole session: opened and closed again and again, hidden and shown. Nothing
// piles up in the X server, and a hidden editor costs nothing.
#include "GuiTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <cstring>
#include <memory>

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
using EditorOverASession = test::EditorTest;

struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};
using OwnDisplay = std::unique_ptr<Display, DisplayCloser>;

// The X client (its resource base) that made the window embedded in the host's window.
XID clientOfEmbeddedWindow (Display* display, unsigned long hostWindow)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, hostWindow, &root, &parent, &children, &count) == 0 || count == 0)
        return 0;
    const auto embedded = children[0];
    XFree (children);

    int clientCount = 0;
    XResClient* clients = nullptr;
    XID base = 0;
    if (XResQueryClients (display, &clientCount, &clients) != 0)
        for (int i = 0; i < clientCount; ++i)
            if ((embedded & ~clients[i].resource_mask) == clients[i].resource_base)
                base = clients[i].resource_base;
    XFree (clients);
    return base;
}

// The colormaps an X client holds, as the X server counts them.
int colormapsOf (Display* display, XID client)
{
    int typeCount = 0;
    XResType* types = nullptr;
    if (XResQueryClientResources (display, client, &typeCount, &types) == 0)
        return -1;

    int colormaps = 0;
    for (int i = 0; i < typeCount; ++i)
    {
        char* name = XGetAtomName (display, types[i].resource_type);
        if (name != nullptr && std::strcmp (name, "COLORMAP") == 0)
            colormaps = static_cast<int> (types[i].count);
        XFree (name);
    }
    XFree (types);
    return colormaps;
}
} // namespace

TEST_F (EditorOverASession, OpenedAndClosedAgainAndAgainLeavesNoColormapsBehind)
{
    OwnDisplay display (XOpenDisplay (nullptr));
    ASSERT_NE (display, nullptr);

    XID pluginClient = 0;
    for (int open = 0; open < 25; ++open)
    {
        host::GuiSession session (*instance);
        std::string error;
        ASSERT_TRUE (session.open (1.0, error)) << error;
        session.run (60ms);
        if (pluginClient == 0)
            pluginClient = clientOfEmbeddedWindow (display.get(), session.windowId());
        ASSERT_NE (pluginClient, 0u) << "the editor's window is the plug-in's";
        ASSERT_LE (colormapsOf (display.get(), pluginClient), 1) << "one window, at most one colormap";
    }

    instance->runMainLoop (100ms);
    EXPECT_EQ (colormapsOf (display.get(), pluginClient), 0) << "no editor window open";
}

// Hidden, the editor gives its tick's timer back; shown, it takes one again and goes on ticking.
TEST_F (EditorOverASession, HiddenItDoesNotTick)
{
    auto& host = instance->host();
    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    session.run (300ms);
    ASSERT_EQ (host.timers().size(), 1u) << "the tick's timer (our host watches JUCE's descriptors)";

    ASSERT_TRUE (session.gui()->hide (instance->plugin()));
    const auto ticksWhenHidden = host.timerCallbacks();
    const auto descriptorCallbacksWhenHidden = host.descriptorCallbacks();
    session.run (600ms);
    EXPECT_TRUE (host.timers().empty());
    EXPECT_EQ (host.timerCallbacks(), ticksWhenHidden);
    EXPECT_LE (host.descriptorCallbacks() - descriptorCallbacksWhenHidden, 10u) << "nothing else keeps it busy";

    ASSERT_TRUE (session.gui()->show (instance->plugin()));
    session.run (500ms);
    ASSERT_EQ (host.timers().size(), 1u);
    EXPECT_EQ (host.timers().front().periodMs, 16u);
    EXPECT_GE (host.timerCallbacks() - ticksWhenHidden, 20u) << "60 ticks a second again";
    EXPECT_TRUE (host::isPaintedOver (session.capture()));
}
