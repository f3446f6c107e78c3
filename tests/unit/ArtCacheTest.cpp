#include "gui/ArtCache.h"

#include <gtest/gtest.h>

namespace quorvel::gui
{
namespace
{
struct ScaledSizeCase
{
    const char* label;
    float width, height, scale;
    int expectedWidth, expectedHeight;
};

void PrintTo (const ScaledSizeCase& c, std::ostream* out)
{
    *out << c.label;
}

class ScaledArtSizeTest : public ::testing::TestWithParam<ScaledSizeCase>
{
};

TEST_P (ScaledArtSizeTest, RoundsHalvesToEvenAndKeepsAtLeastOnePixel)
{
    const auto& c = GetParam();
    const auto image = getScaledArt ("power_on", c.width, c.height, c.scale);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), c.expectedWidth);
    EXPECT_EQ (image.getHeight(), c.expectedHeight);
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
}

INSTANTIATE_TEST_SUITE_P (
    PowerButton, ScaledArtSizeTest,
    ::testing::Values (ScaledSizeCase { "DrawnSizeAtScaleOne", 42.5f, 41.0f, 1.0f, 42, 41 },
                       ScaledSizeCase { "HalfUpToEven", 41.0f, 41.0f, 1.5f, 62, 62 },
                       ScaledSizeCase { "HalfPixelBecomesOne", 0.5f, 0.25f, 1.0f, 1, 1 },
                       ScaledSizeCase { "ZeroBecomesOne", 0.0f, 41.0f, 1.0f, 1, 41 },
                       ScaledSizeCase { "NegativeBecomesOne", -10.0f, 41.0f, 1.0f, 1, 41 },
                       ScaledSizeCase { "Enlarged", 42.5f, 41.0f, 3.0f, 128, 123 }),
    [] (const auto& info) { return std::string (info.param.label); });

class ScaledArtCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { getArtCache().scaled.clear(); }

    static size_t scaledCount() { return getArtCache().scaled.size(); }
};

TEST_F (ScaledArtCacheTest, ArtAtItsOwnPixelSizeIsTheLoadedImageItself)
{
    const auto art = loadArt ("power_on");
    ASSERT_TRUE (art.isValid());

    const auto scaled = getScaledArt ("power_on", 42.5f, 41.0f, 2.0f);
    EXPECT_EQ (scaled, art); // one shared image, not a copy
}

TEST_F (ScaledArtCacheTest, ResampledArtKeepsTheArtsPixels)
{
    const auto scaled = getScaledArt ("power_on", 42.5f, 41.0f, 1.0f);
    ASSERT_TRUE (scaled.isValid());
    EXPECT_NE (scaled, loadArt ("power_on"));

    int opaque = 0;
    for (int y = 0; y < scaled.getHeight(); ++y)
        for (int x = 0; x < scaled.getWidth(); ++x)
            opaque += scaled.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

    EXPECT_GT (opaque, 0);
}

TEST_F (ScaledArtCacheTest, RepeatedCallsHandOutTheSameImages)
{
    EXPECT_EQ (loadArt ("tip_mix"), loadArt ("tip_mix"));

    const auto first = getScaledArt ("tip_mix", 16.0f, 16.0f, 1.25f);
    const auto second = getScaledArt ("tip_mix", 16.0f, 16.0f, 1.25f);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first, second);
    EXPECT_EQ (scaledCount(), 1u);

    // Same pixel size from another box and scale: the same entry.
    EXPECT_EQ (getScaledArt ("tip_mix", 10.0f, 10.0f, 2.0f), first);
    EXPECT_EQ (scaledCount(), 1u);
}

TEST_F (ScaledArtCacheTest, TheKeyPastTheBoundEmptiesTheCacheFirst)
{
    const auto firstImage = getScaledArt ("tip_mix", 1.0f, 1.0f, 1.0f);

    for (int width = 2; width <= 512; ++width)
        ASSERT_TRUE (getScaledArt ("tip_mix", (float) width, 1.0f, 1.0f).isValid());

    EXPECT_EQ (scaledCount(), 512u);

    const auto last = getScaledArt ("tip_mix", 513.0f, 1.0f, 1.0f);
    ASSERT_TRUE (last.isValid());
    EXPECT_EQ (scaledCount(), 1u);
    EXPECT_EQ (getArtCache().scaled.begin()->first.pixelWidth, 513);

    // An image handed out before stays valid for its holder.
    EXPECT_TRUE (firstImage.isValid());
    EXPECT_EQ (firstImage.getWidth(), 1);
}

TEST_F (ScaledArtCacheTest, MissingArtIsRememberedAndNeverScaled)
{
    EXPECT_FALSE (getScaledArt ("no_such_art", 10.0f, 10.0f, 1.0f).isValid());
    EXPECT_FALSE (getScaledArt ("background_jpg", 10.0f, 10.0f, 1.0f).isValid()); // a resource name is not an art name
    EXPECT_EQ (scaledCount(), 0u);

    const auto& byName = getArtCache().byName;
    const auto remembered = byName.find ("no_such_art");
    ASSERT_NE (remembered, byName.end());
    EXPECT_FALSE (remembered->second.isValid());
    EXPECT_FALSE (loadArt ("no_such_art").isValid());
}

TEST (ScaledArtKey, OrdersByNameThenWidthThenHeight)
{
    const ScaledArtKey a { "a", 5, 5 }, b { "b", 1, 1 }, aWider { "a", 6, 1 }, aTaller { "a", 5, 6 };
    EXPECT_LT (a, b);
    EXPECT_LT (a, aWider);
    EXPECT_LT (aTaller, aWider);
    EXPECT_LT (a, aTaller);
    EXPECT_FALSE (a < a);
}
} // namespace
} // namespace quorvel::gui
