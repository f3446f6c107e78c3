// Main-thread calls made from another thread. The editor, the timers, the descriptors and the
// message pump are only safe on the main thread: such calls are reported and do nothing. Harmless
// queries are reported and still answered.
#include "GuiTestSupport.h"

#include <algorithm>
#include <thread>

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
using OffThreadCalls = test::EditorTest;

// Runs the call on a fresh thread and joins it before returning, so the call is made off the main
// thread but has finished before the test goes on. The result is value-initialised and then
// assigned, so the call must return something; that is why the void calls below return 0.
template <typename Call>
auto onAnotherThread (Call&& call)
{
    decltype (call()) result {};
    std::thread worker ([&] { result = call(); });
    worker.join();
    return result;
}

// Counts the log lines that contain "off the main thread", one for each line, whatever else the
// line says.
size_t offThreadReports (host::HostServices& host)
{
    const auto lines = host.logLines();
    return static_cast<size_t> (std::count_if (lines.begin(), lines.end(), [] (const host::LogLine& line)
    {
        return line.message.find ("off the main thread") != std::string::npos;
    }));
}
} // namespace

TEST_F (OffThreadCalls, ToTheEditorTimersAndDescriptorsAreReportedAndDoNothing)
{
    auto& host = instance->host();
    host.setEchoLog (false);
    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    session.run (300ms);
    const auto* gui = session.gui();
    const auto* p = instance->plugin();
    const auto* timers = instance->extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    const auto* descriptors = instance->extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT);
    // Checked first because front() of both lists is read below; the sizes taken here are compared
    // later to show that the off-thread calls neither added nor removed a registration.
    ASSERT_FALSE (host.timers().empty());
    ASSERT_FALSE (host.descriptors().empty());
    const auto tickTimer = host.timers().front().id;
    const auto watchedFd = host.descriptors().front().fd;
    const auto registrations = std::make_pair (host.timers().size(), host.descriptors().size());

    uint32_t width = 0, height = 0;
    EXPECT_FALSE (onAnotherThread ([&] { return gui->get_size (p, &width, &height); }));
    EXPECT_FALSE (onAnotherThread ([&] { return gui->set_size (p, 1350, 690); }));
    EXPECT_FALSE (onAnotherThread ([&] { return gui->set_scale (p, 2.0); }));
    EXPECT_FALSE (onAnotherThread ([&] { return gui->hide (p); }));
    EXPECT_FALSE (onAnotherThread ([&] { return gui->show (p); }));
    EXPECT_FALSE (onAnotherThread ([&] { return gui->create (p, CLAP_WINDOW_API_X11, false); }));
    // If this destroy had taken effect, the get_size below would fail.
    onAnotherThread ([&] { gui->destroy (p); return 0; });
    onAnotherThread ([&] { timers->on_timer (p, tickTimer); return 0; });
    onAnotherThread ([&] { descriptors->on_fd (p, watchedFd, CLAP_POSIX_FD_READ); return 0; });
    onAnotherThread ([&] { p->on_main_thread (p); return 0; });

    // Gives any off-thread call that did slip through time to show its effect before anything is
    // checked.
    session.run (200ms);
    // Ten calls above (six gui calls with results, destroy, on_timer, on_fd, on_main_thread), each
    // expected to be reported.
    EXPECT_GE (offThreadReports (host), 10u);
    EXPECT_EQ (std::make_pair (host.timers().size(), host.descriptors().size()), registrations);
    ASSERT_TRUE (gui->get_size (p, &width, &height)) << "the editor is still there";
    // Still 900 by 460: the off-thread set_size to 1350 by 690 and set_scale to 2.0 changed
    // nothing.
    EXPECT_EQ (width, 900u);
    EXPECT_EQ (height, 460u);
    EXPECT_TRUE (host::isPaintedOver (session.capture()));

    // A harmless query is answered wherever it comes from.
    const auto* params = instance->extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    // Counted with the same off-thread helper, and still answered with all 14 parameters.
    EXPECT_EQ (onAnotherThread ([&] { return params->count (p); }), 14u);
}
