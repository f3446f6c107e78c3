// The editor in hosts that are careless with X11 and with the order of their calls: hosts that
// refuse timers and descriptors registered before init has returned, hosts with no X error
// handler of their own (any X error of the process then ends it), parents that do not exist or
// vanish under the editor. Whatever could end or hang the host runs in a child process.
#include "GuiTestSupport.h"

#include <chrono>
#include <iterator>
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
};

const HostKind kHostKinds[] = {
    { "DescriptorsAndTimers", true, true },
    { "TimersOnly", false, true },
    { "DescriptorsOnly", true, false },
    { "Neither", false, false },
};

host::HostOptions optionsFor (const HostKind& kind)
{
    host::HostOptions options;
    options.watchDescriptors = kind.watchesDescriptors;
    options.offerTimers = kind.firesTimers;
    return options;
}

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
    EXPECT_EQ (host.descriptors().empty(), ! kind.watchesDescriptors) << "JUCE's message queue, once the host calls back";
    EXPECT_EQ (host.timers().size(), ! kind.watchesDescriptors && kind.firesTimers ? 1u : 0u) << "the fallback pump";

    ASSERT_TRUE (instance->activate (48000.0, 256));
    const auto out = host::renderThrough (*instance, test::noise (48000.0, 4800), 256).output;
    EXPECT_GT (test::energy (out, 0, 0.0, 0.1), 0.0);

    // An editor needs the host to run its loop somehow.
    if (! kind.watchesDescriptors && ! kind.firesTimers)
        return;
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

// Every kind but the last: no editor runs in a host without timers and descriptors.
INSTANTIATE_TEST_SUITE_P (Hosts, EditorInAHostWithoutAnXErrorHandler, ::testing::ValuesIn (std::begin (kHostKinds), std::end (kHostKinds) - 1), nameOf);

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

            // Moving parameters repaint the editor into the vanished window.
            test::flushValue (*instance, test::clapIdOf ("mix"), 0.2);
            session.run (300ms);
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
