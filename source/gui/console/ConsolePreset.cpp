/*
 * Shows the current program's name and a chevron, and changes program through the processor. A
 * click's console x picks stepping back, stepping forward or the popup menu, and the menu's answer
 * comes back asynchronously to presetMenuResult. shownProgram holds the program last painted for,
 * so refresh repaints only when the processor's program differs from it.
 */
#include "gui/console/ConsolePreset.h"

#include "gui/Typefaces.h"
#include "gui/console/ConsoleGeometry.h"

namespace quorvel::gui::console
{
namespace
{
// Every length of the layout is a multiple of the text size u.
constexpr float u = kPresetTextSize;
constexpr float kGap = 0.5f * u;
constexpr float kChevronWidth = 0.7f * u;
constexpr float kChevronHalfHeight = 0.175f * u;
constexpr float kChevronDrop = 0.05f * u;
constexpr float kChevronThickness = 0.13f * u;
const juce::Colour kTextColour { 0xFFFAEFBC };
const juce::Colour kHoverColour { 0xFFFBF2C9 };

// This modulo stays in 0 ... count-1 even for negative input: wrap (-1, 5) is 4, and wrap (5, 5)
// is 0.
int wrap (int index, int count)
{
    return ((index % count) + count) % count;
}
} // namespace

ConsolePreset::ConsolePreset (juce::AudioProcessor& processorWithPrograms)
    : processor (&processorWithPrograms), shownProgram (processorWithPrograms.getCurrentProgram())
{
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Preset");
}

ConsolePreset::~ConsolePreset()
{
    // A menu left up would stay over the host's window, attached to nothing. Escape is how the
    // menu dismisses itself; it hides its window at once.
    if (openMenu != nullptr && openMenu->isCurrentlyModal (false))
        openMenu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}

void ConsolePreset::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown())
        return;

    // The click's x is taken in console units, the units the zone edges are given in.
    const float x = (float) getX() + event.position.x;

    if (x < kPresetPreviousZoneEnd)
        chooseWrapped (processor->getCurrentProgram() - 1);
    else if (x > kPresetNextZoneStart)
        chooseWrapped (processor->getCurrentProgram() + 1);
    else
        showProgramMenu();
}

void ConsolePreset::chooseWrapped (int program)
{
    processor->setCurrentProgram (wrap (program, processor->getNumPrograms()));
    refresh();
}

void ConsolePreset::refresh()
{
    const int current = processor->getCurrentProgram();
    if (current == shownProgram)
        return;

    shownProgram = current;
    repaint();
}

juce::PopupMenu ConsolePreset::makeProgramMenu() const
{
    juce::PopupMenu menu;
    for (int i = 0; i < processor->getNumPrograms(); ++i)
        menu.addItem (i + 1, processor->getProgramName (i), true, i == processor->getCurrentProgram());
    return menu;
}

void ConsolePreset::showProgramMenu()
{
    // The menu may answer after this selector is deleted; the safe pointer turns that answer into
    // nothing.
    juce::Component::SafePointer<ConsolePreset> safeThis (this);
    makeProgramMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                     [safeThis] (int itemId)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->presetMenuResult (itemId);
                                     });
    // The menu's window is the modal component just after showMenuAsync, so it is taken from there
    // for the destructor to close.
    openMenu = juce::Component::getCurrentlyModalComponent();
}

void ConsolePreset::presetMenuResult (int itemId)
{
    if (itemId > 0)
        processor->setCurrentProgram (wrap (itemId - 1, processor->getNumPrograms()));

    shownProgram = processor->getCurrentProgram();
    repaint();
}

void ConsolePreset::paint (juce::Graphics& g)
{
    const auto origin = getPosition().toFloat();
    const auto name = processor->getProgramName (processor->getCurrentProgram());
    // The font height is u divided by 0.7275, about 1.37 u.
    const auto font = makeFont (u / 0.7275f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, name, 0.0f, 0.0f);
    // The name's measured width lets the group of name, gap and chevron be centred on
    // kPresetCentreX.
    const float w = glyphs.getBoundingBox (0, -1, true).getWidth();

    g.setColour (isMouseOver() ? kHoverColour : kTextColour);
    g.setFont (font);

    const float textX = kPresetCentreX - (w + kGap + kChevronWidth) / 2.0f;
    // The baseline is kGap below the centre line, and positions are rounded to whole pixels.
    g.drawSingleLineText (name, juce::roundToInt (textX - origin.x),
                          juce::roundToInt (kPresetCentreY - origin.y + kGap), juce::Justification::left);

    const float x0 = textX + w + kGap - origin.x;
    const float cy = kPresetCentreY + kChevronDrop - origin.y;
    juce::Path chevron;
    // The chevron is a V, set kChevronDrop below the centre line: from its top left down to the
    // middle of its width, then up to its top right.
    chevron.startNewSubPath (x0, cy - kChevronHalfHeight);
    chevron.lineTo (x0 + 0.5f * kChevronWidth, cy + kChevronHalfHeight);
    chevron.lineTo (x0 + kChevronWidth, cy - kChevronHalfHeight);
    g.strokePath (chevron, juce::PathStrokeType (kChevronThickness, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
}
} // namespace quorvel::gui::console
