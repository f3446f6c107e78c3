/*
 * Provides colour helpers for the console displays. tailColourAt blends linearly between the two
 * kTailRamp stops that bracket x, from either the bright or the dark channel set. strokeGlow
 * builds a glowing line from four stacked strokes of the same path.
 */
#include "gui/console/GlowDrawing.h"

namespace quorvel::gui::console
{
namespace
{
juce::Colour colourOf (const TailRampStop& stop, bool dark)
{
    return dark ? juce::Colour ((juce::uint8) stop.darkRed, (juce::uint8) stop.darkGreen, (juce::uint8) stop.darkBlue)
                : juce::Colour ((juce::uint8) stop.brightRed, (juce::uint8) stop.brightGreen, (juce::uint8) stop.brightBlue);
}

} // namespace

juce::Colour tailColourAt (float x, bool dark)
{
    x = juce::jlimit (0.0f, 1.0f, x);

    // The search stops at the last stop, so low and high are always adjacent. For x = 0.6, upper
    // ends at 3, giving stops 0.5 and 0.75 and a proportion of 0.4.
    size_t upper = 1;
    while (upper < kTailRamp.size() - 1 && x > kTailRamp[upper].position)
        ++upper;

    const auto& low = kTailRamp[upper - 1];
    const auto& high = kTailRamp[upper];
    const float proportion = (x - low.position) / (high.position - low.position);
    return colourOf (low, dark).interpolatedWith (colourOf (high, dark), proportion);
}

void strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour glow, juce::Colour core, float width)
{
    const struct
    {
        juce::Colour colour;
        float width;
    } passes[] {
        { glow.withAlpha ((juce::uint8) 0x2E), 5.0f * width },
        { glow.withAlpha ((juce::uint8) 0x73), 2.4f * width },
        { glow, 1.3f * width },
        { core, 0.6f * width },
    };

    // The passes run in array order, so each narrower, more opaque stroke paints over the wider,
    // fainter ones before it.
    for (const auto& pass : passes)
    {
        g.setColour (pass.colour);
        g.strokePath (path, juce::PathStrokeType (pass.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace quorvel::gui::console
