#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorvel::clap
{
// JUCE's pop-up menus close on a press outside them only when the keyboard focus moves away or
// when the pointer has been over the menu before. An editor embedded in a host's window gets no
// such focus change without a window manager that gives focus on click, so a menu opened from the
// editor stayed up after a click on the desktop or on another application. While a menu opened
// from the editor is up, this watches the pointer's buttons and closes the menus on a press
// outside every window of the plug-in (presses on the plug-in's own windows are the menu's).
class OutsidePressMenuCloser : private juce::MouseListener, private juce::Timer
{
public:
    explicit OutsidePressMenuCloser (juce::Component& editor);
    ~OutsidePressMenuCloser() override;

private:
    void mouseDown (const juce::MouseEvent&) override { watchWhileAMenuIsUp(); }
    void mouseUp (const juce::MouseEvent&) override { watchWhileAMenuIsUp(); }
    void timerCallback() override;

    void watchWhileAMenuIsUp();
    static bool isAMenuUp();
    static bool isOverAPluginWindow (juce::Point<float> screenPosition);

    juce::Component& editor;
    bool buttonWasDown = false;
};
} // namespace quorvel::clap
