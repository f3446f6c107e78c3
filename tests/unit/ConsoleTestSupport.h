#pragma once

// Shared set-up for the editor tests: a processor with its editor, ticks of the editor's
// timer, offscreen snapshots and pixel counts on them, real mouse events in console units,
// and repaint counting.
#include "ReverbTestSupport.h"

#include "gui/QuorvelVerbEditor.h"
#include "processor/QuorvelVerbProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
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

// `widget` alone on a transparent image at `scale` pixels per console unit.
inline juce::Image renderAlone (juce::Component& widget, float scale)
{
    return widget.createComponentSnapshot (widget.getLocalBounds(), true, scale);
}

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

    // A value in the parameter's own units (seconds, Hz, ...).
    void setInUnits (const char* id, float value) { reverbtest::setParameter (*processor, id, value); }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    // The whole editor rendered offscreen at `scale` physical pixels per editor pixel.
    juce::Image snapshot (float scale = 1.0f)
    {
        return renderAlone (*editor, scale);
    }

    std::unique_ptr<QuorvelVerbProcessor> processor;
    std::unique_ptr<QuorvelVerbEditor> editor;
};

// The pixels of a console rectangle (console units) in a snapshot made at `scale`.
inline juce::Rectangle<int> pixelArea (juce::Rectangle<float> consoleArea, float scale)
{
    return (consoleArea * scale).getSmallestIntegerContainer();
}

// Pixels of a box of console units, in two images rendered at `pixelsPerUnit`, whose
// colours in `a` and `b` pass `test (colourInA, colourInB)`.
template <typename Test>
int countPixelPairsWhere (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> consoleBox,
                          float pixelsPerUnit, Test&& test)
{
    const auto box = pixelArea (consoleBox, pixelsPerUnit).getIntersection (a.getBounds());
    int n = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            n += test (a.getPixelAt (x, y), b.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// Pixels of a box of console units, in an image rendered at `pixelsPerUnit`, that pass `test`.
template <typename Test>
int countPixelsWhere (const juce::Image& image, juce::Rectangle<float> consoleBox, float pixelsPerUnit, Test&& test)
{
    return countPixelPairsWhere (image, image, consoleBox, pixelsPerUnit,
                                 [&test] (juce::Colour c, juce::Colour) { return test (c); });
}

// The largest difference of one colour channel (alpha included) between two colours.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()),
                       std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

// Pixels of a console area (console units) that differ by more than `tolerance` between
// two snapshots taken at `pixelsPerUnit`; at tolerance 0, every pixel that differs at all.
inline int countChangedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> consoleArea,
                               float pixelsPerUnit, int tolerance = 0)
{
    return countPixelPairsWhere (a, b, consoleArea, pixelsPerUnit,
                                 [tolerance] (juce::Colour ca, juce::Colour cb) { return colourDistance (ca, cb) > tolerance; });
}

// Pixels that differ at all between two images, over the whole of `a`.
inline int countChangedPixels (const juce::Image& a, const juce::Image& b)
{
    return countChangedPixels (a, b, a.getBounds().toFloat(), 1.0f);
}

// Two images with the same size and the same pixels.
inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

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

// A press and release at a console position, as the framework delivers them to `target`.
inline void click (juce::Component& target, juce::Point<float> consolePosition, juce::ModifierKeys mods = leftButton,
                   int clicks = 1)
{
    target.mouseDown (mouseEventAt (target, consolePosition, mods, clicks));
    target.mouseUp (mouseEventAt (target, consolePosition, mods.withoutMouseButtons(), clicks));
}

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
