#pragma once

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

    // Sizes in the host's pixels.
    int getPhysicalWidth() const;
    int getPhysicalHeight() const;
    void setEditorSize (int logicalWidth, int logicalHeight);

    bool embedInto (unsigned long x11Window);

    // Told when the editor changes its own size, with the new physical size.
    std::function<void (int, int)> onEditorResized;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void fitToEditor();

    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    double hostScale = 1.0;
    bool resizingEditor = false;
};
} // namespace quorvel::clap
