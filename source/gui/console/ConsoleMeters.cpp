#include "gui/console/ConsoleMeters.h"

#include "gui/console/ConsoleGeometry.h"
#include "gui/console/LevelScale.h"

namespace quorvel::gui::console
{
namespace
{
constexpr float kBottom = kMeterTop + kMeterHeight;
constexpr float kSmallestBar = 0.5f;
const juce::Colour kBarTop { 0xFFFA903C };
const juce::Colour kBarBottom = kBarTop.withMultipliedBrightness (0.85f);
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

void ConsoleMeters::drawBars (juce::Graphics& g)
{
    const auto origin = getPosition().toFloat();

    for (const auto& [level, left] : { std::pair { inputLevel, kMeterInputLeft }, std::pair { outputLevel, kMeterOutputLeft } })
    {
        const float h = level * kMeterHeight;
        if (h < kSmallestBar)
            continue;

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
