/*
 * Tests the shared typeface set and the value-text helper. While any caller holds a set, getFaces
 * returns the same shared pointer; once all are released, the next call builds a new one. Fonts
 * from makeFont keep working after the set is gone. drawValueText rounds its position to whole
 * pixels, draws in the given colour, and leaves the graphics context untouched when there is
 * nothing to draw.
 */
#include "gui/Typefaces.h"

#include <gtest/gtest.h>

namespace quorvel::gui
{
namespace
{
TEST (Faces, OpenSetsAreSharedAndANewOneIsMadeAfterAllAreReleased)
{
    auto first = getFaces();
    auto second = getFaces();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);
    ASSERT_NE (first->regular, nullptr);
    EXPECT_EQ (first->regular->getName(), "Inter");
    EXPECT_EQ (first->regular->getStyle(), "Regular");

    // A weak pointer watches the set without holding it, so expired() shows when the last holder
    // has let go.
    std::weak_ptr<Faces> released = first;
    first.reset();
    EXPECT_FALSE (released.expired()); // the second holder keeps it
    second.reset();
    EXPECT_TRUE (released.expired());

    const auto third = getFaces();
    ASSERT_NE (third, nullptr);
    EXPECT_NE (third->regular, nullptr);
    EXPECT_TRUE (released.expired()); // a new set, not the old one revived
}

TEST (Faces, AFontOutlivesTheFacesItWasMadeFrom)
{
    std::weak_ptr<Faces> faces;
    juce::Font font;
    {
        const auto holder = getFaces();
        faces = holder;
        font = makeFont (20.0f);
    }
    // Expired here means neither makeFont nor the font it returned keeps the set alive.
    ASSERT_TRUE (faces.expired());

    EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
    ASSERT_NE (font.getTypefacePtr(), nullptr);
    EXPECT_EQ (font.getTypefaceName(), "Inter");
    EXPECT_GT (font.getStringWidthFloat ("0.75 s"), 0.0f);

    juce::Image image (juce::Image::ARGB, 80, 30, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText ("MIX", 4, 24);
    }

    // The scan stops at the first pixel with any alpha, which shows the typeface still produced
    // glyphs after its set was released.
    bool inked = false;
    for (int y = 0; y < image.getHeight() && ! inked; ++y)
        for (int x = 0; x < image.getWidth() && ! inked; ++x)
            inked = image.getPixelAt (x, y).getAlpha() > 0;

    EXPECT_TRUE (inked);
}

TEST (Faces, MakeFontGivesTheAskedHeightInInterRegular)
{
    const auto faces = getFaces();
    const auto font = makeFont (19.74433f);
    EXPECT_FLOAT_EQ (font.getHeight(), 19.74433f);
    // The font must use the very typeface pointer held in the set, not a separately loaded copy.
    EXPECT_EQ (font.getTypefacePtr(), faces->regular);
    EXPECT_FALSE (font.isBold());
    EXPECT_FALSE (font.isItalic());
}

class ValueTextTest : public ::testing::Test
{
protected:
    static constexpr int width = 60, height = 30;

    static juce::Image blank() { return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType()); }

    // Centred text in the value font, placed at whole pixels.
    static juce::Image centredText (const juce::String& text, int centreX, int baseline, float size)
    {
        auto image = blank();
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        // This is the reference for drawValueText: a font of height size / 0.7275, centred on
        // whole-pixel coordinates.
        g.setFont (makeFont (size / 0.7275f));
        g.drawSingleLineText (text, centreX, baseline, juce::Justification::horizontallyCentred);
        return image;
    }

    static juce::Image valueText (const juce::String& text, float x, float y, float size)
    {
        auto image = blank();
        juce::Graphics g (image);
        drawValueText (g, text, x, y, size, juce::Colours::white);
        return image;
    }

    // Compares every pixel by exact colour. Both images must share a size, which holds for all
    // images built from blank().
    static bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
};

TEST_F (ValueTextTest, PositionsRoundHalvesToEven)
{
    // Centre 10.5 -> 10; baseline 5.5 + 12 / 2 = 11.5 -> 12.
    const auto drawn = valueText ("42", 10.5f, 5.5f, 12.0f);

    // The two mismatches that follow show a one-pixel shift on either axis is detected, so this
    // match is not accidental.
    EXPECT_TRUE (samePixels (drawn, centredText ("42", 10, 12, 12.0f)));
    EXPECT_FALSE (samePixels (drawn, centredText ("42", 11, 12, 12.0f)));
    EXPECT_FALSE (samePixels (drawn, centredText ("42", 10, 11, 12.0f)));

    // Centre 11.5 -> 12; baseline 6.5 + 6 = 12.5 -> 12.
    EXPECT_TRUE (samePixels (valueText ("42", 11.5f, 6.5f, 12.0f), centredText ("42", 12, 12, 12.0f)));
}

TEST_F (ValueTextTest, DrawsInTheGivenColour)
{
    auto image = blank();
    {
        juce::Graphics g (image);
        drawValueText (g, "888", 30.0f, 10.0f, 14.0f, juce::Colour (0xFFF6F7F6));
    }

    // Becomes true once any pixel equals the exact colour, meaning at least one pixel was drawn
    // fully opaque in it.
    bool fullyCovered = false;
    for (int y = 0; y < height && ! fullyCovered; ++y)
        for (int x = 0; x < width && ! fullyCovered; ++x)
            fullyCovered = image.getPixelAt (x, y) == juce::Colour (0xFFF6F7F6);

    EXPECT_TRUE (fullyCovered);
}

struct NoOpCase
{
    const char* label;
    const char* text;
    float size;
};

// Lets gtest name a failing case by its label instead of dumping its bytes.
void PrintTo (const NoOpCase& c, std::ostream* out)
{
    *out << c.label;
}

class ValueTextNoOpTest : public ValueTextTest, public ::testing::WithParamInterface<NoOpCase>
{
};

TEST_P (ValueTextNoOpTest, LeavesTheContextAsItWas)
{
    auto image = blank();
    juce::Graphics g (image);
    // A distinct bold font and a red colour are set before the call, so any change drawValueText
    // leaves behind shows up.
    const juce::Font before (juce::Font::getDefaultSansSerifFontName(), 9.0f, juce::Font::bold);
    g.setColour (juce::Colours::red);
    g.setFont (before);

    drawValueText (g, GetParam().text, 30.0f, 10.0f, GetParam().size, juce::Colours::blue);

    EXPECT_TRUE (samePixels (image, blank())) << "drew something";
    EXPECT_EQ (g.getCurrentFont(), before);

    // Filling one pixel afterwards checks the current colour is still red, not the blue passed in.
    g.fillRect (0, 0, 1, 1);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red);
}

// The last argument names each instantiation after its label, so results read
// NothingToDraw/ZeroSize and the like.
INSTANTIATE_TEST_SUITE_P (NothingToDraw, ValueTextNoOpTest,
                          ::testing::Values (NoOpCase { "ZeroSize", "42", 0.0f },
                                             NoOpCase { "NegativeSize", "42", -3.0f },
                                             NoOpCase { "EmptyText", "", 12.0f }),
                          [] (const auto& info) { return std::string (info.param.label); });
} // namespace
} // namespace quorvel::gui
