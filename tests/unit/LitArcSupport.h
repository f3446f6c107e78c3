#pragma once

// Lit arcs drawn by drawLitArc into small images, as a control at a given place draws them,
// and points on the projected rims to probe them at.
#include "ConsoleTestSupport.h"

#include "gui/console/ArcArt.h"
#include "gui/console/ArcProjection.h"
#include "gui/console/ConsoleGeometry.h"
#include "gui/console/KnobSpecs.h"

#include <functional>

namespace quorvel::gui::console
{
inline const KnobSpec& mixSpec() { return kKnobSpecs[0]; }

inline ArcArt mixArt (const char* arcName = "arc_mix", const char* tipName = "tip_mix")
{
    const auto& s = mixSpec();
    return { arcName, tipName, s.arcRect.toRectangle(), s.tipRect.toRectangle(), s.tipPivot.toPoint(),
             kKnobProjection, s.faceCentre.toPoint(), s.faceRadius };
}

inline ArcArt dialArt (const char* arcName = "decay_lit", const char* tipName = "decay_tip")
{
    return { arcName, tipName, kDialArcRect.toRectangle(), kDialTipRect.toRectangle(),
             kDialTipPivot.toPoint(), kDialProjection, kDialFaceCentre.toPoint(), kDialFaceRadius };
}

// A transparent image of `area` (console units) at `scale` pixels per unit, with the arc
// drawn as a control whose top-left is `area`'s top-left would draw it.
struct ArcPicture
{
    ArcPicture (const ArcArt& art, float value, bool bothTips, juce::Rectangle<int> area, float scale)
        : origin (area.getPosition().toFloat()), pixelsPerUnit (scale),
          image (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * scale),
                 juce::roundToInt ((float) area.getHeight() * scale), true)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawLitArc (g, art, value, origin, bothTips);
    }

    // The pixel under a console position.
    juce::Colour at (juce::Point<float> console) const
    {
        const auto p = (console - origin) * pixelsPerUnit;
        return image.getPixelAt ((int) p.x, (int) p.y);
    }

    int countWhere (const std::function<bool (juce::Colour)>& test) const
    {
        return testing::countPixelsWhere (image, image.getBounds().toFloat(), 1.0f, test);
    }

    int countVisible() const { return countWhere ([] (juce::Colour c) { return c.getAlpha() > 0; }); }

    bool sameAs (const ArcPicture& other) const { return testing::sameImage (image, other.image); }

    juce::Point<float> origin;
    float pixelsPerUnit;
    juce::Image image;
};

inline const juce::Rectangle<int> kMixArea { 356, 89, 102, 99 };
inline const juce::Rectangle<int> kDialArea { 58, 110, 264, 257 };

inline juce::Point<float> onMixRing (float degrees, float radiusFactor = 1.0f)
{
    const auto& s = mixSpec();
    return projectRimPoint (kKnobProjection, s.faceCentre.x, s.faceCentre.y, radiusFactor * s.faceRadius, degrees);
}

inline juce::Point<float> onDialRing (float degrees, float radiusFactor = 1.0f)
{
    return projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, radiusFactor * kDialFaceRadius, degrees);
}
} // namespace quorvel::gui::console
