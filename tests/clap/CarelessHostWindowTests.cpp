// The editor in hosts that are careless with X11 and with the order of their calls: hosts that
// refuse timers and descriptors registered before init has returned (or any), hosts with no X
// error handler of their own (any X error of the process then ends it) or that set and reset
// Xlib's handlers while editors come and go, parents that do not exist, vanish under the editor
// or change, the plug-in's X connection killed. Whatever could end or hang the host runs in a
// child process.
#include "GuiTestSupport.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <string>

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
constexpr auto kDeadline = 30s;

// What a host offers the plug-in's loop.
struct HostKind
{
    const char* name;
    bool watchesDescriptors, firesTimers;
    bool refusesEveryRegistration = false; // offers both, takes neither
};

const HostKind kHostKinds[] = {
    { "DescriptorsAndTimers", true, true },
    { "TimersOnly", false, true },
    { "DescriptorsOnly", true, false },
    { "Neither", false, false },
    { "RefusingBoth", true, true, true },
};

host::HostOptions optionsFor (const HostKind& kind)
{
    host::HostOptions options;
    options.watchDescriptors = kind.watchesDescriptors;
    options.offerTimers = kind.firesTimers;
    options.refusesEveryRegistration = kind.refusesEveryRegistration;
    return options;
}

// What the host's loop serves: a descriptor or timer that it takes.
bool takesDescriptors (const HostKind& kind) { return kind.watchesDescriptors && ! kind.refusesEveryRegistration; }
bool takesTimers (const HostKind& kind) { return kind.firesTimers && ! kind.refusesEveryRegistration; }

// A host without an X error handler of its own that takes whatever the plug-in registers, when
// it registers it.
host::HostOptions withoutXErrorHandler (const HostKind& kind)
{
    auto options = optionsFor (kind);
    options.handlesXErrors = false;
    options.refusesRegistrationsDuringInit = false;
    return options;
}

std::string nameOf (const ::testing::TestParamInfo<HostKind>& info) { return info.param.name; }
void PrintTo (const HostKind& kind, std::ostream* os) { *os << kind.name; }

// In a child process: the job's exit code, or 1 when an X error reached Xlib's default handler.
void expectChildSucceeds (const std::function<int()>& job)
{
    const auto outcome = test::runInChild (job, kDeadline);
    EXPECT_TRUE (outcome.succeeded()) << test::describe (outcome)
                                      << " (exit code 1: an X error reached the host's default handler)";
}

// Moving a parameter repaints the editor, into whatever its window has become.
void repaintTheEditor (host::PluginInstance& instance, host::GuiSession& session)
{
    test::flushValue (instance, test::clapIdOf ("mix"), 0.2);
    session.run (300ms);
}

// The editor opened in the session's window, run until it has painted. 0 when it painted.
int openAndPaint (host::GuiSession& session, double scale = 1.0)
{
    std::string error;
    if (! session.open (scale, error))
        return 20;
    session.run (500ms);
    return host::isPaintedOver (session.capture()) ? 0 : 21;
}

// Host window with nothing embedded yet, for the calls the session's open makes in its own order.
struct BareEditor
{
    explicit BareEditor (host::PluginInstance& instance)
        : plugin (instance.plugin()), gui (instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI))
    {
        std::string error;
        window = host::X11HostWindow::open (900, 460, "careless host", error, instance.host().hostOptions().handlesXErrors);
        created = window != nullptr && gui->create (plugin, CLAP_WINDOW_API_X11, false);
    }

    ~BareEditor()
    {
        if (created)
            gui->destroy (plugin);
    }

    bool setParent (unsigned long id) const
    {
        clap_window_t parent {};
        parent.api = CLAP_WINDOW_API_X11;
        parent.x11 = id;
        return gui->set_parent (plugin, &parent);
    }

    const clap_plugin_t* plugin;
    const clap_plugin_gui_t* gui;
    std::unique_ptr<host::X11HostWindow> window;
    bool created = false;
};

using RegistrationAfterInit = ::testing::TestWithParam<HostKind>;
using EditorInAHostWithoutAnXErrorHandler = ::testing::TestWithParam<HostKind>;
using EditorInEveryHost = ::testing::TestWithParam<HostKind>;
} // namespace

// Hosts that look up the plug-in's extensions only once init has returned refuse a timer or a
// descriptor registered during init. The plug-in registers none there, takes them from its first
// main-thread callback on, and works in every kind of host.
TEST_P (RegistrationAfterInit, NothingIsRegisteredDuringInitAndThePluginWorks)
{
    REQUIRE_DISPLAY();
    const auto kind = GetParam();
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance (optionsFor (kind));
    ASSERT_NE (instance, nullptr);
    auto& host = instance->host();

    EXPECT_EQ (host.registrationsBeforeInit(), 0);
    EXPECT_TRUE (host.descriptors().empty());
    EXPECT_TRUE (host.timers().empty());

    instance->runMainLoop (50ms);
    EXPECT_EQ (host.descriptors().empty(), ! takesDescriptors (kind)) << "JUCE's message queue, once the host calls back";
    EXPECT_EQ (host.timers().size(), ! takesDescriptors (kind) && takesTimers (kind) ? 1u : 0u) << "the fallback pump";

    ASSERT_TRUE (instance->activate (48000.0, 256));
    const auto out = host::renderThrough (*instance, test::noise (48000.0, 4800), 256).output;
    EXPECT_GT (test::energy (out, 0, 0.0, 0.1), 0.0);

    host::GuiSession session (*instance);
    EXPECT_EQ (openAndPaint (session), 0);
    session.close();
    EXPECT_EQ (host.registrationsBeforeInit(), 0);
}

INSTANTIATE_TEST_SUITE_P (Hosts, RegistrationAfterInit, ::testing::ValuesIn (kHostKinds), nameOf);

// Real hosts run their loop between init and gui.create: the editor still opens without a single
// X error, as the host has no handler that would survive one.
TEST_P (EditorInAHostWithoutAnXErrorHandler, OpensAfterTheHostServedItsLoop)
{
    REQUIRE_DISPLAY();
    const auto kind = GetParam();
    expectChildSucceeds ([kind] {
        test::LoadedPlugin plugin;
        auto instance = plugin.makeInstance (withoutXErrorHandler (kind));
        if (instance == nullptr)
            return 10;
        instance->runMainLoop (300ms);

        host::GuiSession session (*instance);
        if (const auto painted = openAndPaint (session); painted != 0)
            return painted;
        uint32_t width = 0, height = 0;
        if (! session.resize (1350, 690, width, height))
            return 11;
        session.run (300ms);
        session.close();
        instance->runMainLoop (100ms);
        return 0;
    });
}

INSTANTIATE_TEST_SUITE_P (Hosts, EditorInAHostWithoutAnXErrorHandler, ::testing::ValuesIn (kHostKinds), nameOf);

// In every kind of host the editor lives: it ticks (the meters follow the sound) and takes input
// (a click on the power button reaches the host), also where the host runs the plug-in's loop only
// on the main-thread callbacks it asks for. A host that refuses a registration it offers is told
// so in its log, once for each kind.
TEST_P (EditorInEveryHost, TicksAndTakesInput)
{
    REQUIRE_DISPLAY();
    const auto kind = GetParam();
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance (optionsFor (kind));
    ASSERT_NE (instance, nullptr);
    auto& host = instance->host();
    host.setEchoLog (false);
    ASSERT_TRUE (instance->activate (48000.0, 512));

    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    session.run (600ms);
    const auto rest = test::capture (session);
    ASSERT_TRUE (test::showsLit (rest, test::consoleAreas (session)));
    EXPECT_GT (test::meterMovementWhilePlaying (*instance, session, rest), 0.15) << "the meters follow the sound";

    ASSERT_TRUE (test::clickAt (session, 796.9, 33.0)); // the power button
    session.run (600ms);
    EXPECT_EQ (test::paramValue (*instance, "bypass"), 1.0);
    EXPECT_TRUE (test::showsDark (test::capture (session), test::consoleAreas (session)));
    session.close();

    std::vector<std::string> lines;
    for (const auto& line : host.logLines())
        lines.push_back (line.message);
    if (kind.refusesEveryRegistration)
        EXPECT_EQ (lines, (std::vector<std::string> { "Quorvel Verb: the host refused to watch a descriptor",
                                                      "Quorvel Verb: the host refused to register a timer" }));
    else
        EXPECT_TRUE (lines.empty()) << lines.front();
}

INSTANTIATE_TEST_SUITE_P (Hosts, EditorInEveryHost, ::testing::ValuesIn (kHostKinds), nameOf);

// A parent that does not exist, or no longer does, is refused before anything is made in it; a
// real parent works afterwards.
TEST (EditorParent, ThatDoesNotExistIsRefused)
{
    REQUIRE_DISPLAY();
    expectChildSucceeds ([] {
        test::LoadedPlugin plugin;
        auto instance = plugin.makeInstance (withoutXErrorHandler (kHostKinds[0]));
        if (instance == nullptr)
            return 10;
        instance->runMainLoop (100ms);

        BareEditor editor (*instance);
        if (! editor.created)
            return 11;

        std::string error;
        auto gone = host::X11HostWindow::open (100, 100, "gone", error, false);
        if (gone == nullptr)
            return 12;
        const auto goneId = gone->windowId();
        gone.reset();

        for (const unsigned long bogus : { 0x1fffffffUL, goneId, 0UL })
            if (editor.setParent (bogus))
                return 13;
        instance->runMainLoop (200ms);

        if (! editor.setParent (editor.window->windowId()))
            return 14;
        editor.gui->show (editor.plugin);
        instance->runMainLoop (500ms, [&] (bool) { editor.window->processEvents(); }, editor.window->connectionFd());
        return host::isPaintedOver (editor.window->capture()) ? 0 : 15;
    });
}

// The parent destroyed under an open editor, or the connection that owns it closed: the host goes
// on, closes the editor and opens a new one.
TEST (EditorParent, ThatVanishesUnderTheEditorTakesNothingDown)
{
    REQUIRE_DISPLAY();
    for (const bool closeTheConnection : { false, true })
    {
        SCOPED_TRACE (closeTheConnection ? "the host closed its connection" : "the host destroyed the parent");
        expectChildSucceeds ([closeTheConnection] {
            test::LoadedPlugin plugin;
            auto instance = plugin.makeInstance (withoutXErrorHandler (kHostKinds[0]));
            if (instance == nullptr)
                return 10;

            host::GuiSession session (*instance);
            if (const auto painted = openAndPaint (session); painted != 0)
                return painted;
            if (closeTheConnection)
                session.hostWindow()->closeConnection();
            else
                session.hostWindow()->destroyWindow();

            repaintTheEditor (*instance, session);
            session.close();
            instance->runMainLoop (100ms);

            host::GuiSession again (*instance);
            return openAndPaint (again) == 0 ? 0 : 16;
        });
    }
}

// The host's last word on showing counts, also when it came before the parent.
TEST (EditorVisibility, HideBeforeSetParentKeepsTheWindowHidden)
{
    REQUIRE_DISPLAY();
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance();
    ASSERT_NE (instance, nullptr);
    instance->runMainLoop (50ms);

    BareEditor editor (*instance);
    ASSERT_TRUE (editor.created);
    const auto serve = [&] (std::chrono::milliseconds duration)
    {
        instance->runMainLoop (duration, [&] (bool) { editor.window->processEvents(); }, editor.window->connectionFd());
    };

    ASSERT_TRUE (editor.gui->hide (editor.plugin));
    ASSERT_TRUE (editor.setParent (editor.window->windowId()));
    serve (500ms);
    EXPECT_FALSE (host::isPaintedOver (editor.window->capture())) << "hidden before it had a parent";

    ASSERT_TRUE (editor.gui->show (editor.plugin));
    serve (500ms);
    EXPECT_TRUE (host::isPaintedOver (editor.window->capture()));
}

// Hosts move editors between windows (docking, floating): a second set_parent moves the editor
// into the new window, where it goes on painting after the first window is gone. The same parent
// again changes nothing.
TEST (EditorParent, ASecondParentTakesTheEditor)
{
    REQUIRE_DISPLAY();
    expectChildSucceeds ([] {
        test::LoadedPlugin plugin;
        auto instance = plugin.makeInstance (withoutXErrorHandler (kHostKinds[0]));
        if (instance == nullptr)
            return 10;
        instance->runMainLoop (100ms);

        BareEditor editor (*instance);
        if (! editor.created)
            return 11;
        std::unique_ptr<host::X11HostWindow> second;
        const auto serve = [&] (std::chrono::milliseconds duration)
        {
            instance->runMainLoop (duration, [&] (bool)
            {
                if (editor.window != nullptr)
                    editor.window->processEvents();
                if (second != nullptr)
                    second->processEvents();
            });
        };

        if (! editor.setParent (editor.window->windowId()) || ! editor.gui->show (editor.plugin))
            return 13;
        serve (400ms);
        if (! host::isPaintedOver (editor.window->capture()))
            return 14;

        // Opened over the first (a window manager's floating window, say).
        std::string error;
        second = host::X11HostWindow::open (900, 460, "second parent", error, false);
        if (second == nullptr)
            return 12;
        if (! editor.setParent (second->windowId()) || ! editor.setParent (second->windowId()))
            return 15;
        editor.window.reset(); // the first parent goes
        test::flushValue (*instance, test::clapIdOf ("mix"), 0.2);
        serve (500ms);
        const auto pixels = second->capture();
        if (! host::isPaintedOver (pixels) || host::countDistinctColours (pixels) < 100)
            return 16;
        uint32_t width = 0, height = 0;
        return editor.gui->get_size (editor.plugin, &width, &height) && width == 900 ? 0 : 17;
    });
}

namespace
{
int hostHandlerCalls = 0;

// A host's own handler, passing every error on to the handler it found, as careful hosts do.
XErrorHandler underTheHostsHandler = nullptr;
int countAndPassOn (Display* display, XErrorEvent* event)
{
    ++hostHandlerCalls;
    return underTheHostsHandler != nullptr ? underTheHostsHandler (display, event) : 0;
}

int countOnly (Display*, XErrorEvent*)
{
    ++hostHandlerCalls;
    return 0;
}

// The plug-in's requests into a parent destroyed under its editor fail with X errors.
void destroyTheParentAndRepaint (host::PluginInstance& instance, host::GuiSession& session)
{
    session.hostWindow()->destroyWindow();
    repaintTheEditor (instance, session);
}

// One of the host's own requests fails: its error goes to whatever handler is in place.
void failOneOfTheHostsOwnRequests()
{
    auto* own = XOpenDisplay (nullptr);
    XWindowAttributes attributes {};
    XGetWindowAttributes (own, 0x1fffffff, &attributes);
    XCloseDisplay (own);
}
} // namespace

// A host sets its own handler over the plug-in's while an editor is open, and resets Xlib's after
// the last instance went: the next editor's X errors still stay with the plug-in.
TEST (XErrorHandler, ReplacedOrResetByTheHostIsPutBackAtTheNextEditor)
{
    REQUIRE_DISPLAY();
    expectChildSucceeds ([] {
        test::LoadedPlugin plugin;
        {
            auto first = plugin.makeInstance (withoutXErrorHandler (kHostKinds[0]));
            host::GuiSession session (*first);
            if (openAndPaint (session) != 0)
                return 10;
            XSetErrorHandler (countOnly);
        }
        XSetErrorHandler (nullptr);

        auto second = plugin.makeInstance (withoutXErrorHandler (kHostKinds[0]));
        host::GuiSession session (*second);
        if (openAndPaint (session) != 0)
            return 11;
        destroyTheParentAndRepaint (*second, session);
        return hostHandlerCalls == 0 ? 0 : 12;
    });
}

// A host's handler over the plug-in's that passes errors on (to the plug-in's, which it found
// there), and the plug-in's put back over it at the next editor: each error goes round that chain
// once, the host's own to the host's handler, the plug-in's to nobody.
TEST (XErrorHandler, AChainThatReachesItselfEnds)
{
    REQUIRE_DISPLAY();
    expectChildSucceeds ([] {
        test::LoadedPlugin plugin;
        auto first = plugin.makeInstance (withoutXErrorHandler (kHostKinds[0]));
        host::GuiSession session (*first);
        if (openAndPaint (session) != 0)
            return 10;
        underTheHostsHandler = XSetErrorHandler (countAndPassOn);

        auto second = plugin.makeInstance (withoutXErrorHandler (kHostKinds[0]));
        host::GuiSession again (*second);
        if (openAndPaint (again) != 0)
            return 11;

        destroyTheParentAndRepaint (*second, again);
        if (hostHandlerCalls != 0)
            return 12;
        // Under the host's handler is the plug-in's, and under that Xlib's default, which ends the
        // process: the host that passes its own errors on asks for that.
        XSetErrorHandler (countOnly);
        underTheHostsHandler = XSetErrorHandler (countAndPassOn);
        failOneOfTheHostsOwnRequests();
        return hostHandlerCalls == 2 ? 0 : 13;
    });
}

// The plug-in's own X connection killed under its editor: the host goes on, without spinning on a
// descriptor that stays ready, with one line in its log; the next editor, once every instance has
// gone and the plug-in starts afresh, opens on a new connection.
TEST (XConnection, KilledUnderTheEditorLeavesTheHostRunning)
{
    REQUIRE_DISPLAY();
    for (const auto& kind : kHostKinds)
    {
        SCOPED_TRACE (kind.name);
        expectChildSucceeds ([&kind] {
            test::LoadedPlugin plugin;
            {
                auto instance = plugin.makeInstance (withoutXErrorHandler (kind));
                auto& host = instance->host();
                host.setEchoLog (false);
                host::GuiSession session (*instance);
                if (openAndPaint (session) != 0)
                    return 10;
                if (! test::killEditorsXClient (session))
                    return 11;
                repaintTheEditor (*instance, session);

                const auto callbacks = host.descriptorCallbacks() + host.timerCallbacks() + host.callbackRequests();
                session.run (500ms);
                if (host.descriptorCallbacks() + host.timerCallbacks() + host.callbackRequests() - callbacks > 500)
                    return 12;
                uint32_t width = 0, height = 0;
                if (! session.gui()->get_size (instance->plugin(), &width, &height) || session.capture().empty())
                    return 13;
                session.close();

                const auto lines = host.logLines();
                const auto reports = std::count_if (lines.begin(), lines.end(), [] (const host::LogLine& line)
                                                    { return line.message.find ("X connection was lost") != std::string::npos; });
                if (reports != 1)
                    return 14;
                host::GuiSession refused (*instance);
                std::string error;
                if (refused.open (1.0, error))
                    return 15; // no editor on a lost connection
            }

            auto fresh = plugin.makeInstance (withoutXErrorHandler (kind));
            host::GuiSession session (*fresh);
            return openAndPaint (session) == 0 ? 0 : 16;
        });
    }
}
