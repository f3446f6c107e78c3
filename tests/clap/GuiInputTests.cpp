// The editor in our host's X11 window, driven with real X11 input (xdotool) as a user would: what
// reaches the host (parameter values, gestures, resize requests) and what the window shows.
#include "GuiTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
bool haveXdotool()
{
    return std::system ("xdotool version > /dev/null 2>&1") == 0;
}

class ClapEditorInput : public test::EditorTest
{
protected:
    void SetUp() override
    {
        test::EditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (haveXdotool()) << "xdotool is missing (scripts/install-deps.sh installs it)";
        session = std::make_unique<host::GuiSession> (*instance);
        std::string error;
        ASSERT_TRUE (session->open (1.0, error)) << error;
        session->run (600ms);
        instance->receivedEvents().clear();
    }

    void TearDown() override
    {
        session.reset();
        instance.reset();
    }

    std::vector<host::RecordedEvent> takeEvents()
    {
        auto events = instance->receivedEvents().events();
        instance->receivedEvents().clear();
        return events;
    }

    std::unique_ptr<host::GuiSession> session;
};

std::string describe (const std::vector<host::RecordedEvent>& events)
{
    std::string text;
    for (const auto& e : events)
    {
        text += e.isGestureBegin() ? "begin" : e.isGestureEnd() ? "end" : e.isParamValue() ? "value " + std::to_string (e.value) : "other";
        text += " (" + std::to_string (e.paramId) + "); ";
    }
    return text;
}

// Events that form complete gestures on one parameter only: every begin is closed by an end, with
// values only inside gestures. Returns the values, in order.
std::vector<double> gestureValues (const std::vector<host::RecordedEvent>& events, const char* paramId, int& gestures)
{
    std::vector<double> values;
    gestures = 0;
    bool open = false;
    for (const auto& e : events)
    {
        EXPECT_EQ (e.paramId, test::clapIdOf (paramId)) << describe (events);
        if (e.isGestureBegin())
        {
            EXPECT_FALSE (open) << describe (events);
            open = true;
            ++gestures;
        }
        else if (e.isGestureEnd())
        {
            EXPECT_TRUE (open) << describe (events);
            open = false;
        }
        else if (e.isParamValue())
        {
            EXPECT_TRUE (open) << "a value outside a gesture: " << describe (events);
            values.push_back (e.value);
        }
    }
    EXPECT_FALSE (open) << describe (events);
    return values;
}
} // namespace

namespace
{
// Console positions of the controls (hit centres), in console units.
constexpr double kMixX = 406.4, kMixY = 135.2;
constexpr double kDialX = 189.9, kDialY = 238.6;
constexpr double kPowerX = 796.9, kPowerY = 33.0;
constexpr double kSwitchX = 450.0, kSwitchY = 208.6;
constexpr double kSelectorY = 33.0;
constexpr double kPreviousZoneX = 354.0, kMenuZoneX = 453.0, kNextZoneX = 553.0;

// What one X11 wheel notch gives JUCE (50 / 256 of a stepped wheel) turned into the knob's step of
// 0.02 per 120 / 256.
constexpr double kWheelNotchStep = 0.02 * 50.0 / 120.0;
} // namespace

TEST_F (ClapEditorInput, DraggingAKnobAndTheDialSendsOneGestureEach)
{
    const double mixBefore = test::paramValue (*instance, "mix");
    ASSERT_TRUE (test::dragVertically (*session, kMixX, kMixY, -60.0));
    const double mixAfter = test::paramValue (*instance, "mix");
    EXPECT_NEAR (mixAfter, mixBefore + 60.0 / 300.0, 1e-4); // 300 console units span the range

    int gestures = 0;
    auto values = gestureValues (takeEvents(), "mix", gestures);
    EXPECT_EQ (gestures, 1);
    ASSERT_GE (values.size(), 2u) << "the drag moves in steps";
    EXPECT_TRUE (std::is_sorted (values.begin(), values.end()));
    EXPECT_NEAR (values.back(), mixAfter, 1e-6);
    test::saveScreenshot (test::capture (*session), "input-mix-dragged");

    // The dial, downwards; then a fine drag with shift held moves a tenth as far.
    const double decayBefore = test::paramValue (*instance, "decay");
    ASSERT_TRUE (test::dragVertically (*session, kDialX, kDialY, 90.0));
    const double decayAfter = test::paramValue (*instance, "decay");
    EXPECT_NEAR (decayAfter, decayBefore - 90.0 / 300.0, 1e-4);
    values = gestureValues (takeEvents(), "decay", gestures);
    EXPECT_EQ (gestures, 1);
    ASSERT_FALSE (values.empty());
    EXPECT_NEAR (values.back(), decayAfter, 1e-6);

    ASSERT_TRUE (test::dragVertically (*session, kDialX, kDialY, -60.0, 12, true));
    EXPECT_NEAR (test::paramValue (*instance, "decay"), decayAfter + 60.0 / 3000.0, 1e-4);
    values = gestureValues (takeEvents(), "decay", gestures);
    EXPECT_EQ (gestures, 1);
    test::saveScreenshot (test::capture (*session), "input-dial-dragged");
}

TEST_F (ClapEditorInput, DoubleClickReturnsToTheDefaultAndTheWheelSteps)
{
    const double mixDefault = test::paramValue (*instance, "mix");
    ASSERT_TRUE (test::dragVertically (*session, kMixX, kMixY, -45.0));
    ASSERT_GT (test::paramValue (*instance, "mix"), mixDefault + 0.1);
    takeEvents();

    ASSERT_TRUE (test::clickAt (*session, kMixX, kMixY, 1, 2));
    EXPECT_NEAR (test::paramValue (*instance, "mix"), mixDefault, 1e-6);
    auto events = takeEvents();
    int gestures = 0;
    auto values = gestureValues (events, "mix", gestures);
    ASSERT_EQ (values.size(), 1u) << describe (events);
    EXPECT_NEAR (values[0], mixDefault, 1e-6);
    // Each press opens and closes a drag that sends nothing; the double click is a gesture of its own.
    ASSERT_GE (events.size(), 3u);
    EXPECT_TRUE (events[events.size() - 3].isGestureBegin());
    EXPECT_TRUE (events[events.size() - 2].isParamValue());
    EXPECT_TRUE (events.back().isGestureEnd());

    // Three notches up, one down (X11 buttons 4 and 5), each a complete gesture.
    ASSERT_TRUE (test::clickAt (*session, kMixX, kMixY, 4, 3));
    EXPECT_NEAR (test::paramValue (*instance, "mix"), mixDefault + 3 * kWheelNotchStep, 1e-4);
    values = gestureValues (takeEvents(), "mix", gestures);
    EXPECT_EQ (gestures, 3);
    EXPECT_EQ (values.size(), 3u);

    ASSERT_TRUE (test::clickAt (*session, kMixX, kMixY, 5, 1));
    EXPECT_NEAR (test::paramValue (*instance, "mix"), mixDefault + 2 * kWheelNotchStep, 1e-4);
    values = gestureValues (takeEvents(), "mix", gestures);
    EXPECT_EQ (gestures, 1);
}

namespace
{
// A left click on an on/off control sends one complete gesture with the toggled value.
void expectToggleGesture (const std::vector<host::RecordedEvent>& events, const char* paramId, double value)
{
    int gestures = 0;
    const auto values = gestureValues (events, paramId, gestures);
    EXPECT_EQ (gestures, 1);
    ASSERT_EQ (values.size(), 1u);
    EXPECT_EQ (values[0], value);
}
} // namespace

TEST_F (ClapEditorInput, PowerButtonFadesTheConsoleOutAndSweepsItBackIn)
{
    const auto lit = test::capture (*session);
    test::saveScreenshot (lit, "input-lit");
    const auto areas = test::consoleAreas (*session);
    ASSERT_TRUE (test::showsLit (lit, areas));

    ASSERT_TRUE (test::clickAt (*session, kPowerX, kPowerY));
    EXPECT_EQ (test::paramValue (*instance, "bypass"), 1.0);
    expectToggleGesture (takeEvents(), "bypass", 1.0);

    // After the fade (ten ticks) the swept parts are dark; the power button stays visible.
    session->run (400ms);
    const auto bypassed = test::capture (*session);
    test::saveScreenshot (bypassed, "input-bypassed");
    EXPECT_TRUE (test::showsDark (bypassed, areas));
    EXPECT_GT (test::differingShare (bypassed, lit, areas.power), 0.05) << "the power button shows its off art";

    // Power on: the knobs light up from the left while the dial, last in the sweep, is still dark.
    ASSERT_TRUE (test::clickAt (*session, kPowerX, kPowerY, 1, 1, 0ms));
    EXPECT_EQ (test::paramValue (*instance, "bypass"), 0.0);
    const auto midSweep = test::waitForMidSweep (*session);
    EXPECT_TRUE (midSweep.has_value());
    if (midSweep)
        test::saveScreenshot (*midSweep, "input-mid-sweep");

    session->run (1200ms);
    const auto relit = test::capture (*session);
    EXPECT_LT (test::differingShare (relit, lit, { 0, 0, static_cast<int> (relit.width), static_cast<int> (relit.height) }), 0.005)
        << "saved as " << test::saveScreenshot (relit, "input-relit");
    expectToggleGesture (takeEvents(), "bypass", 0.0);
}

TEST_F (ClapEditorInput, ModulationSwitchTogglesAndDimsTheModulationSection)
{
    const auto waveArea = test::toWindowArea (*session, 528, 221, 63, 29);
    const auto before = test::capture (*session);
    ASSERT_EQ (test::paramValue (*instance, "mod_on"), 1.0);

    ASSERT_TRUE (test::clickAt (*session, kSwitchX, kSwitchY));
    EXPECT_EQ (test::paramValue (*instance, "mod_on"), 0.0);
    expectToggleGesture (takeEvents(), "mod_on", 0.0);
    session->run (400ms);
    const auto dimmed = test::capture (*session);
    test::saveScreenshot (dimmed, "input-modulation-off");
    EXPECT_LT (test::orangeShare (dimmed, waveArea), test::orangeShare (before, waveArea) * 0.6);

    // Right and middle buttons do nothing; a hit just outside the LED's circle does nothing.
    ASSERT_TRUE (test::clickAt (*session, kSwitchX, kSwitchY, 3));
    ASSERT_TRUE (test::clickAt (*session, kSwitchX, kSwitchY + 8.5));
    EXPECT_EQ (test::paramValue (*instance, "mod_on"), 0.0);
    EXPECT_TRUE (takeEvents().empty());

    ASSERT_TRUE (test::clickAt (*session, kSwitchX, kSwitchY));
    EXPECT_EQ (test::paramValue (*instance, "mod_on"), 1.0);
    expectToggleGesture (takeEvents(), "mod_on", 1.0);
}

TEST_F (ClapEditorInput, SelectorZonesStepThroughTheProgramsAndWrap)
{
    ASSERT_EQ (test::savedProperty (*instance, "preset"), 0.0);
    const auto barArea = test::toWindowArea (*session, 341, 19, 225, 28);
    const auto initBar = test::capture (*session);

    ASSERT_TRUE (test::clickAt (*session, kPreviousZoneX, kSelectorY));
    EXPECT_EQ (test::savedProperty (*instance, "preset"), 7.0) << "from the first program back to the last";
    const auto lastBar = test::capture (*session);
    test::saveScreenshot (lastBar, "input-program-8");
    EXPECT_GT (test::differingShare (lastBar, initBar, barArea), 0.01) << "the bar shows the new name";
    EXPECT_FALSE (takeEvents().empty()) << "the program's values reach the host";

    ASSERT_TRUE (test::clickAt (*session, kNextZoneX, kSelectorY));
    EXPECT_EQ (test::savedProperty (*instance, "preset"), 0.0) << "from the last program on to the first";
    ASSERT_TRUE (test::clickAt (*session, kNextZoneX, kSelectorY));
    EXPECT_EQ (test::savedProperty (*instance, "preset"), 1.0);
    EXPECT_TRUE (test::otherTopLevelWindows (*session).empty()) << "the zones open no menu";
}

namespace
{
// The program menu's item `index` (of 8), in screen pixels.
test::WindowPoint menuItemCentre (const test::ScreenWindow& menu, int index)
{
    return { menu.x + menu.width / 2, menu.y + static_cast<int> (menu.height * (index + 0.5) / 8.0) };
}
} // namespace

TEST_F (ClapEditorInput, ProgramMenuOpensOverTheHostWindowAndClosesOnAChoiceEscapeOrAClickElsewhere)
{
    auto openMenu = [&]
    {
        EXPECT_TRUE (test::otherTopLevelWindows (*session).empty());
        EXPECT_TRUE (test::clickAt (*session, kMenuZoneX, kSelectorY, 1, 1, 300ms));
        const auto windows = test::otherTopLevelWindows (*session);
        EXPECT_EQ (windows.size(), 1u) << "the menu is a top-level window of its own";
        return windows.empty() ? test::ScreenWindow {} : windows.front();
    };
    auto waitForMenuToClose = [&]
    {
        for (int i = 0; i < 50 && ! test::otherTopLevelWindows (*session).empty(); ++i)
            session->run (20ms);
        return test::otherTopLevelWindows (*session).empty();
    };

    // A choice: the third program.
    auto menu = openMenu();
    ASSERT_NE (menu.id, 0u);
    const auto selector = test::toWindow (*session, 341, 47);
    EXPECT_NEAR (menu.x, selector.x, 4) << "under the selector, over the host's window";
    EXPECT_NEAR (menu.y, selector.y, 4);
    EXPECT_GE (menu.height, 8 * 16) << "eight items";
    const auto screen = session->captureScreen (0, 0, session->width(), session->height());
    test::saveScreenshot ({ screen, session->width(), session->height() }, "input-program-menu");

    const auto item = menuItemCentre (menu, 2);
    ASSERT_TRUE (test::xdotool (*session, { "mousemove", std::to_string (item.x), std::to_string (item.y), "sleep", "0.3",
                                            "click", "1" }, 300ms));
    EXPECT_TRUE (waitForMenuToClose());
    EXPECT_EQ (test::savedProperty (*instance, "preset"), 2.0);
    takeEvents();

    // Escape closes it with nothing chosen.
    menu = openMenu();
    ASSERT_NE (menu.id, 0u);
    ASSERT_TRUE (test::xdotool (*session, { "key", "Escape" }));
    EXPECT_TRUE (waitForMenuToClose()) << "Escape closes the menu";
    EXPECT_EQ (test::savedProperty (*instance, "preset"), 2.0);

    // So does a click elsewhere (a press held as long as a person's click), without the pointer
    // passing over the menu first: on an empty part of the console, and outside the host's window.
    for (const auto& elsewhere : { test::toWindow (*session, 660, 60), test::WindowPoint { 1500, 900 } })
    {
        menu = openMenu();
        ASSERT_NE (menu.id, 0u);
        ASSERT_TRUE (test::xdotool (*session, { "mousemove", std::to_string (elsewhere.x), std::to_string (elsewhere.y),
                                                "sleep", "0.1", "mousedown", "1", "sleep", "0.06", "mouseup", "1" }));
        EXPECT_TRUE (waitForMenuToClose()) << "a click at " << elsewhere.x << ", " << elsewhere.y << " closes the menu";
        EXPECT_EQ (test::savedProperty (*instance, "preset"), 2.0);
    }
    EXPECT_TRUE (takeEvents().empty()) << "a dismissed menu changes nothing";
}

// The host hides and destroys the editor while its program menu is up: the menu's window goes
// with it, whether the instance stays or goes while a second instance keeps the plug-in loaded.
TEST_F (ClapEditorInput, TheProgramMenuClosesWithItsEditor)
{
    const auto second = plugin.makeInstance();
    ASSERT_NE (second, nullptr);

    for (const bool instanceDestroyed : { false, true })
    {
        SCOPED_TRACE (instanceDestroyed ? "the instance destroyed, a second one alive" : "the instance kept");
        if (session == nullptr)
        {
            instance = plugin.makeInstance();
            session = std::make_unique<host::GuiSession> (*instance);
            std::string error;
            ASSERT_TRUE (session->open (1.0, error)) << error;
            session->run (600ms);
        }

        ASSERT_TRUE (test::clickAt (*session, kMenuZoneX, kSelectorY, 1, 1, 300ms));
        ASSERT_EQ (test::mappedPopUpWindows().size(), 1u) << "the menu is up";

        session->close();
        session->run (200ms);
        if (instanceDestroyed)
        {
            session.reset();
            instance.reset();
            second->runMainLoop (200ms);
        }

        const auto left = test::mappedPopUpWindows();
        EXPECT_TRUE (left.empty()) << "a window of " << (left.empty() ? 0 : left.front().width) << " x "
                                   << (left.empty() ? 0 : left.front().height) << " is still mapped";
        if (! instanceDestroyed)
            session.reset();
    }
}

TEST_F (ClapEditorInput, DraggingTheResizerCornerAsksTheHostForTheNewSize)
{
    // The editor's own corner, bottom right; the drag adds half the size.
    const int w = static_cast<int> (session->width()), h = static_cast<int> (session->height());
    const auto id = std::to_string (session->windowId());
    ASSERT_TRUE (test::xdotool (*session, { "mousemove", "--window", id, std::to_string (w - 5), std::to_string (h - 5),
                                            "sleep", "0.05", "mousedown", "1", "sleep", "0.05",
                                            "mousemove", "--window", id, std::to_string (w + 150), std::to_string (h + 75), "sleep", "0.05",
                                            "mousemove", "--window", id, std::to_string (w + 445), std::to_string (h + 225), "sleep", "0.05",
                                            "mouseup", "1" }, 300ms));

    const auto requests = instance->host().resizeRequests();
    ASSERT_FALSE (requests.empty()) << "gui.request_resize";
    EXPECT_EQ (requests.back(), std::make_pair (1350u, 690u));
    EXPECT_EQ (session->width(), 1350u);
    EXPECT_EQ (session->height(), 690u);
    uint32_t reported[2] = {};
    ASSERT_TRUE (session->gui()->get_size (instance->plugin(), &reported[0], &reported[1]));
    EXPECT_EQ (reported[0], 1350u);
    EXPECT_EQ (reported[1], 690u);
    EXPECT_NEAR (test::savedProperty (*instance, "uiScale").value_or (0.0), 1.5, 1e-6);

    const auto image = test::capture (*session);
    test::saveScreenshot (image, "input-resized-by-corner");
    EXPECT_GT (test::meanBrightness (image, { 1340, 0, 10, 690 }), 4.0) << "the whole enlarged window is painted";
}
