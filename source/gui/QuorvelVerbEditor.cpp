/*
 * Sizes the editor from the processor's saved scale and keeps the console content at its 900 x 460
 * design size, scaling it by a transform to the editor's width and storing that ratio back as the
 * scale. Construction stores true in processor.metersActive and starts a 60 Hz timer. Destruction
 * stores false there.
 */
#include "gui/QuorvelVerbEditor.h"

#include "gui/console/ConsoleGeometry.h"
#include "processor/QuorvelVerbProcessor.h"

#include <cmath>

namespace quorvel
{
namespace
{
constexpr float kSmallestScale = 0.75f;
constexpr float kLargestScale = 2.0f;
} // namespace

juce::Point<int> QuorvelVerbEditor::openingSizeFor (float savedScale) noexcept
{
    // A scale that is not a number opens at the scale a new processor starts with.
    const float s = std::isnan (savedScale) ? 1.0f : savedScale;
    // Clamped to the same range as the resize limits: a saved 2.5 opens at 2 (1800 x 920), and a
    // saved 0.5 opens at 0.75 (675 x 345).
    const float c = s > kLargestScale ? kLargestScale : (s < kSmallestScale ? kSmallestScale : s);
    return { (int) std::round ((float) gui::console::kDesignWidth * c),
             (int) std::round ((float) gui::console::kDesignHeight * c) };
}

QuorvelVerbEditor::QuorvelVerbEditor (QuorvelVerbProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      processor (processorToEdit),
      faces (gui::getFaces()),
      content (processorToEdit)
{
    // Read before setSize, because resizing runs resized(), which overwrites uiScale with the new
    // width ratio.
    const float savedScale = processor.uiScale.load();
    addAndMakeVisible (content);
    setResizable (true, true);
    setResizeLimits (675, 345, 1800, 920);
    getConstrainer()->setFixedAspectRatio (900.0 / 460.0);

    const auto size = openingSizeFor (savedScale);
    setSize (size.x, size.y);

    processor.metersActive.store (true);
    startTimerHz (60);
}

QuorvelVerbEditor::~QuorvelVerbEditor()
{
    processor.metersActive.store (false);
}

void QuorvelVerbEditor::resized()
{
    // Only the width sets the scale, since the fixed aspect ratio ties the height to it. For
    // example, 1350 wide gives 1.5, and the content keeps 900 x 460 bounds under that transform.
    const float s = (float) getWidth() / (float) gui::console::kDesignWidth;
    content.setTransform (juce::AffineTransform::scale (s));
    content.setBounds (0, 0, gui::console::kDesignWidth, gui::console::kDesignHeight);
    processor.uiScale.store (s);
}
} // namespace quorvel
