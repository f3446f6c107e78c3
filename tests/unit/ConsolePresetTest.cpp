// The program selector: its zones, the program menu and its answer, a selector gone before
// the answer, and its hover colour.
#include "ConsoleWidgetTestSupport.h"

#include "StateTestEvents.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace quorvel;
using namespace quorvel::testing;
using Kind = HostEventLog::Kind;

class ConsolePreset : public ::testing::Test
{
protected:
    ConsolePreset() { fixture.openEditor(); }

    ~ConsolePreset() override { juce::PopupMenu::dismissAllActiveMenus(); }

    gui::console::ConsolePreset& selector() { return fixture.console().presetDisplay; }

    void pressAt (float consoleX, juce::ModifierKeys mods = leftButton) { click (selector(), { consoleX, 33.0f }, mods); }

    int current() { return fixture.processor->getCurrentProgram(); }

    EditorFixture fixture;
};

TEST_F (ConsolePreset, TheEndsStepThroughTheProgramsAndWrap)
{
    struct Row
    {
        int from;
        float x;
        int to;
    };
    const Row rows[] = {
        { 0, 350.0f, 7 },    // left of the first program wraps to the last
        { 7, 550.0f, 0 },    // right of the last wraps to the first
        { 3, 366.87f, 2 },
        { 3, 539.23f, 4 },
        { 3, 341.5f, 2 },
        { 3, 565.5f, 4 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("at " + std::to_string (row.x) + " from " + std::to_string (row.from));
        fixture.processor->setCurrentProgram (row.from);
        fixture.tick();
        auto& repaints = RepaintCounter::attachTo (selector());

        pressAt (row.x);
        EXPECT_EQ (current(), row.to);
        EXPECT_EQ (selector().shownProgram, row.to);
        EXPECT_EQ (repaints.take(), 1);
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    }
}

TEST_F (ConsolePreset, TheMiddleOpensTheMenuEdgesIncluded)
{
    REQUIRE_DISPLAY();
    for (const float x : { 366.872f, 539.224f, 453.0f })
    {
        SCOPED_TRACE (x);
        fixture.processor->setCurrentProgram (2);
        HostEventLog log (*fixture.processor);
        pressAt (x);
        EXPECT_EQ (current(), 2);
        EXPECT_TRUE (log.events.empty());
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu opened";
        runPendingMessages();
        EXPECT_EQ (current(), 2); // dismissed: nothing chosen
    }
}

TEST_F (ConsolePreset, OtherButtonsDoNothing)
{
    fixture.processor->setCurrentProgram (4);
    HostEventLog log (*fixture.processor);
    for (const float x : { 350.0f, 453.0f, 550.0f })
    {
        pressAt (x, rightButton);
        pressAt (x, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier));
    }
    EXPECT_EQ (current(), 4);
    EXPECT_TRUE (log.events.empty());
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (ConsolePreset, TheMenuListsEveryProgramWithTheCurrentOneTicked)
{
    for (const int program : { 0, 5, 7 })
    {
        SCOPED_TRACE (program);
        fixture.processor->setCurrentProgram (program);
        const auto menu = selector().makeProgramMenu();

        std::vector<int> ids, ticked;
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            ids.push_back (item.itemID);
            names.add (item.text);
            EXPECT_TRUE (item.isEnabled);
            EXPECT_EQ (item.subMenu, nullptr);
            if (item.isTicked)
                ticked.push_back (item.itemID);
        }

        EXPECT_EQ (ids, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
        EXPECT_EQ (names, juce::StringArray ({ "Init", "Big & Obvious", "Vocal Plate", "Drum Plate", "Small Room",
                                               "Lush Hall", "Ducked Vocal Wash", "80s Cathedral" }));
        EXPECT_EQ (ticked, std::vector<int> { program + 1 });
    }
}

TEST_F (ConsolePreset, AChoiceIsApplied)
{
    auto& repaints = RepaintCounter::attachTo (selector());

    selector().presetMenuResult (6);
    EXPECT_EQ (current(), 5);
    EXPECT_EQ (selector().shownProgram, 5);
    EXPECT_EQ (repaints.take(), 1);

    // A larger id wraps around.
    selector().presetMenuResult (10);
    EXPECT_EQ (current(), 1);
    EXPECT_EQ (selector().shownProgram, 1);
}

TEST_F (ConsolePreset, ChoosingTheTickedProgramSetsItsValuesAgain)
{
    selector().presetMenuResult (4);
    ASSERT_EQ (current(), 3);
    const float programMix = fixture.parameter ("mix").getValue();
    fixture.setNormalised ("mix", programMix > 0.5f ? 0.1f : 0.9f);

    auto& repaints = RepaintCounter::attachTo (selector());
    HostEventLog log (*fixture.processor);
    selector().presetMenuResult (4);

    EXPECT_EQ (current(), 3);
    EXPECT_EQ (fixture.parameter ("mix").getValue(), programMix);
    EXPECT_GT (log.count (Kind::value), 0);
    EXPECT_EQ (log.count (Kind::gestureBegin), log.count (Kind::gestureEnd));
    EXPECT_EQ (repaints.take(), 1); // the same program, but the bar is repainted on every answer
}

TEST_F (ConsolePreset, ADismissedMenuChangesNothingButTheBarIsRepainted)
{
    fixture.processor->setCurrentProgram (2);
    auto& repaints = RepaintCounter::attachTo (selector());
    HostEventLog log (*fixture.processor);

    selector().presetMenuResult (0);
    selector().presetMenuResult (-1);

    EXPECT_EQ (current(), 2);
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (repaints.take(), 2);
}

TEST_F (ConsolePreset, TitleAndCursor)
{
    EXPECT_EQ (selector().getTitle(), "Preset");
    EXPECT_TRUE (selector().getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (selector().hitTest (0, 0));
    EXPECT_TRUE (selector().hitTest (224, 27));
}

// The open menu's window (a desktop component named "menu"), or null.
juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

// Chooses the menu's n-th item (1 = first) with the keyboard, as a user would.
void chooseWithKeys (juce::Component& menuWindow, int n)
{
    for (int i = 0; i < n; ++i)
        menuWindow.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}

TEST_F (ConsolePreset, TheOpenMenuAnswersAsynchronously)
{
    REQUIRE_DISPLAY();
    fixture.editor->addToDesktop (0);
    fixture.editor->setVisible (true);

    pressAt (453.0f);
    auto* menu = findMenuWindow();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (current(), 0); // the press returns at once

    chooseWithKeys (*menu, 5);
    EXPECT_EQ (current(), 0);
    runPendingMessages();
    EXPECT_EQ (current(), 4);
    EXPECT_EQ (selector().shownProgram, 4);

    // Escape closes it without a choice.
    pressAt (453.0f);
    menu = findMenuWindow();
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runPendingMessages();
    EXPECT_EQ (current(), 4);
    EXPECT_EQ (findMenuWindow(), nullptr);
}

// The editor (and with it the selector) may go while the menu is open: the menu closes with it,
// and its answer, a choice or a dismissal, then finds no selector and does nothing.
TEST_F (ConsolePreset, ASelectorDestroyedBeforeTheAnswerClosesTheMenuSafely)
{
    REQUIRE_DISPLAY();

    for (const bool chosen : { false, true })
    {
        SCOPED_TRACE (chosen ? "an item chosen" : "dismissed");
        EditorFixture other;
        other.openEditor();
        other.editor->addToDesktop (0);
        auto& s = other.console().presetDisplay;
        s.mouseDown (mouseEventAt (s, { 453.0f, 33.0f }, leftButton));
        auto* menu = findMenuWindow();
        ASSERT_NE (menu, nullptr);

        if (chosen)
            chooseWithKeys (*menu, 6); // answered, the answer still pending

        HostEventLog log (*other.processor);
        other.closeEditor();
        if (! chosen)
            EXPECT_EQ (findMenuWindow(), nullptr) << "the menu closed with its selector";
        runMessagesFor (50);

        EXPECT_EQ (other.processor->getCurrentProgram(), 0);
        EXPECT_TRUE (log.events.empty());
        EXPECT_EQ (findMenuWindow(), nullptr);
    }
}

// Colours of the fully covered pixels of the selector drawn alone: the text and chevron colour.
std::set<juce::uint32> opaqueColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() == 255)
                colours.insert (c.getARGB());
    return colours;
}

// The pointer moved on the X server, and the move handed to the editor's window the way the
// framework's X event handler hands it on (through the window's peer), so the framework tracks
// the component under the mouse and sends the enter and exit events.
void movePointerTo (juce::Component& editorOnDesktop, juce::Point<float> consolePoint)
{
    // The framework asks the X server where the pointer is, so it is moved there too.
    juce::Desktop::setMousePosition (editorOnDesktop.localPointToGlobal (consolePoint.roundToInt()));
    editorOnDesktop.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, consolePoint, noButtons,
                                                 juce::MouseInputSource::defaultPressure,
                                                 juce::MouseInputSource::defaultOrientation,
                                                 juce::Time::currentTimeMillis());
}

TEST_F (ConsolePreset, HoveringBrightensTheTextAndChevron)
{
    REQUIRE_DISPLAY();
    auto& editor = *fixture.editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_NE (editor.getPeer(), nullptr);

    auto image = [this] { return renderAlone (selector(), 2.0f); };
    auto moveTo = [&editor] (juce::Point<float> consolePoint) { movePointerTo (editor, consolePoint); };

    moveTo ({ 600.0f, 200.0f });
    ASSERT_FALSE (selector().isMouseOver());
    EXPECT_EQ (opaqueColours (image()), std::set<juce::uint32> { 0xFFFAEFBC });

    auto& repaints = RepaintCounter::attachTo (selector());
    moveTo ({ 453.0f, 33.0f });
    ASSERT_TRUE (selector().isMouseOver());
    EXPECT_GE (repaints.take(), 1); // entering repaints
    EXPECT_EQ (opaqueColours (image()), std::set<juce::uint32> { 0xFFFBF2C9 });

    moveTo ({ 600.0f, 200.0f });
    EXPECT_FALSE (selector().isMouseOver());
    EXPECT_GE (repaints.take(), 1); // and so does leaving
    EXPECT_EQ (opaqueColours (image()), std::set<juce::uint32> { 0xFFFAEFBC });
}

// The pointer leaves the bar while the menu is up: the framework sends the bar no exit while a
// modal component is up, so the menu's answer, whatever it is, repaints the bar out of its
// hover colour. The pointer moves with real mouse events through the window's peer.
TEST_F (ConsolePreset, TheBarLosesItsHoverColourWhenTheMenuAnswers)
{
    REQUIRE_DISPLAY();
    auto& editor = *fixture.editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_NE (editor.getPeer(), nullptr);

    struct Answer
    {
        const char* what;
        const char* key;   // pressed in the menu
        int downPresses;   // before it
    };
    const Answer answers[] {
        { "dismissed", "escape", 0 },
        { "the ticked program chosen again", "return", 1 },
        { "another program chosen", "return", 3 },
    };

    for (const auto& answer : answers)
    {
        SCOPED_TRACE (answer.what);
        const juce::Point<float> onTheBar { 453.0f, 33.0f }, elsewhere { 600.0f, 200.0f };
        movePointerTo (editor, onTheBar);
        ASSERT_TRUE (selector().isMouseOver());
        pressAt (onTheBar.x);
        auto* menu = findMenuWindow();
        ASSERT_NE (menu, nullptr);

        auto& repaints = RepaintCounter::attachTo (selector());
        movePointerTo (editor, elsewhere);
        EXPECT_FALSE (selector().isMouseOver());
        EXPECT_EQ (repaints.take(), 0) << "no exit reaches the bar while the menu is up";

        for (int i = 0; i < answer.downPresses; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (std::string (answer.key) == "escape" ? juce::KeyPress::escapeKey
                                                                             : juce::KeyPress::returnKey));
        runPendingMessages();
        EXPECT_EQ (findMenuWindow(), nullptr);
        EXPECT_GE (repaints.take(), 1) << "the answer repaints the bar";
        selector().setCachedComponentImage (nullptr);
    }
}
} // namespace
