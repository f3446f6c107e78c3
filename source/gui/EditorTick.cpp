// The editor's 60 Hz tick: the only place where time passes in the console. Each tick
// advances the animation clocks by exactly 1/60 s and repaints only what changed.
#include "gui/QuorvelVerbEditor.h"

#include "gui/console/LevelScale.h"
#include "processor/ParameterIds.h"
#include "processor/QuorvelVerbProcessor.h"

namespace quorvel
{
using namespace gui::console;

namespace
{
constexpr float kMeterUnit = 0.018412815f;       // one unit of the bar height
// A reduction of 24 dB fills the gauge; 6 dB fills a quarter.
constexpr float kFullDuckDb = 24.0f;
// Smallest fill change, on the 0 to 1 scale, that gets a repaint.
constexpr float kSmallestDuckChange = 0.01f;

void repaintAll (const std::vector<juce::Component*>& widgets)
{
    for (auto* widget : widgets)
        widget->repaint();
}
} // namespace

// Each step compares new values with those shown and repaints only on a change; the preset display
// refreshes every tick.
void QuorvelVerbEditor::timerCallback()
{
    stepPower();
    content.presetDisplay.refresh();
    stepModulationBrightness();
    stepTail();
    stepMeters();
    // A relaxed load is enough, since only this one value is read and nothing else is ordered with
    // it.
    content.ripples.step (processor.wetPeak.load (std::memory_order_relaxed));
    stepDuckGauge();
}

void QuorvelVerbEditor::stepPower()
{
    auto& state = content.powerUp;
    // Read every tick, so bypass changes made by automation are followed too.
    state.powered = content.bypassParam->getValue() < 0.5f;

    // While powered, stepping goes on until the level is full and the sweep has ended; both are
    // clamped at their ends.
    if (state.powered && (state.level < 1.0f || state.elapsed < powerup::kSweepEnd))
    {
        state.level = juce::jmin (state.level + powerup::kLevelStep, 1.0f);
        state.elapsed = juce::jmin (state.elapsed + powerup::kTickSeconds, powerup::kSweepEnd);
        repaintAll (content.litWidgets);
    }
    else if (! state.powered && state.level > 0.0f)
    {
        state.level = juce::jmax (state.level - powerup::kLevelStep, 0.0f);
        // elapsed resets only once fully dark. Powering back on partway through a fade therefore
        // raises the level without replaying the sweep.
        if (state.level == 0.0f)
            state.elapsed = 0.0f;
        repaintAll (content.litWidgets);
    }
}

void QuorvelVerbEditor::stepModulationBrightness()
{
    const float target = content.modOnParam->getValue() >= 0.5f ? modulation::kFull : modulation::kDimmed;
    float& alpha = content.modAlpha;

    // Within kArrived of the target there is nothing to do, and nothing is repainted.
    if (! (std::abs (alpha - target) > modulation::kArrived))
        return;

    // Snaps to the target within one step, so the fade never overshoots.
    if (std::abs (target - alpha) <= modulation::kStep)
        alpha = target;
    else
        alpha += target > alpha ? modulation::kStep : -modulation::kStep;

    content.applyModulationAlpha();
}

void QuorvelVerbEditor::stepTail()
{
    const auto shape = content.tail.readShape();
    // Repaints the tail only when its shape has changed.
    if (shape.differsFrom (content.tail.shape))
    {
        content.tail.shape = shape;
        content.tail.repaint();
    }
}

void QuorvelVerbEditor::stepMeters()
{
    auto& meters = content.meters;
    const auto* levels = meters.levels;
    // Each bar shows the louder channel: slots 0 and 1 for input, 2 and 3 for output.
    const float input = juce::jmax (levels[0].load (std::memory_order_relaxed), levels[1].load (std::memory_order_relaxed));
    const float output = juce::jmax (levels[2].load (std::memory_order_relaxed), levels[3].load (std::memory_order_relaxed));
    const float inputLevel = levelOnSixtyDecibelScale (input);
    const float outputLevel = levelOnSixtyDecibelScale (output);

    // A bar less than one unit high still shows; silence must empty it, however small it was.
    const auto emptied = [] (float level, float shown) { return level == 0.0f && shown > 0.0f; };

    // Changes smaller than one bar unit are skipped; a move of 0.01 leaves both bars as they are.
    if (std::abs (inputLevel - meters.inputLevel) >= kMeterUnit || std::abs (outputLevel - meters.outputLevel) >= kMeterUnit
        || emptied (inputLevel, meters.inputLevel) || emptied (outputLevel, meters.outputLevel))
        meters.showLevels (inputLevel, outputLevel);
}

void QuorvelVerbEditor::stepDuckGauge()
{
    // Without a duck knob there is no gauge to update.
    auto* knob = content.findKnob (ids::duck);
    if (knob == nullptr)
        return;

    // Clamped to 0 to 1: reductions above 24 dB show full, and negative readings show empty.
    const float v = juce::jlimit (0.0f, 1.0f, processor.duckReductionDb.load (std::memory_order_relaxed) / kFullDuckDb);
    // A zero reading always empties a gauge that is not already empty, however small its fill.
    if (std::abs (v - knob->duckFill) >= kSmallestDuckChange || (v == 0.0f && knob->duckFill > 0.0f))
        knob->showDuckFill (v);
}
} // namespace quorvel
