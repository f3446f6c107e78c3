#include "clap/EditorWindow.h"

namespace quorvel::clap
{
EditorWindow::EditorWindow (juce::AudioProcessor& p, std::unique_ptr<juce::AudioProcessorEditor> e)
    : processor (p), editor (std::move (e))
{
    setOpaque (true);
    addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    fitToEditor();
}

EditorWindow::~EditorWindow()
{
    editor->removeComponentListener (this);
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
    return juce::roundToInt (editor->getWidth() * hostScale);
}

int EditorWindow::getPhysicalHeight() const
{
    return juce::roundToInt (editor->getHeight() * hostScale);
}

void EditorWindow::setEditorSize (int logicalWidth, int logicalHeight)
{
    const juce::ScopedValueSetter<bool> quiet (resizingEditor, true);
    editor->setSize (logicalWidth, logicalHeight);
    fitToEditor();
}

bool EditorWindow::embedInto (unsigned long x11Window)
{
    if (x11Window == 0)
        return false;

    addToDesktop (0, reinterpret_cast<void*> (static_cast<uintptr_t> (x11Window)));
    setVisible (true);
    return isOnDesktop();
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
    editor->setTopLeftPosition (0, 0);
    setSize (getPhysicalWidth(), getPhysicalHeight());
}
} // namespace quorvel::clap
