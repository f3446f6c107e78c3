#pragma once

#include "clap/embedding/OutsidePressMenuCloser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace quorvel::clap
{
// The top-level component embedded in the host's window. It holds the processor's editor
// scaled by the host's scale factor and follows its size.
class EditorWindow : public juce::Component, private juce::ComponentListener
{
public:
    EditorWindow (juce::AudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor> editor);
    ~EditorWindow() override;

    void setHostScale (double scale);
    double getHostScale() const noexcept { return hostScale; }

    // Sizes in the host's pixels: the window's own size.
    int getPhysicalWidth() const { return getWidth(); }
    int getPhysicalHeight() const { return getHeight(); }
    juce::Point<int> physicalSizeOf (juce::Point<int> editorSize) const;

    juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }

    bool isResizable() const;
    // The editor's own size rules (its constrainer's limits and aspect ratio) applied to a box in
    // the host's pixels: the largest editor size whose size in the host's pixels fits the box, or
    // the smallest allowed size when none fits. An editor size that came from here maps back to
    // itself, so adjust_size answers are stable.
    juce::Point<int> editorSizeFitting (uint32_t physicalWidth, uint32_t physicalHeight) const;
    // A size the host sets, in its pixels. The width decides the editor's scale, so a width within
    // the editor's limits (as sizes in the host's pixels are rounded) is taken exactly as given,
    // with the height the host gives (from one pixel to the editor's largest height); anything else
    // is refused and nothing changes.
    bool setPhysicalSize (uint32_t physicalWidth, uint32_t physicalHeight);

    // The host's last word on showing the window; a window shows only once embedded.
    void setShown (bool shouldBeShown);
    // Embeds the window in the host's X11 window, or moves it there from the one it is in.
    bool embedInto (unsigned long x11Window);

    // Told when the editor changes its own size, with the new physical size.
    std::function<void (int, int)> onEditorResized;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void fitToEditor();

    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<OutsidePressMenuCloser> menuCloser;
    double hostScale = 1.0;
    unsigned long parentWindow = 0; // the host's window it is embedded in; 0 before
    bool resizingEditor = false;
    bool shown = true;
};
} // namespace quorvel::clap
