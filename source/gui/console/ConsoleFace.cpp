/*
 * Draws the console background art at the context's physical scale, offset by the widget's origin
 * so each widget shows its own slice of it. When the art is unavailable, it fills with kPlainFace
 * instead.
 */
#include "gui/console/ConsoleFace.h"

#include "gui/ArtCache.h"
#include "gui/console/ArcArt.h"
#include "gui/console/ConsoleGeometry.h"

namespace quorvel::gui::console
{
juce::Image consoleFaceArt (float scale)
{
    return getScaledArt ("background", (float) kDesignWidth, (float) kDesignHeight, scale);
}

void drawConsoleFace (juce::Graphics& g, juce::Point<float> origin)
{
    const float scale = physicalScaleOf (g);
    const auto art = consoleFaceArt (scale);

    if (art.isValid())
        drawDeviceImage (g, art, scale, -origin);
    else
        g.fillAll (kPlainFace);
}
} // namespace quorvel::gui::console
