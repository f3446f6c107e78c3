#pragma once

// Shared set-up for the editor tests: a processor with its editor, ticks of the editor's
// timer, offscreen snapshots, real mouse events in console units, and repaint counting.
#include "gui/QuorvelVerbEditor.h"
#include "processor/QuorvelVerbProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorvel::testing
{
// Counts repaint requests of one component instead of passing them on. The component owns
// it (setCachedComponentImage); keep the returned pointer to read the counts.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);
        counter->count = 0; // installing it repaints once
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
    void releaseResources() override {}

    int take() noexcept { return std::exchange (count, 0); }

    int count = 0;
};

class EditorFixture
{
public:
    EditorFixture() : processor (std::make_unique<QuorvelVerbProcessor>()) {}

    ~EditorFixture() { closeEditor(); }

    QuorvelVerbEditor& openEditor()
    {
        editor = std::make_unique<QuorvelVerbEditor> (*processor);
        return *editor;
    }

    void closeEditor()
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    ConsoleContent& console() { return editor->getContent(); }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->apvts.getParameter (id); }

    void setNormalised (const char* id, float value) { parameter (id).setValueNotifyingHost (value); }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    // The whole editor rendered offscreen at `scale` physical pixels per editor pixel.
    juce::Image snapshot (float scale = 1.0f)
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    }

    std::unique_ptr<QuorvelVerbProcessor> processor;
    std::unique_ptr<QuorvelVerbEditor> editor;
};

// The pixel of a snapshot at a console position, for an editor at scale 1 rendered at
// `pixelsPerUnit` (1 or 2).
inline juce::Colour pixelAt (const juce::Image& image, float consoleX, float consoleY, float pixelsPerUnit = 1.0f)
{
    return image.getPixelAt ((int) (consoleX * pixelsPerUnit), (int) (consoleY * pixelsPerUnit));
}

// A mouse event as the framework delivers it to `target`, at a console position.
inline juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> consolePosition,
                                      juce::ModifierKeys modifiers, int clicks = 1, bool dragged = false)
{
    const auto local = consolePosition - target.getPosition().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, local, now, clicks, dragged);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys leftButtonShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys noButtons {};

inline juce::MouseWheelDetails wheel (float deltaX, float deltaY, bool reversed = false, bool smooth = false)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = smooth;
    details.isInertial = false;
    return details;
}
} // namespace quorvel::testing
