/*
 * Checks every resource built into the plugin. Each name in resourceTable must be found by
 * getEmbeddedResource, decode as its kind at the listed size, and load through loadArt as an ARGB
 * image of the same size. A parameterised suite runs one case per table row, named after the
 * resource. The remaining tests pin down the name hash: no two table names collide, bytes are read
 * as signed chars, unknown names give null with size 0, and lookup goes by hash alone, so two
 * names with the same hash return the same data.
 */
#include "gui/ArtCache.h"
#include "gui/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <set>

namespace quorvel::gui
{
namespace
{
// The decoding a table row expects: fonts are checked by typeface name and style, images by format
// and pixel size.
enum class Kind { font, jpeg, png };

struct ResourceEntry
{
    const char* name;
    Kind kind;
    // Fonts keep 0 here; the font branch returns before any size is read.
    int width = 0;
    int height = 0;
};

// 33 rows, the count that NoTwoNamesShareAHash checks against.
const ResourceEntry resourceTable[] = {
    { "InterLight_ttf", Kind::font },         { "InterRegular_ttf", Kind::font },
    { "InterSemiBold_ttf", Kind::font },      { "InterBold_ttf", Kind::font },
    { "background_jpg", Kind::jpeg, 1800, 920 },
    { "decay_track_png", Kind::png, 526, 514 }, { "decay_lit_png", Kind::png, 526, 514 },
    { "decay_tip_png", Kind::png, 50, 50 },     { "decay_ball_png", Kind::png, 60, 60 },
    { "power_on_png", Kind::png, 85, 82 },      { "power_off_png", Kind::png, 85, 82 },
    { "arc_mix_png", Kind::png, 203, 197 },     { "arc_predelay_png", Kind::png, 207, 200 },
    { "arc_size_png", Kind::png, 211, 205 },    { "arc_mod_rate_png", Kind::png, 174, 170 },
    { "arc_mod_depth_png", Kind::png, 181, 177 }, { "arc_mod_shape_png", Kind::png, 94, 92 },
    { "arc_low_cut_png", Kind::png, 175, 173 }, { "arc_damping_png", Kind::png, 177, 174 },
    { "arc_high_cut_png", Kind::png, 168, 167 }, { "arc_duck_png", Kind::png, 179, 178 },
    { "arc_width_png", Kind::png, 180, 179 },
    { "tip_mix_png", Kind::png, 32, 32 },       { "tip_predelay_png", Kind::png, 34, 32 },
    { "tip_size_png", Kind::png, 34, 33 },      { "tip_mod_rate_png", Kind::png, 29, 28 },
    { "tip_mod_depth_png", Kind::png, 30, 30 }, { "tip_mod_shape_png", Kind::png, 18, 18 },
    { "tip_low_cut_png", Kind::png, 29, 28 },   { "tip_damping_png", Kind::png, 29, 29 },
    { "tip_high_cut_png", Kind::png, 28, 28 },  { "tip_duck_png", Kind::png, 30, 29 },
    { "tip_width_png", Kind::png, 30, 29 },
};

// gtest calls this to print a parameter, so failures name the resource instead of dumping the
// struct's bytes.
void PrintTo (const ResourceEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

// The art name a resource is loaded under: the resource name without its "_png"/"_jpg".
juce::String artNameOf (const ResourceEntry& entry)
{
    // For example, "decay_tip_png" becomes "decay_tip". Every image name in the table ends in a
    // four-character suffix.
    return juce::String (entry.name).dropLastCharacters (4);
}

bool hasTransparentPixel (const juce::Image& image)
{
    // Stops at the first fully transparent pixel; an image with none is scanned to the end.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() == 0)
                return true;

    return false;
}

class EmbeddedResourceTest : public ::testing::TestWithParam<ResourceEntry>
{
};

TEST_P (EmbeddedResourceTest, IsBuiltInAndDecodesAsItsKind)
{
    const auto& entry = GetParam();
    // Starts at -1, so a lookup that never writes the size fails the ASSERT_GT below.
    int size = -1;
    const char* data = getEmbeddedResource (entry.name, size);

    ASSERT_NE (data, nullptr) << entry.name;
    ASSERT_GT (size, 0);

    if (entry.kind == Kind::font)
    {
        const auto face = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), "Inter");
        // "InterSemiBold_ttf" -> "SemiBold" (FreeType calls it "Semi Bold")
        EXPECT_EQ (face->getStyle().removeCharacters (" "), juce::String (entry.name).fromFirstOccurrenceOf ("Inter", false, false)
                                                            .upToFirstOccurrenceOf ("_", false, false));
        // Fonts have no width or height to check, so the image steps below are skipped.
        return;
    }

    juce::MemoryInputStream stream (data, static_cast<size_t> (size), false);
    // The format is detected from the stream's contents, so PNG data stored under a jpg name would
    // fail here even though it decodes.
    auto* format = juce::ImageFileFormat::findImageFormatForStream (stream);
    ASSERT_NE (format, nullptr);
    EXPECT_EQ (format->getFormatName(), entry.kind == Kind::png ? "PNG" : "JPEG");

    const auto image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), entry.width);
    EXPECT_EQ (image.getHeight(), entry.height);

    if (entry.kind == Kind::png)
    {
        EXPECT_TRUE (image.hasAlphaChannel());
        // Every PNG must contain at least one pixel with alpha 0, not merely have an alpha
        // channel.
        EXPECT_TRUE (hasTransparentPixel (image)) << "no transparency around the shape";
    }
    else
    {
        EXPECT_FALSE (image.hasAlphaChannel());
    }

    // loadArt takes the name without its suffix and must give ARGB even for the JPEG background,
    // which has no alpha channel of its own.
    const auto art = loadArt (artNameOf (entry));
    ASSERT_TRUE (art.isValid());
    EXPECT_EQ (art.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (art.getWidth(), entry.width);
    EXPECT_EQ (art.getHeight(), entry.height);
}

// Resource names contain only letters, digits and underscores, so they serve unchanged as test
// names.
INSTANTIATE_TEST_SUITE_P (AllResources, EmbeddedResourceTest, ::testing::ValuesIn (resourceTable),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EmbeddedResources, NoTwoNamesShareAHash)
{
    std::set<std::uint32_t> hashes;

    for (const auto& entry : resourceTable)
        EXPECT_TRUE (hashes.insert (hashResourceName (entry.name)).second) << entry.name;

    EXPECT_EQ (hashes.size(), 33u);
}

TEST (EmbeddedResources, HashReadsBytesAsSignedChars)
{
    EXPECT_EQ (hashResourceName ("background_jpg"), 0x551AD950u);
    EXPECT_EQ (hashResourceName ("InterRegular_ttf"), 0xFEF40867u);
    EXPECT_EQ (hashResourceName (""), 0u);
    // Read from the last two cases: each byte, taken as a signed char, is added to 31 times the
    // running hash. "\xff" alone is -1, or 0xFFFFFFFF unsigned, and "a\x80" is 31 x 97 + (-128).
    EXPECT_EQ (hashResourceName ("\xff"), 0xFFFFFFFFu);
    EXPECT_EQ (hashResourceName ("a\x80"), 31u * 97u - 128u);
}

TEST (EmbeddedResources, UnknownNamesGiveNullAndZero)
{
    // Null, empty, a missing suffix, the wrong suffix, the wrong case, a dot for the underscore
    // and a lone high byte must all miss.
    for (const char* name : { static_cast<const char*> (nullptr), "", "background", "background_png",
                              "Background_jpg", "InterRegular.ttf", "\xff" })
    {
        // Set to 123 so the test shows that the size is written to 0 on every miss, not merely
        // left alone.
        int size = 123;
        EXPECT_EQ (getEmbeddedResource (name, size), nullptr) << (name == nullptr ? "(null)" : name);
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResources, OnlyTheHashIsCompared)
{
    // 'c' 'B' adds 31 * 99 + 66, the same as 'b' 'a' (31 * 98 + 97).
    ASSERT_EQ (hashResourceName ("cBckground_jpg"), hashResourceName ("background_jpg"));

    int size = 0, sameHashSize = 0;
    const char* data = getEmbeddedResource ("background_jpg", size);
    EXPECT_NE (data, nullptr);
    // The colliding name returns the very same pointer and size, so no name comparison follows a
    // hash match.
    EXPECT_EQ (getEmbeddedResource ("cBckground_jpg", sameHashSize), data);
    EXPECT_EQ (sameHashSize, size);
}
} // namespace
} // namespace quorvel::gui
