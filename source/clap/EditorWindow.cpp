/*
 * Holds the processor's editor as its only child at the top-left and keeps its own size equal to
 * the editor's size times the host scale. physicalSizeOf rounds each side to host pixels, and
 * editorSizeFitting searches the constrainer's limits for the largest editor size whose physical
 * size fits a host box. When the editor changes its own size, componentMovedOrResized passes the
 * new physical size to onEditorResized. Resizes made through setEditorSize are kept quiet by
 * resizingEditor.
 */
#include "clap/EditorWindow.h"

namespace quorvel::clap
{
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
    // Listening stops first, so no resize callback reaches this window while it and the editor are
    // torn down.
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

int EditorWindow::getPhysicalWidth() const
{
    return physicalSizeOf ({ editor->getWidth(), editor->getHeight() }).x;
}

int EditorWindow::getPhysicalHeight() const
{
    return physicalSizeOf ({ editor->getWidth(), editor->getHeight() }).y;
}

juce::Point<int> EditorWindow::physicalSizeOf (juce::Point<int> editorSize) const
{
    // Each side is rounded on its own: 901 x 460 at scale 1.25 gives 1126 x 575.
    return { juce::roundToInt (editorSize.x * hostScale), juce::roundToInt (editorSize.y * hostScale) };
}

bool EditorWindow::isResizable() const
{
    // A resizable editor without a constrainer counts as fixed, since editorSizeFitting reads its
    // limits from the constrainer.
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
        // The box is compared as a 64-bit value, so a width above the int range cannot turn
        // negative.
        return physical.x <= (int64_t) physicalWidth && physical.y <= (int64_t) physicalHeight;
    };

    // The constrainer's own rounding: the height follows the width.
    auto heightFor = [aspect] (int width) { return juce::roundToInt (width / aspect); };

    if (aspect > 0.0)
    {
        // From the widest allowed width down, the first width whose rounded height is within
        // limits and fits the box wins. With an aspect of 900/460, width 900 gives height 460.
        for (int width = maximumWidth; width >= minimumWidth; --width)
        {
            const juce::Point<int> size { width, heightFor (width) };
            if (size.y >= minimumHeight && size.y <= maximumHeight && fits (size))
                return size;
        }
        // When no width fits, the smallest width is returned with its height clamped, even though
        // it may still exceed the box.
        return { minimumWidth, juce::jlimit (minimumHeight, maximumHeight, heightFor (minimumWidth)) };
    }

    // Without an aspect ratio each side fits on its own.
    auto largestFitting = [this] (int minimum, int maximum, uint32_t box)
    {
        // The loop stops above the minimum, so the minimum is what comes back when no longer side
        // fits. At scale 2 with a box of 1001 and a range of 300 to 600, 500 is the first length
        // whose physical size (1000) fits.
        for (int length = maximum; length > minimum; --length)
            if (juce::roundToInt (length * hostScale) <= (int64_t) box)
                return length;
        return minimum;
    };
    return { largestFitting (minimumWidth, maximumWidth, physicalWidth),
             largestFitting (minimumHeight, maximumHeight, physicalHeight) };
}

void EditorWindow::setEditorSize (juce::Point<int> editorSize)
{
    // editor->setSize fires componentMovedOrResized. While this flag is set, onEditorResized is
    // not called, so a size the host asked for is not sent back to it as a request.
    const juce::ScopedValueSetter<bool> quiet (resizingEditor, true);
    editor->setSize (editorSize.x, editorSize.y);
    fitToEditor();
}

bool EditorWindow::embedInto (unsigned long x11Window)
{
    if (x11Window == 0)
        return false;

    // The X11 window id is passed as the native parent handle, with no style flags.
    addToDesktop (0, reinterpret_cast<void*> (static_cast<uintptr_t> (x11Window)));
    setVisible (true);
    // Embedding counts as done only if the component actually ended up on the desktop.
    return isOnDesktop();
}

void EditorWindow::resized()
{
    repaint();
}

void EditorWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized)
        return;

    fitToEditor();
    if (! resizingEditor && onEditorResized)
        onEditorResized (getPhysicalWidth(), getPhysicalHeight());
}

void EditorWindow::fitToEditor()
{
    // Keeping the editor at the origin makes the window's area match the editor's scaled area
    // exactly.
    editor->setTopLeftPosition (0, 0);
    setSize (getPhysicalWidth(), getPhysicalHeight());
}
} // namespace quorvel::clap
