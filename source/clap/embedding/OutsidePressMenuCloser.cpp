/*
 * Listens to presses and releases anywhere in the editor, and after each one starts a 10 ms timer
 * if a modal component is up. The timer compares the pointer's button state between ticks to spot
 * a fresh press. It dismisses all pop-up menus when that press lands outside every showing plug-in
 * window, and stops itself once no modal component remains.
 */
#include "clap/embedding/OutsidePressMenuCloser.h"

namespace quorvel::clap
{
namespace
{
// Often enough to see the press of a quick click.
constexpr int watchPeriodMs = 10;
} // namespace

OutsidePressMenuCloser::OutsidePressMenuCloser (juce::Component& editorToWatch)
    : editor (editorToWatch)
{
    // Listening with nested children included covers presses on any component inside the editor.
    editor.addMouseListener (this, true);
}

OutsidePressMenuCloser::~OutsidePressMenuCloser()
{
    editor.removeMouseListener (this);
}

bool OutsidePressMenuCloser::isAMenuUp()
{
    // Any modal component counts as a menu here, so a modal dialog also keeps the timer running.
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

void OutsidePressMenuCloser::watchWhileAMenuIsUp()
{
    if (isTimerRunning() || ! isAMenuUp())
        return;

    // The press that opened the menu may still be held: only a new press counts.
    buttonWasDown = juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    startTimer (watchPeriodMs);
}

bool OutsidePressMenuCloser::isOverAPluginWindow (juce::Point<float> screenPosition)
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            if (peer->getComponent().isShowing() && peer->getComponent().getScreenBounds().toFloat().contains (screenPosition))
                return true;
    return false;
}

void OutsidePressMenuCloser::timerCallback()
{
    if (! isAMenuUp())
    {
        stopTimer();
        return;
    }

    const bool buttonDown = juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    const bool pressed = buttonDown && ! buttonWasDown;
    buttonWasDown = buttonDown;

    if (pressed && ! isOverAPluginWindow (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()))
        juce::PopupMenu::dismissAllActiveMenus();
}
} // namespace quorvel::clap
