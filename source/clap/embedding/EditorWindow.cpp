#include "clap/embedding/EditorWindow.h"

#include <cmath>

namespace quorvel::clap
{
namespace
{
// What shows where a host makes the window larger than the editor's proportions fill: the
// console's own plain face.
const juce::Colour outsideTheEditor { 0xFF141414 };
} // namespace

EditorWindow::EditorWindow (juce::AudioProcessor& p, std::unique_ptr<juce::AudioProcessorEditor> e)
    : processor (p), editor (std::move (e))
{
    setOpaque (true);
    addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    menuCloser = std::make_unique<OutsidePressMenuCloser> (*editor);
    fitToEditor();
}

EditorWindow::~EditorWindow()
{
    editor->removeComponentListener (this);
    menuCloser.reset();
    removeFromDesktop();
    // The processor must forget its editor before the editor goes.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

void EditorWindow::setHostScale (double scale)
{
    hostScale = scale;
    editor->setScaleFactor (static_cast<float> (scale));
    fitToEditor();
}

juce::Point<int> EditorWindow::physicalSizeOf (juce::Point<int> editorSize) const
{
    return { juce::roundToInt (editorSize.x * hostScale), juce::roundToInt (editorSize.y * hostScale) };
}

bool EditorWindow::isResizable() const
{
    return editor->isResizable() && editor->getConstrainer() != nullptr;
}

juce::Point<int> EditorWindow::editorSizeFitting (uint32_t physicalWidth, uint32_t physicalHeight) const
{
    const auto* rules = editor->getConstrainer();
    if (! isResizable())
        return { editor->getWidth(), editor->getHeight() };

    const auto minimumWidth = rules->getMinimumWidth(), maximumWidth = rules->getMaximumWidth();
    const auto minimumHeight = rules->getMinimumHeight(), maximumHeight = rules->getMaximumHeight();
    const auto aspect = rules->getFixedAspectRatio();

    auto fits = [&] (juce::Point<int> size)
    {
        const auto physical = physicalSizeOf (size);
        return physical.x <= (int64_t) physicalWidth && physical.y <= (int64_t) physicalHeight;
    };

    // The constrainer's own rounding: the height follows the width.
    auto heightFor = [aspect] (int width) { return juce::roundToInt (width / aspect); };

    if (aspect > 0.0)
    {
        for (int width = maximumWidth; width >= minimumWidth; --width)
        {
            const juce::Point<int> size { width, heightFor (width) };
            if (size.y >= minimumHeight && size.y <= maximumHeight && fits (size))
                return size;
        }
        return { minimumWidth, juce::jlimit (minimumHeight, maximumHeight, heightFor (minimumWidth)) };
    }

    // Without an aspect ratio each side fits on its own.
    auto largestFitting = [this] (int minimum, int maximum, uint32_t box)
    {
        for (int length = maximum; length > minimum; --length)
            if (juce::roundToInt (length * hostScale) <= (int64_t) box)
                return length;
        return minimum;
    };
    return { largestFitting (minimumWidth, maximumWidth, physicalWidth),
             largestFitting (minimumHeight, maximumHeight, physicalHeight) };
}

bool EditorWindow::setPhysicalSize (uint32_t physicalWidth, uint32_t physicalHeight)
{
    if (! isResizable())
        return false;

    // The limits in the host's pixels are the editor's limits rounded as every size this window
    // answers (get_size, adjust_size) is rounded, so that each of those answers is taken back.
    const auto* rules = editor->getConstrainer();
    const auto smallest = physicalSizeOf ({ rules->getMinimumWidth(), 0 }).x;
    const auto largest = physicalSizeOf ({ rules->getMaximumWidth(), rules->getMaximumHeight() });
    if (physicalWidth < static_cast<uint32_t> (smallest) || physicalWidth > static_cast<uint32_t> (largest.x)
        || physicalHeight < 1 || physicalHeight > static_cast<uint32_t> (largest.y))
        return false;
    const auto width = juce::jlimit (rules->getMinimumWidth(), rules->getMaximumWidth(),
                                     juce::roundToInt (physicalWidth / hostScale));

    {
        const juce::ScopedValueSetter<bool> quiet (resizingEditor, true);
        editor->setSize (width, juce::jmax (1, juce::roundToInt (physicalHeight / hostScale)));
    }
    setSize (static_cast<int> (physicalWidth), static_cast<int> (physicalHeight));
    return true;
}

void EditorWindow::setShown (bool shouldBeShown)
{
    shown = shouldBeShown;
    if (isOnDesktop())
        setVisible (shown);
}

bool EditorWindow::embedInto (unsigned long x11Window)
{
    if (x11Window == 0)
        return false;
    if (isOnDesktop() && x11Window == parentWindow)
        return true;

    // Hosts move editors between windows (docking, floating). JUCE's window takes its parent
    // only when it is made: it is made again inside the new one.
    if (isOnDesktop())
        removeFromDesktop();

    // JUCE maps the window it makes only when the component is visible by then.
    setVisible (shown);
    addToDesktop (0, reinterpret_cast<void*> (static_cast<uintptr_t> (x11Window)));
    parentWindow = isOnDesktop() ? x11Window : 0;
    return isOnDesktop();
}

void EditorWindow::paint (juce::Graphics& g)
{
    const auto* rules = editor->getConstrainer();
    const auto aspect = rules != nullptr ? rules->getFixedAspectRatio() : 0.0;
    if (aspect > 0.0)
    {
        const auto editorHeight = juce::jmin (static_cast<double> (editor->getHeight()), editor->getWidth() / aspect);
        g.excludeClipRegion ({ static_cast<int> (std::floor (editor->getWidth() * hostScale)),
                               static_cast<int> (std::floor (editorHeight * hostScale)) });
    }
    if (! g.isClipEmpty())
        g.fillAll (outsideTheEditor);
}

void EditorWindow::resized()
{
    repaint();
}

void EditorWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Sizes the host sets are the window's already.
    if (! wasResized || resizingEditor)
        return;

    fitToEditor();
    if (onEditorResized)
        onEditorResized (getPhysicalWidth(), getPhysicalHeight());
}

void EditorWindow::fitToEditor()
{
    editor->setTopLeftPosition (0, 0);
    const auto physical = physicalSizeOf ({ editor->getWidth(), editor->getHeight() });
    setSize (physical.x, physical.y);
}
} // namespace quorvel::clap
