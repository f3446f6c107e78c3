#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorvel::gui::console
{
// The program selector: the current program's name and a chevron. The left end steps to
// the previous program, the right end to the next (both wrap), the middle opens a menu.
class ConsolePreset : public juce::Component
{
public:
    explicit ConsolePreset (juce::AudioProcessor& processorWithPrograms);
    // Closes the program menu this selector opened, if it is still up.
    ~ConsolePreset() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Follows the processor's current program; repaints when it changed.
    void refresh();

    // The menu's answer: an item id (1 = program 0), 0 or less when it was dismissed. The bar
    // is repainted whatever the answer: while the menu was up, the framework skipped the
    // repaint of the pointer leaving it.
    void presetMenuResult (int itemId);

    // The menu of all programs, the current one ticked.
    juce::PopupMenu makeProgramMenu() const;

private:
    void chooseWrapped (int program);
    void showProgramMenu();

    juce::AudioProcessor* const processor;

public:
    int shownProgram = 0;   // the program last noticed

private:
    // The menu's window while it is up: the modal component the menu opened as.
    juce::Component::SafePointer<juce::Component> openMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsolePreset)
};
} // namespace quorvel::gui::console
