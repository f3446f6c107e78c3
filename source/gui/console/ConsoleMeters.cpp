/*
 * Draws the two console level bars and repaints only the strips that change between ticks.
 * showLevels takes levels already mapped to 0 ... 1, works out from the old and new values what
 * moved, and then stores the new ones for paint. paint dims both bars by the power-up sweep.
 */
#include "gui/console/ConsoleMeters.h"

#include "gui/console/ConsoleGeometry.h"
#include "gui/console/LevelScale.h"

namespace quorvel::gui::console
{
namespace
{
// Bars grow upward from this line.
constexpr float kBottom = kMeterTop + kMeterHeight;
constexpr float kSmallestBar = 0.5f;
const juce::Colour kBarTop { 0xFFFA903C };
const juce::Colour kBarBottom = kBarTop.withMultipliedBrightness (0.85f);

// The drawn height of a bar in console units: 0 when it is too low to be drawn.
float drawnHeight (float level) noexcept
{
    const float h = level * kMeterHeight;
    // Bars under half a unit are not drawn at all, so a change between two such heights repaints
    // nothing.
    return h < kSmallestBar ? 0.0f : h;
}

// Console units whose look changes when a bar goes from one level to another, a unit wider
// each way for the edges' smoothing.
juce::Rectangle<float> changedStrip (float from, float to, float left)
{
    // Only the drawn heights matter: going from a drawn height of 30 to 45 repaints the 15 units
    // between them, plus 1 each way.
    const float a = drawnHeight (from), b = drawnHeight (to);
    if (a == b)
        return {};
    return juce::Rectangle<float>::leftTopRightBottom (left, kBottom - juce::jmax (a, b), left + kMeterBarWidth,
                                                       kBottom - juce::jmin (a, b))
        .expanded (1.0f);
}
} // namespace

ConsoleMeters::ConsoleMeters (const std::atomic<float>* meterLevels)
    : levels (meterLevels)
{
    setInterceptsMouseClicks (false, false);
}

ConsoleMeters::~ConsoleMeters() = default;

float ConsoleMeters::barHeightFor (float peak) noexcept
{
    return levelOnSixtyDecibelScale (peak);
}

void ConsoleMeters::showLevels (float input, float output)
{
    // The strips are worked out before the new levels are stored, since they need the old ones.
    // They are then shifted from console units to component coordinates.
    const auto changed = changedStrip (inputLevel, input, kMeterInputLeft)
                             .getUnion (changedStrip (outputLevel, output, kMeterOutputLeft));
    inputLevel = input;
    outputLevel = output;

    if (! changed.isEmpty())
        repaint ((changed - getPosition().toFloat()).getSmallestIntegerContainer());
}

void ConsoleMeters::drawBars (juce::Graphics& g)
{
    const auto origin = getPosition().toFloat();

    for (const auto& [level, left] : { std::pair { inputLevel, kMeterInputLeft }, std::pair { outputLevel, kMeterOutputLeft } })
    {
        const float h = drawnHeight (level);
        if (h == 0.0f)
            continue;

        // The gradient is fixed to the meter's full height, not to the bar's, so a short bar shows
        // only the darker lower colours.
        g.setGradientFill (juce::ColourGradient (kBarBottom, 0.0f - origin.x, kBottom - origin.y,
                                                 kBarTop, 0.0f - origin.x, kMeterTop - origin.y, false));
        g.fillRect (juce::Rectangle<float> (left - origin.x, kBottom - h - origin.y, kMeterBarWidth, h));
    }
}

void ConsoleMeters::paint (juce::Graphics& g)
{
    drawWithBrightness (g, powerUpFactor (powerUp, staggerIndex), [&] { drawBars (g); });
}
} // namespace quorvel::gui::console
