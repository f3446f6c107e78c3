// The plug-in's X errors stay with the plug-in: an ordinary editor opens without one, whatever the
// host ran before; errors of a vanished parent are absorbed on the plug-in's own connection; the
// host's own errors still reach the host's handler, which is back alone when the plug-in's X side
// shuts down. The adapter is linked in, so its count of absorbed errors can be read.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "GuiTestSupport.h"
#include "InProcessPlugin.h"

#include "clap/embedding/X11ErrorAbsorber.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
int hostErrors = 0;

int countHostError (::Display*, XErrorEvent*)
{
    ++hostErrors;
    return 0;
}

// A host with an X error handler of its own, and no window manager's atoms made for the plug-in.
class PluginXErrors : public ::testing::TestWithParam<bool>, protected test::InProcessPlugin
{
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        XSetErrorHandler (countHostError);
        hostErrors = 0;
        host::HostOptions options;
        options.watchDescriptors = GetParam();
        options.handlesXErrors = false;
        options.refusesRegistrationsDuringInit = false;
        open (options);
    }

    void TearDown() override { close(); }

    static bool juceOpenedItsConnection() { return juce::XWindowSystem::getInstanceWithoutCreating() != nullptr; }
};

std::string hostKind (const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "HostWatchesDescriptors" : "HostFiresTimers";
}
} // namespace

TEST_P (PluginXErrors, AnOrdinaryEditorMakesNoneWhateverTheHostRanBefore)
{
    const auto before = clap::x11ErrorAbsorber::absorbedErrors();
    instance->runMainLoop (300ms);
    EXPECT_FALSE (juceOpenedItsConnection()) << "nothing before the editor may open JUCE's X connection";

    for (int round = 0; round < 2; ++round)
    {
        host::GuiSession session (*instance);
        std::string error;
        ASSERT_TRUE (session.open (1.0, error)) << error;
        session.run (400ms);
        uint32_t width = 0, height = 0;
        ASSERT_TRUE (session.resize (1350, 690, width, height));
        session.gui()->hide (instance->plugin());
        session.gui()->show (instance->plugin());
        session.run (300ms);
        EXPECT_TRUE (host::isPaintedOver (session.capture()));
    }

    EXPECT_EQ (clap::x11ErrorAbsorber::absorbedErrors(), before);
    EXPECT_EQ (hostErrors, 0);
}

TEST_P (PluginXErrors, OfAVanishedParentAreAbsorbedAndTheHostsOwnStillReachIt)
{
    const auto before = clap::x11ErrorAbsorber::absorbedErrors();
    {
        host::GuiSession session (*instance);
        std::string error;
        ASSERT_TRUE (session.open (1.0, error)) << error;
        session.run (300ms);

        session.hostWindow()->destroyWindow();
        test::flushValue (*instance, test::clapIdOf ("mix"), 0.2);
        session.run (300ms);
    }

    EXPECT_GT (clap::x11ErrorAbsorber::absorbedErrors(), before) << "the plug-in's requests into the vanished window";
    EXPECT_EQ (hostErrors, 0);

    // An error of the host's own goes to the host's handler.
    auto* own = XOpenDisplay (nullptr);
    ASSERT_NE (own, nullptr);
    XWindowAttributes attributes {};
    EXPECT_EQ (XGetWindowAttributes (own, 0x1fffffff, &attributes), 0);
    XCloseDisplay (own);
    EXPECT_EQ (hostErrors, 1);

    // With the last instance gone, the host's handler is the only one again.
    close();
    EXPECT_EQ (XSetErrorHandler (countHostError), &countHostError);
}

INSTANTIATE_TEST_SUITE_P (Hosts, PluginXErrors, ::testing::Values (true, false), hostKind);
