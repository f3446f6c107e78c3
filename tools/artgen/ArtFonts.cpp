/*
 * Loads the embedded Inter typefaces and draws text with them. typefaceFor creates one typeface
 * per weight on first use and keeps it for later calls. interFont wraps that typeface in a Font
 * with the requested height and tracking. drawCentredText measures a line of glyphs and shifts it
 * so it is centred on x. drawEngravedText draws that centred text three times with small vertical
 * offsets.
 */
#include "ArtFonts.h"

#include "BinaryData.h"

namespace quorvel::artgen
{
static juce::Typeface::Ptr typefaceFor (Weight weight)
{
    // One cached typeface per Weight, indexed by the enum's position. The four slots match the
    // four enumerators. Each slot is filled on its first request and returned as-is afterwards.
    static juce::Typeface::Ptr faces[4];
    auto& face = faces[(int) weight];
    if (face == nullptr)
    {
        switch (weight)
        {
            case Weight::light:    face = juce::Typeface::createSystemTypefaceFor (BinaryData::InterLight_ttf, BinaryData::InterLight_ttfSize); break;
            case Weight::regular:  face = juce::Typeface::createSystemTypefaceFor (BinaryData::InterRegular_ttf, BinaryData::InterRegular_ttfSize); break;
            case Weight::semiBold: face = juce::Typeface::createSystemTypefaceFor (BinaryData::InterSemiBold_ttf, BinaryData::InterSemiBold_ttfSize); break;
            case Weight::bold:     face = juce::Typeface::createSystemTypefaceFor (BinaryData::InterBold_ttf, BinaryData::InterBold_ttfSize); break;
        }
    }
    return face;
}

juce::Font interFont (Weight weight, float height, float tracking)
{
    juce::Font font (typefaceFor (weight));
    font.setHeight (height);
    font.setExtraKerningFactor (tracking);
    return font;
}

void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Font font,
                      float centreX, float baseline, juce::Colour colour)
{
    juce::GlyphArrangement glyphs;
    // The glyphs are laid out at the origin with baseline 0, so the bounding-box width is just the
    // text width. The move then places the baseline exactly at `baseline`. For example, width 40
    // and centreX 100 start the text at x 80.
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
    glyphs.moveRangeOfGlyphs (0, -1, centreX - width * 0.5f, baseline);
    g.setColour (colour);
    glyphs.draw (g);
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Font font,
                       float centreX, float baseline, juce::Colour colour)
{
    // The highlight pass goes first and the shadow second, so the final face pass covers both and
    // leaves only their offset edges showing.
    drawCentredText (g, text, font, centreX, baseline + 0.45f, juce::Colour (0x30ffffff));
    drawCentredText (g, text, font, centreX, baseline - 0.35f, juce::Colour (0xc0000000));
    drawCentredText (g, text, font, centreX, baseline, colour);
}
} // namespace quorvel::artgen
