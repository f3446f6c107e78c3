// The eleven console knobs in a real console: their places, hit areas, accent colours,
// value texts, and what they draw (arcs, gauge, texts) in offscreen snapshots.

#include "WidgetTestSupport.h"

#include "gui/ArtCache.h"
#include "gui/Typefaces.h"
#include "gui/console/ArcProjection.h"
#include "gui/console/ValueTextParts.h"

namespace quorvel::testing
{
namespace
{
using gui::console::ConsoleKnob;
using gui::console::KnobSpec;
using gui::console::kKnobSpecs;
using gui::console::kKnobProjection;
using gui::console::ValueTextParts;


// Uses the knob projection the arcs are drawn with, so a probe at an angle lands on the arc art at
// that angle.
juce::Point<float> onRing (const KnobSpec& spec, float degrees)
{
    return gui::console::projectRimPoint (kKnobProjection, spec.faceCentre.x, spec.faceCentre.y, spec.faceRadius, degrees);
}


// The boxes around a knob's number and unit texts (shadows included), console units.
juce::Rectangle<float> textBox (float x, float y, float size)
{
    // A 48-unit-wide box centred on the anchor x, from size + 2 above the anchor y to size + 3
    // below it; for example x = 100, y = 50, size 8 gives (76, 40, 48, 21).
    return { x - 24.0f, y - size - 2.0f, 48.0f, 2.0f * size + 5.0f };
}

juce::Rectangle<float> numberBox (const KnobSpec& s) { return textBox (s.valueX, s.valueY, 1.1f * s.valueSize); }
juce::Rectangle<float> unitBox (const KnobSpec& s) { return textBox (s.unitX, s.unitY + 0.2f * s.unitSize, 1.4f * s.unitSize); }

TEST (ConsoleKnobPlaces, BoundsAndStaggerIndicesInTheConsole)
{
    struct Expected
    {
        const char* id;
        juce::Rectangle<int> bounds;
        int stagger;
    };

    // The same bounds and stagger indices that ArtGeometry derives from the specs, here read back
    // from the live knobs in console order.
    const Expected expected[] {
        { "mix", { 356, 89, 102, 99 }, 5 },       { "predelay", { 467, 89, 104, 100 }, 6 },
        { "size", { 598, 102, 106, 103 }, 8 },    { "mod_rate", { 350, 214, 87, 85 }, 5 },
        { "mod_depth", { 433, 213, 91, 89 }, 6 }, { "mod_shape", { 535, 248, 47, 46 }, 7 },
        { "low_cut", { 340, 327, 88, 87 }, 5 },   { "damping", { 420, 327, 89, 88 }, 6 },
        { "high_cut", { 503, 328, 84, 84 }, 7 },  { "duck", { 681, 326, 90, 90 }, 9 },
        { "width", { 766, 326, 90, 90 }, 10 },
    };

    EditorFixture fixture;
    fixture.openEditor();
    const auto& knobs = fixture.console().knobs;
    ASSERT_EQ (knobs.size(), std::size (expected));

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        EXPECT_STREQ (knobs[i]->spec->id, expected[i].id);
        // Each knob is bound to the processor parameter of its own id, compared by address.
        EXPECT_EQ (&knobs[i]->getParameter(), &fixture.parameter (expected[i].id));
        EXPECT_EQ (knobs[i]->getBounds(), expected[i].bounds);
        EXPECT_EQ (knobs[i]->staggerIndex, expected[i].stagger);
        // Every knob points at the console's single powerUp state, so one sweep drives them all.
        EXPECT_EQ (knobs[i]->powerUp, &fixture.console().powerUp);
    }
}

TEST (ConsoleKnobPlaces, BoundsHoldTheArcAndTheHitEllipseInWholeUnits)
{
    struct Case
    {
        const char* name;
        gui::console::SpecBox arc;
        gui::console::SpecPoint hitCentre, hitRadius;
        juce::Rectangle<int> bounds;
    };

    // Bounds are the whole-unit container of the arc box joined with the hit box; in the second
    // row the hit box spans 22.5..27.5 by 15..35, so the union 10..27.5 by 15..35 becomes (10, 15,
    // 18, 20), and an empty arc or zero-radius ellipse drops out of the union.
    const Case cases[] {
        { "hit box inside the arc", { 10.5f, 20.5f, 30.0f, 30.0f }, { 25.0f, 35.0f }, { 5.0f, 5.0f }, { 10, 20, 31, 31 } },
        { "hit box beyond the arc", { 10.0f, 20.0f, 10.0f, 10.0f }, { 25.0f, 25.0f }, { 2.5f, 10.0f }, { 10, 15, 18, 20 } },
        { "no arc", { 10.0f, 20.0f, 0.0f, 10.0f }, { 25.0f, 25.0f }, { 2.5f, 1.5f }, { 22, 23, 6, 4 } },
        { "no hit ellipse", { 10.2f, 20.7f, 10.0f, 10.0f }, { 50.0f, 50.0f }, { 0.0f, 0.0f }, { 10, 20, 11, 11 } },
    };

    for (const auto& c : cases)
    {
        KnobSpec spec = kKnobSpecs[0];
        spec.arcRect = c.arc;
        spec.hitCentre = c.hitCentre;
        spec.hitRadius = c.hitRadius;
        // Only the arc and hit fields differ from the first spec.
        EXPECT_EQ (ConsoleKnob::boundsFor (spec), c.bounds) << c.name;
    }
}

TEST (ConsoleKnobHits, TheEllipseIncludingItsEdgeAndNothingElse)
{
    // An ellipse with whole-unit geometry, so that points exactly on it can be tried.
    KnobSpec spec = kKnobSpecs[0];
    spec.hitCentre = { 100.0f, 100.0f };
    spec.hitRadius = { 10.0f, 5.0f };
    EditorFixture fixture;
    ConsoleKnob knob (fixture.parameter ("mix"), spec);
    // The bounds hold the ellipse, which spans 90..110 by 95..105; hitTest takes coordinates local
    // to the knob, hence the subtraction below.
    knob.setBounds (80, 90, 40, 20);

    struct Case
    {
        int x, y;
        bool hits;
    };

    // Each axis end hits and one unit beyond misses; (107, 103) gives 0.7² + 0.6² = 0.85 and hits,
    // (109, 103) gives 0.9² + 0.6² = 1.17 and misses.
    const Case cases[] { { 100, 100, true }, { 110, 100, true }, { 111, 100, false }, { 90, 100, true },
                         { 89, 100, false }, { 100, 105, true }, { 100, 106, false }, { 100, 95, true },
                         { 100, 94, false }, { 107, 103, true }, { 109, 103, false }, { 80, 90, false },
                         { 119, 109, false } };

    for (const auto& c : cases)
        EXPECT_EQ (knob.hitTest (c.x - knob.getX(), c.y - knob.getY()), c.hits) << c.x << ", " << c.y;
}

TEST (ConsoleKnobHits, ClicksOutsideTheEllipseDoNotReachTheKnob)
{
    EditorFixture fixture;
    fixture.openEditor();
    auto& console = fixture.console();

    for (const auto& knob : console.knobs)
    {
        const auto& s = *knob->spec;
        SCOPED_TRACE (s.id);
        const auto at = [&] (float x, float y) { return console.getComponentAt (juce::Point<float> (x, y).toInt()); };
        const auto b = knob->getBounds();

        // The ellipse centre must reach this knob through the console's own component search.
        EXPECT_EQ (at (s.hitCentre.x, s.hitCentre.y), knob.get());

        // The innermost pixel at each corner of the bounds lies outside the ellipse, so the click
        // must land on something other than the knob.
        for (const auto corner : { b.getTopLeft(), b.getTopRight().translated (-1, 0), b.getBottomLeft().translated (0, -1),
                                   b.getBottomRight().translated (-1, -1) })
            EXPECT_NE (console.getComponentAt (corner), knob.get()) << corner.toString();

        // Half a unit inside and outside the ellipse along both axes.
        const float left = s.hitCentre.x - s.hitRadius.x, right = s.hitCentre.x + s.hitRadius.x;
        const float top = s.hitCentre.y - s.hitRadius.y, bottom = s.hitCentre.y + s.hitRadius.y;
        const float cx = std::round (s.hitCentre.x), cy = std::round (s.hitCentre.y);
        // Each probe is rounded half a unit further in or out, so none sits on the edge itself; a
        // left edge at 356.3 probes 357 inside and 355 outside.
        EXPECT_EQ (at (std::ceil (left + 0.5f), cy), knob.get());
        EXPECT_NE (at (std::floor (left - 0.5f), cy), knob.get());
        EXPECT_EQ (at (std::floor (right - 0.5f), cy), knob.get());
        EXPECT_NE (at (std::ceil (right + 0.5f), cy), knob.get());
        EXPECT_EQ (at (cx, std::ceil (top + 0.5f)), knob.get());
        EXPECT_NE (at (cx, std::floor (top - 0.5f)), knob.get());
        EXPECT_EQ (at (cx, std::floor (bottom - 0.5f)), knob.get());
        EXPECT_NE (at (cx, std::ceil (bottom + 0.5f)), knob.get());
    }
}

// accentOf samples pixels at even columns and rows, keeps those with alpha above 200, averages
// each channel separately with truncation and returns the mean opaque, falling back to
// kFallbackAccent when none qualify or there is no image.
TEST (ConsoleKnobAccent, AveragesTheOpaquePixelsAtEverySecondColumnAndRow)
{
    struct Pixel
    {
        int x, y;
        juce::uint32 argb;
    };

    struct Case
    {
        const char* name;
        std::vector<Pixel> pixels;  // on a transparent 5 x 5 image
        juce::uint32 accent;
    };

    // In the last row red averages (0 + 255 + 0 + 0) / 4 = 63.75, truncated to 63 (0x3F), and
    // green and blue do the same; the truncated row gives (10 + 11) / 2 = 10.
    const Case cases[] {
        { "transparent", {}, kFallbackAccent.getARGB() },
        { "one opaque pixel", { { 2, 2, 0xFF102030 } }, 0xFF102030 },
        { "odd columns and rows are not sampled", { { 1, 0, 0xFFFFFFFF }, { 0, 1, 0xFFFFFFFF }, { 3, 3, 0xFFFFFFFF } }, kFallbackAccent.getARGB() },
        { "alpha 200 does not count, 201 does", { { 0, 0, 0xC8FFFFFF }, { 4, 4, 0xC9646464 } }, 0xFF646464 },
        { "the mean is truncated", { { 0, 0, 0xFF0A0A0A }, { 2, 0, 0xFF0B0B0B } }, 0xFF0A0A0A },
        { "channels averaged apart", { { 0, 0, 0xFF00FF00 }, { 4, 0, 0xFFFF0000 }, { 0, 4, 0xFF0000FF }, { 4, 4, 0xFF000000 } }, 0xFF3F3F3F },
    };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 5, 5, true);
        for (const auto& p : c.pixels)
            image.setPixelAt (p.x, p.y, juce::Colour (p.argb));
        EXPECT_EQ (ConsoleKnob::accentOf (image), juce::Colour (c.accent)) << c.name;
    }

    // Colours are read unpremultiplied: a translucent pixel keeps its colour.
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    // ARGB images store pixels premultiplied, so accentOf must undo the 0xD0 alpha to recover the
    // colour, within one step of rounding.
    image.setPixelAt (0, 0, juce::Colour (0xD0C08040));
    const auto translucent = ConsoleKnob::accentOf (image);
    EXPECT_EQ (translucent.getAlpha(), 0xFF);
    EXPECT_NEAR (translucent.getRed(), 0xC0, 1);
    EXPECT_NEAR (translucent.getGreen(), 0x80, 1);
    EXPECT_NEAR (translucent.getBlue(), 0x40, 1);

    EXPECT_EQ (ConsoleKnob::accentOf ({}), kFallbackAccent) << "no art";
}

TEST (ConsoleKnobAccent, ComesFromEachKnobsOwnArcArt)
{
    EditorFixture fixture;
    fixture.openEditor();

    for (const auto& knob : fixture.console().knobs)
    {
        SCOPED_TRACE (knob->spec->id);
        const auto art = gui::loadArt (juce::String ("arc_") + knob->spec->id);
        ASSERT_TRUE (art.isValid());
        EXPECT_NE (knob->accent, kFallbackAccent);
        EXPECT_EQ (knob->accent.getAlpha(), 0xFF);
        // Red above green above blue is the orange of the arc art.
        EXPECT_TRUE (knob->accent.getRed() > knob->accent.getGreen() && knob->accent.getGreen() > knob->accent.getBlue())
            << "the art's orange: " << knob->accent.toDisplayString (true);
    }
}

TEST (ValueTextSplit, NumberThenUnit)
{
    struct Case
    {
        const char* text;
        const char* number;
        const char* unit;
    };

    // Text with a space splits at the first space into number and the rest, dropping the space;
    // without a space only a final '%' becomes the unit, so "10%%" keeps one '%' in the number.
    const Case cases[] {
        { "6.0 kHz", "6.0", "kHz" }, { "20.0 ms", "20.0", "ms" },      { "35%", "35", "%" },
        { "1.00", "1.00", "" },      { "3.00 s", "3.00", "s" },        { "a b c", "a", "b c" },
        { "", "", "" },              { "%", "", "%" },                 { " x", "", "x" },
        { "5 ", "5", "" },           { "50 %", "50", "%" },           { "10%%", "10%", "%" },
    };

    for (const auto& c : cases)
    {
        const auto parts = ValueTextParts::split (c.text);
        EXPECT_EQ (parts.number, c.number) << '"' << c.text << '"';
        EXPECT_EQ (parts.unit, c.unit) << '"' << c.text << '"';
    }
}

// Knobs in snapshots. Every continuous knob at 0.5 sweeps from the lower left to the top.
class KnobPictureTest : public ::testing::TestWithParam<float>
{
protected:
    float pixelsPerUnit() const { return GetParam(); }

    // Values are set before openEditor, so the console is built with them.
    void openAtHalf (bool bypassed)
    {
        for (const auto& spec : kKnobSpecs)
            fixture.setNormalised (spec.id, 0.5f);
        fixture.setNormalised ("bypass", bypassed ? 1.0f : 0.0f);
        fixture.openEditor();
    }

    EditorFixture fixture;
};

TEST_P (KnobPictureTest, PoweredKnobsLightTheirArcUpToTheValue)
{
    openAtHalf (false);

    for (const auto& knob : fixture.console().knobs)
    {
        const auto& s = *knob->spec;
        SCOPED_TRACE (s.id);
        const auto picture = contributionOf (fixture, *knob, pixelsPerUnit());

        // Angles between the sweep start and the top lie under the lit half of the arc.
        for (const float degrees : { 200.0f, 150.0f, 110.0f })
            EXPECT_TRUE (looksLit (picture.withAt (onRing (s, degrees)))) << degrees << ": " << picture.withAt (onRing (s, degrees)).toDisplayString (true);
        // Past the value the knob adds at most 3 to the picture, so no track is drawn there.
        for (const float degrees : { 60.0f, 0.0f, -30.0f })
            EXPECT_LE (picture.differenceAt (onRing (s, degrees)), 3) << degrees;
    }
}

TEST_P (KnobPictureTest, BypassedKnobsDrawOnlyTheirTexts)
{
    openAtHalf (true);
    // Here and in the gauge test 12 dB gives half fill and 24 dB or more full fill; a full gauge
    // shows that bypass hides it too.
    fixture.processor->duckReductionDb.store (24.0f);
    fixture.tick();
    ASSERT_EQ (fixture.console().findKnob ("duck")->duckFill, 1.0f);

    for (const auto& knob : fixture.console().knobs)
    {
        const auto& s = *knob->spec;
        SCOPED_TRACE (s.id);
        const auto picture = contributionOf (fixture, *knob, pixelsPerUnit());

        for (const float degrees : { 200.0f, 150.0f, 110.0f })
            EXPECT_LE (picture.differenceAt (onRing (s, degrees)), 3) << degrees;

        // A knob with zero valueSize or unitSize has no number or unit; bypassed, its number box
        // changes only when it has a number, and nothing in its bounds changes outside its text
        // boxes.
        const bool hasNumber = s.valueSize > 0.0f, hasUnit = s.unitSize > 0.0f;
        EXPECT_EQ (picture.changedIn (numberBox (s)) > 10, hasNumber);
        if (hasUnit)
            EXPECT_GT (picture.changedIn (unitBox (s)), 5);

        std::vector<juce::Rectangle<float>> texts;
        if (hasNumber)
            texts.push_back (numberBox (s));
        if (hasUnit)
            texts.push_back (unitBox (s));
        EXPECT_EQ (changedOutside (picture, knob->getBounds().toFloat(), texts), 0);
    }
}

TEST_P (KnobPictureTest, TextsSitAtTheirAnchorsWithTheirShadowsBelow)
{
    // Number 1.1 times and unit 1.4 times their nominal size; with a unit, the number moves
    // up by half its growth and the unit down by half of its own; each shadow lies
    // max (0.08 size, 0.5) below its text.
    struct Text
    {
        const char* text;
        float x, y, size, shadowOffset;
    };

    struct Case
    {
        const char* id;
        float value;
        Text number, unit;
    };

    // Size has no unit, so its unit entry is empty; a value of -1 selects the parameter's default.
    const Case cases[] {
        { "mix", 0.35f, { "35", 406.381f, 131.4115f, 7.975f, 0.638f }, { "%", 406.319f, 146.0038f, 7.0266f, 0.56213f } },
        { "size", 1.0f / 3.0f, { "1.00", 651.655f, 146.557f, 8.1103f, 0.64882f }, { "", 0, 0, 0, 0 } },
        { "low_cut", -1.0f, { "80.0", 383.817f, 365.89965f, 7.2237f, 0.5779f }, { "Hz", 383.738f, 378.7392f, 6.3644f, 0.50915f } },
    };

    openAtHalf (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        if (c.value >= 0.0f)
            fixture.setNormalised (c.id, c.value);
        else
            fixture.setNormalised (c.id, fixture.parameter (c.id).getDefaultValue());

        auto& knob = *fixture.console().findKnob (c.id);
        const auto picture = contributionOf (fixture, knob, pixelsPerUnit());

        // The expected image starts from the snapshot without the knob and redraws both shadows
        // before both texts, scaled by pixelsPerUnit so it matches the snapshot at either scale.
        auto expected = picture.without.createCopy();
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (pixelsPerUnit()));
            for (const auto* t : { &c.number, &c.unit })
            {
                juce::Graphics::ScopedSaveState state (g);
                // Each shadow is its text drawn shadowOffset units lower in translucent black.
                g.addTransform (juce::AffineTransform::translation (0.0f, t->shadowOffset));
                gui::drawValueText (g, t->text, t->x, t->y, t->size, juce::Colour (0x59000000));
            }
            gui::drawValueText (g, c.number.text, c.number.x, c.number.y, c.number.size, juce::Colour (0xFFF6F7F6));
            gui::drawValueText (g, c.unit.text, c.unit.x, c.unit.y, c.unit.size, juce::Colour (0xFFE7E7E6));
        }

        // Inside the knob's bounds the knob's picture must match the redrawn texts.
        EXPECT_EQ (countChangedPixels (picture.with, expected, knob.getBounds().toFloat(), pixelsPerUnit(), 1), 0);
    }
}

TEST_P (KnobPictureTest, TextsDoNotDimWithThePowerOrTheModulation)
{
    openAtHalf (false);
    const auto lit = fixture.snapshot (pixelsPerUnit());

    fixture.setNormalised ("mod_on", 0.0f);
    fixture.setNormalised ("bypass", 1.0f);
    // Five ticks into bypass the lit parts are fading; twenty more leave them dark.
    fixture.tick (5);
    const auto fading = fixture.snapshot (pixelsPerUnit());
    fixture.tick (20);
    const auto dark = fixture.snapshot (pixelsPerUnit());

    for (const auto& spec : kKnobSpecs)
    {
        // Knobs without a number are skipped, and so is duck.
        if (spec.valueSize <= 0.0f || juce::String (spec.id) == "duck")
            continue;
        SCOPED_TRACE (spec.id);
        // Only the middle of the number box, narrowed by 6 units at each side, is compared.
        const auto number = numberBox (spec).reduced (6.0f, 0.0f);
        EXPECT_EQ (countChangedPixels (lit, fading, number, pixelsPerUnit(), 0), 0);
        EXPECT_EQ (countChangedPixels (lit, dark, number, pixelsPerUnit(), 0), 0);
    }
}

TEST_P (KnobPictureTest, ModulationOffDimsTheModulationKnobsArtToThreeTenths)
{
    openAtHalf (false);
    auto& console = fixture.console();
    auto& rate = *console.findKnob ("mod_rate");
    const auto full = contributionOf (fixture, rate, pixelsPerUnit());

    fixture.setNormalised ("mod_on", 0.0f);
    fixture.tick (12);
    // Twelve ticks after modulation turns off, the knob's alpha has settled at 0.3.
    ASSERT_FLOAT_EQ (rate.alpha, 0.3f);
    const auto dimmed = contributionOf (fixture, rate, pixelsPerUnit());

    int probed = 0;
    for (float degrees = 215.0f; degrees > 95.0f; degrees -= 5.0f)
    {
        const auto p = onRing (*rate.spec, degrees);
        const auto bg = full.withoutAt (p), lit = full.withAt (p), dim = dimmed.withAt (p);
        // The picture without the knob is unchanged, so only the knob's own drawing dims.
        EXPECT_EQ (dimmed.withoutAt (p), bg);
        if (colourDistance (lit, bg) < 80)
            continue;
        ++probed;
        for (const auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
        {
            // The dimmed colour is the background plus 0.3 of the lit difference; a background red
            // of 40 under a lit 240 gives 40 + 0.3 * 200 = 100.
            const float expected = (float) (bg.*channel)() + 0.3f * (float) ((lit.*channel)() - (bg.*channel)());
            EXPECT_NEAR ((float) (dim.*channel)(), expected, 4.0f) << degrees << " degrees";
        }
    }
    // Of the 24 angles from 215 down to 100, more than ten must stand out clearly enough to be
    // checked.
    EXPECT_GT (probed, 10);

    // The texts stay as they were.
    EXPECT_EQ (countChangedPixels (full.with, dimmed.with, numberBox (*rate.spec).reduced (6.0f, 0.0f), pixelsPerUnit(), 0), 0);

    // The other knobs keep their full brightness.
    const auto& mix = *console.findKnob ("mix")->spec;
    // The mix knob at 180 degrees is pixel for pixel as bright as before.
    EXPECT_EQ (pixelAt (full.with, onRing (mix, 180.0f).x, onRing (mix, 180.0f).y, pixelsPerUnit()),
               pixelAt (dimmed.with, onRing (mix, 180.0f).x, onRing (mix, 180.0f).y, pixelsPerUnit()));
}

TEST_P (KnobPictureTest, TheDuckGaugeFillsTheFaceFromTheBottom)
{
    openAtHalf (false);
    auto& console = fixture.console();
    auto& duck = *console.findKnob ("duck");
    const auto& s = *duck.spec;
    const auto centre = s.hitCentre.toPoint();
    // The gauge is an ellipse at 0.775 of the hit radii, so the point at 0.92 of the vertical
    // radius lies on the face but outside it.
    const float ry = 0.775f * s.hitRadius.y;   // the gauge ellipse's vertical radius

    // Points beside the texts: low, just under the middle, above the middle, near the top
    // of the gauge, and inside the knob's face but outside the gauge.
    const auto low = centre.translated (15.0f, 0.6f * ry);
    const auto belowMiddle = centre.translated (15.0f, 0.15f * ry);
    const auto aboveMiddle = centre.translated (15.0f, -0.4f * ry);
    const auto nearTop = centre.translated (0.0f, -0.8f * ry);
    const auto outsideGauge = centre.translated (0.0f, -0.92f * s.hitRadius.y);

    // Stores the duck reduction, ticks once so the console reads it and returns a snapshot.
    const auto gaugeAt = [&] (float db)
    {
        fixture.processor->duckReductionDb.store (db);
        fixture.tick();
        return fixture.snapshot (pixelsPerUnit());
    };

    const auto empty = gaugeAt (0.0f);
    const auto half = gaugeAt (12.0f);
    ASSERT_FLOAT_EQ (duck.duckFill, 0.5f);
    const auto full = gaugeAt (30.0f);
    ASSERT_FLOAT_EQ (duck.duckFill, 1.0f);

    const auto tinted = [&] (const juce::Image& image, juce::Point<float> p)
    {
        const auto before = pixelAt (empty, p.x, p.y, pixelsPerUnit());
        const auto after = pixelAt (image, p.x, p.y, pixelsPerUnit());
        // Towards the accent (orange): red rises most, blue least.
        return after.getRed() > before.getRed() + 4 && (after.getRed() - before.getRed()) > (after.getBlue() - before.getBlue());
    };
    const auto untouched = [&] (const juce::Image& image, juce::Point<float> p)
    {
        return colourDistance (pixelAt (empty, p.x, p.y, pixelsPerUnit()), pixelAt (image, p.x, p.y, pixelsPerUnit())) <= 1;
    };

    // At half fill the surface is at the centre, so points below it tint and points above stay as
    // they were.
    EXPECT_TRUE (tinted (half, low));
    EXPECT_TRUE (tinted (half, belowMiddle));
    EXPECT_TRUE (untouched (half, aboveMiddle));
    EXPECT_TRUE (untouched (half, nearTop));
    EXPECT_TRUE (untouched (half, outsideGauge));

    EXPECT_TRUE (tinted (full, low));
    EXPECT_TRUE (tinted (full, aboveMiddle));
    EXPECT_TRUE (tinted (full, nearTop));
    // At full fill every point inside the gauge tints, while the point outside stays unchanged.
    EXPECT_TRUE (untouched (full, outsideGauge)) << "clipped to the gauge ellipse";

    // The surface line at half fill is brighter on the right than the body under it.
    const auto line = centre.translated (0.6f * 0.775f * s.hitRadius.x, 0.0f);
    const auto body = line.translated (0.0f, 4.0f);
    EXPECT_GT (pixelAt (half, line.x, line.y, pixelsPerUnit()).getBrightness(),
               pixelAt (half, body.x, body.y, pixelsPerUnit()).getBrightness() + 0.05f);

    // Back to 0 the face is as it was.
    const auto emptyAgain = gaugeAt (0.0f);
    // The gauge leaves nothing behind once the reduction returns to 0.
    EXPECT_EQ (countChangedPixels (empty, emptyAgain, duck.getBounds().toFloat(), pixelsPerUnit(), 0), 0);
}

TEST_P (KnobPictureTest, MidSweepAKnobDrawsItsEasedValueAtItsOwnBrightness)
{
    // At 0.25 s into the sweep a knob of stagger index 5 is 0.1818 through its own sweep:
    // it draws 0.4523 of its value (the full range here: to 103 degrees) at 0.4545 of its
    // brightness. A knob of index 10 has not started.
    fixture.setNormalised ("mix", 1.0f);
    fixture.setNormalised ("width", 1.0f);
    fixture.openEditor();
    auto& console = fixture.console();
    const auto& mix = *console.findKnob ("mix");
    const auto& width = *console.findKnob ("width");
    ASSERT_EQ (mix.staggerIndex, 5);
    ASSERT_EQ (width.staggerIndex, 10);

    const auto litPicture = contributionOf (fixture, *console.findKnob ("mix"), pixelsPerUnit());
    // litPicture was taken before powerUp was set, so it shows mix settled at full brightness.
    console.powerUp = { true, 1.0f, 0.25f };
    const auto sweeping = contributionOf (fixture, *console.findKnob ("mix"), pixelsPerUnit());
    const auto widthAtSweep = contributionOf (fixture, *console.findKnob ("width"), pixelsPerUnit());

    for (const float degrees : { 200.0f, 150.0f, 112.0f })
    {
        const auto p = onRing (*mix.spec, degrees);
        const auto bg = sweeping.withoutAt (p), full = litPicture.withAt (p), part = sweeping.withAt (p);
        ASSERT_GT (colourDistance (full, bg), 80) << degrees;
        // A background red of 50 under a full 250 expects 50 + 0.4545 * 200 = 140.9, within 5.
        EXPECT_NEAR ((float) part.getRed(), (float) bg.getRed() + 0.4545f * (float) (full.getRed() - bg.getRed()), 5.0f) << degrees;
    }
    for (const float degrees : { 92.0f, 45.0f, 0.0f })
        EXPECT_LE (sweeping.differenceAt (onRing (*mix.spec, degrees)), 3) << degrees;

    // Width's stagger index of 10 has not started, so it adds at most 3 anywhere on its arc.
    for (const float degrees : { 200.0f, 150.0f })
        EXPECT_LE (widthAtSweep.differenceAt (onRing (*width.spec, degrees)), 3) << "width, " << degrees;
}

// Every picture case runs at 1 and 2 pixels per console unit, named scale1 and scale2.
INSTANTIATE_TEST_SUITE_P (Scales, KnobPictureTest, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return "scale" + std::to_string ((int) info.param); });
} // namespace
} // namespace quorvel::testing
