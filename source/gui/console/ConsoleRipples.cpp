/*
 * Simulates and paints expanding rings on the dial face. step runs once per editor tick: it ages
 * every ring by a fixed tick and drops those past the life set by decay. It compacts the rest so
 * the newest stays last, and may start a ring whose strength comes from the wet peak. paint draws
 * the stored shapes, clipped to the projected outline of the ripple window. When fully lit it
 * draws them through the RippleCanvas; otherwise it draws them directly, after painting the
 * console face beneath on the opaque display.
 */
#include "gui/console/ConsoleRipples.h"

#include "gui/console/ArcArt.h"
#include "gui/console/ArcProjection.h"
#include "gui/console/ConsoleFace.h"
#include "gui/console/ConsoleGeometry.h"
#include "gui/console/LevelScale.h"

namespace quorvel::gui::console
{
namespace
{
constexpr float kSpreadPerSecond = 0.16f;
// Each step counts as one sixtieth of a second, whatever the real time between calls.
constexpr float kTick = 0.016666668f;
const juce::Colour kOuterRing { 0xFFFF781E };
const juce::Colour kInnerRing { 0xFFFFA046 };
const juce::Colour kSpotCentre { 0xFFFFFCEB };
const juce::Colour kSpotRim { 0x00FF8C28 };
constexpr float kSpotWidth = 11.928f;    // half width and half height of the centre spot
constexpr float kSpotHeight = 5.3676f;

// A ring lives 0.8 s at the shortest decay and 6 s at the longest.
float lifeFor (float decayNormalised) noexcept
{
    // Decay 0 gives 0.8 s, 0.5 gives 3.4 s and 1 gives 6 s; values outside 0 ... 1 are clamped.
    return juce::jlimit (0.0f, 1.0f, decayNormalised) * 5.2f + 0.8f;
}

// The window the display is cut to, around the ripple centre.
const juce::Rectangle<float> kRippleWindow = juce::Rectangle<float>::leftTopRightBottom (97.812f, 259.7275f,
                                                                                        279.762f, 333.5905f);
} // namespace

juce::Path makeRippleClip (juce::Point<float> offset)
{
    juce::Path path;
    // The loop runs to kRippleClipSegments inclusive, so the last point, at 360 degrees, lands on
    // the first and the outline closes on itself.
    for (int i = 0; i <= kRippleClipSegments; ++i)
    {
        const float angle = (float) i * 360.0f / (float) kRippleClipSegments;
        const auto p = projectRimPoint (kDialProjection, kDialFaceCentre.x, kDialFaceCentre.y, kRippleClipRadius, angle)
                       - offset;
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    path.closeSubPath();
    return path;
}

juce::Rectangle<int> ConsoleRipples::boundsForClip()
{
    const auto box = makeRippleClip ({}).getBounds();
    // A 2-unit margin is added around the outline's bounds and the result is cut to the fixed
    // window; an outline wholly outside the window gives an empty box.
    const auto margin = juce::Rectangle<float> (box.getX() - 2.0f, box.getY() - 2.0f,
                                                juce::jmax (0.0f, box.getWidth() + 4.0f),
                                                juce::jmax (0.0f, box.getHeight() + 4.0f));
    const auto area = margin.getIntersection (kRippleWindow);
    if (area.isEmpty())
        return {};
    return area.getSmallestIntegerContainer();
}

ConsoleRipples::ConsoleRipples (juce::RangedAudioParameter& decayParameter, juce::RangedAudioParameter& sizeParameter)
    : decayParam (&decayParameter), sizeParam (&sizeParameter)
{
    setInterceptsMouseClicks (false, false);
    // The component is declared opaque; the paint path that doesn't use the canvas draws the
    // console face under the rings itself.
    setOpaque (true);
}

ConsoleRipples::~ConsoleRipples() = default;

bool ConsoleRipples::anyRingVisible() const noexcept
{
    for (int i = 0; i < ringCount; ++i)
        if (ringShapes[(size_t) i].alpha > 0.0f)
            return true;
    return false;
}

void ConsoleRipples::step (float wetPeak)
{
    const float size = sizeParam->getValue();
    const float decay = decayParam->getValue();

    if (ringCount > 0)
    {
        const float life = lifeFor (decay);
        int kept = 0;
        for (int i = 0; i < ringCount; ++i)
        {
            // Survivors are copied down over the dead rings in order, so the array stays oldest
            // first and the newest ring is always last.
            auto ring = rings[(size_t) i];
            ring.age += kTick;
            if (ring.age >= life)
                continue;

            rings[(size_t) kept] = ring;
            // A ring's alpha falls linearly from its amplitude to 0 over its life: at half its
            // life it shows half its amplitude.
            ringShapes[(size_t) kept] = { ring.age * kSpreadPerSecond, (1.0f - ring.age / life) * ring.amplitude };
            ++kept;
        }
        ringCount = kept;
    }

    const float amplitude = levelOnSixtyDecibelScale (wetPeak);
    // Size 0.5 gives a spacing of 0.10, so the newest ring must be 0.625 s old before another
    // starts. With no rings, a ring starts whenever the level is audible; with 24 rings, none
    // starts.
    const float spacing = juce::jlimit (0.0f, 1.0f, size) * 0.08f + 0.06f;
    const bool roomForRing = ringCount == 0
                             || (rings[(size_t) ringCount - 1].age * kSpreadPerSecond >= spacing && ringCount < kMaxRings);

    // amplitude is 0 when the wet peak maps to the bottom of the 60 dB scale, so silence starts
    // nothing.
    if (amplitude > 0.0f && roomForRing)
    {
        rings[(size_t) ringCount] = { 0.0f, amplitude };
        ringShapes[(size_t) ringCount] = { 0.0f, amplitude };
        ++ringCount;
    }

    // While the console is dark the paint shows no ring, so nothing is asked for; when light
    // returns, the power-up repaints the display and the rings' repaints resume.
    const bool lit = powerUp == nullptr || powerUp->level > 0.0f;
    const bool visible = anyRingVisible();
    if (lit && (visible || animating))
        repaint();
    // animating is updated only after the repaint test, which is what yields the one extra repaint
    // after the last ring goes.
    animating = visible;
}

void ConsoleRipples::paint (juce::Graphics& g)
{
    const auto origin = getPosition().toFloat();
    const float lit = powerUpFactor (powerUp, staggerIndex);
    const float scale = physicalScaleOf (g);
    const bool visible = anyRingVisible();

    // The canvas path needs a visible ring, a fully lit display and RippleCanvas's consent for
    // this scale and peer. On that path the spot is clipped to the outline only when it reaches
    // outside it.
    if (visible && lit >= powerup::kOpaque && RippleCanvas::canStandInFor (scale, getPeer() != nullptr))
    {
        canvas.begin (scale, getBounds(), outlineAt (origin));
        const float maxAlpha = forEachRingStroke ([this] (juce::Rectangle<float> box, float thickness, juce::Colour colour)
                                                  { canvas.addEllipseStroke (box, thickness, colour); });
        canvas.draw (g, getPosition());

        juce::Graphics::ScopedSaveState state (g);
        if (! canvas.isWhollyInsideOutline (spotBox()))
            g.reduceClipRegion (outlineAt (origin));
        drawSpot (g, maxAlpha);
        return;
    }

    // The display is opaque: the console's face under the rings is its own to draw.
    drawConsoleFace (g, origin);

    if (visible)
        drawWithBrightness (g, lit, [&] { drawRings (g); });
}

const juce::Path& ConsoleRipples::outlineAt (juce::Point<float> origin)
{
    // The outline is rebuilt only on first use or when the display has moved; otherwise each paint
    // reuses it.
    if (origin != outlineOrigin || outline.isEmpty())
    {
        outline = makeRippleClip (origin);
        outlineOrigin = origin;
    }
    return outline;
}

void ConsoleRipples::drawRings (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outlineAt (getPosition().toFloat()));

    const float maxAlpha = forEachRingStroke ([&g] (juce::Rectangle<float> box, float thickness, juce::Colour colour)
                                              {
                                                  g.setColour (colour);
                                                  g.drawEllipse (box, thickness);
                                              });
    drawSpot (g, maxAlpha);
}

template <typename DrawStroke>
float ConsoleRipples::forEachRingStroke (DrawStroke&& drawStroke) const
{
    const auto origin = getPosition().toFloat();
    const float endSpread = kSpreadPerSecond * lifeFor (decayParam->getValue());
    const auto c = kRippleCentre.toPoint() - origin;
    float maxAlpha = 0.0f;

    for (int i = 0; i < ringCount; ++i)
    {
        const auto& shape = ringShapes[(size_t) i];
        // h is how far the ring has spread toward its final spread: 0 at birth, 1 at its end. The
        // cap keeps a ring older than the current life from growing past the final size.
        const float h = juce::jmin (1.0f, shape.radius / endSpread);
        // As the ring spreads, its alpha drops by up to 45% and its line width shrinks from about
        // 2.58 to 0.99 units. Its half width grows from about 3.98 to 86.98 units, and its height
        // stays at 34% of its width. At h 0.5 the ellipse is about 91 by 31 units.
        const float a = shape.alpha * (1.0f - 0.45f * h);
        const float lineWidth = 2.0f * 0.497f * (2.6f - 1.6f * h);
        const float halfWidth = (167.0f * h + 8.0f) * 0.497f;
        const float halfHeight = 0.34f * halfWidth;
        const juce::Rectangle<float> box (c.x - halfWidth, c.y - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight);

        // A wide, faint outer stroke, three times the line width, is drawn under the inner stroke
        // at full ring alpha.
        drawStroke (box, 3.0f * lineWidth, kOuterRing.withAlpha (0.35f * a));
        drawStroke (box, lineWidth, kInnerRing.withAlpha (a));
        // The spot follows the strongest ring's own alpha, not its faded stroke alpha.
        maxAlpha = juce::jmax (maxAlpha, shape.alpha);
    }
    return maxAlpha;
}

juce::Rectangle<float> ConsoleRipples::spotBox() const noexcept
{
    const auto c = kRippleCentre.toPoint() - getPosition().toFloat();
    return { c.x - kSpotWidth, c.y - kSpotHeight, 2.0f * kSpotWidth, 2.0f * kSpotHeight };
}

void ConsoleRipples::drawSpot (juce::Graphics& g, float maxAlpha) const
{
    const auto box = spotBox();
    const auto c = box.getCentre();
    // A radial gradient runs from the spot centre, at the strongest ring's alpha, to the rim
    // colour kSpotWidth away.
    g.setGradientFill (juce::ColourGradient (kSpotCentre.withAlpha (maxAlpha), c.x, c.y,
                                             kSpotRim, c.x + kSpotWidth, c.y, true));
    g.fillEllipse (box);
}
} // namespace quorvel::gui::console
