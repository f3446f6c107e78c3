/*
 * Checks the cached, resampled copies of named art. These cover the pixel size chosen for a box
 * and scale, the reuse of the loaded image when no resampling is needed, and the sharing of one
 * entry per name and pixel size. They also cover eviction by least recent use under a byte bound
 * and an entry bound, and the art a console is showing being kept past the byte bound.
 * ScaledArtCacheTest calls releaseScaledArt before each case.
 */
#include "gui/ArtCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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

// Lets gtest print a case by its label instead of its raw bytes.
void PrintTo (const ScaledSizeCase& c, std::ostream* out)
{
    *out << c.label;
}

class ScaledArtSizeTest : public ::testing::TestWithParam<ScaledSizeCase>
{
};

// Traced examples: 42.5 × 1 = 42.5 rounds to even 42, and 41 × 1.5 = 61.5 rounds to 62. 0.5 and
// 0.25 round to 0 and become 1, and zero or negative widths also become 1. 42.5 × 3 = 127.5 gives
// 128, and 41 × 3 gives 123.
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
    void SetUp() override { releaseScaledArt(); }

    static size_t scaledCount() { return getArtCache().scaled.size(); }

    static bool holds (const char* name, int pixelWidth, int pixelHeight)
    {
        return getArtCache().scaled.count ({ name, pixelWidth, pixelHeight }) == 1;
    }

    // The pixel bytes of every image the cache holds, counted afresh.
    static size_t bytesHeld()
    {
        // Counts 4 bytes per pixel, matching the ARGB format every scaled image is checked to
        // have.
        size_t bytes = 0;
        for (const auto& [key, entry] : getArtCache().scaled)
            bytes += static_cast<size_t> (entry.image.getWidth()) * static_cast<size_t> (entry.image.getHeight()) * 4;
        return bytes;
    }

    // The scale at which the background's resampled image takes `share` of the byte bound.
    static float scaleForShareOfTheBound (double share)
    {
        // Solves (900 s) × (460 s) × 4 = share × maxScaledBytes for s. Rounding the pixel sizes
        // makes the share approximate.
        return (float) std::sqrt (share * (double) ArtCache::maxScaledBytes / (900.0 * 460.0 * 4.0));
    }
};

TEST_F (ScaledArtCacheTest, ArtAtItsOwnPixelSizeIsTheLoadedImageItself)
{
    const auto art = loadArt ("power_on");
    ASSERT_TRUE (art.isValid());

    // At scale 2 the box is 85 x 82 pixels, and the cache hands back the loaded image without
    // resampling.
    const auto scaled = getScaledArt ("power_on", 42.5f, 41.0f, 2.0f);
    // juce::Image equality compares the shared pixel data, so equal means the same image.
    EXPECT_EQ (scaled, art); // one shared image, not a copy
}

TEST_F (ScaledArtCacheTest, ResampledArtKeepsTheArtsPixels)
{
    const auto scaled = getScaledArt ("power_on", 42.5f, 41.0f, 1.0f);
    ASSERT_TRUE (scaled.isValid());
    // At scale 1 the box is 42 x 41 pixels, so the result is a new, resampled image.
    EXPECT_NE (scaled, loadArt ("power_on"));

    int opaque = 0;
    for (int y = 0; y < scaled.getHeight(); ++y)
        for (int x = 0; x < scaled.getWidth(); ++x)
            opaque += scaled.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

    // At least one mostly opaque pixel shows that the art's content survived resampling.
    EXPECT_GT (opaque, 0);
}

TEST_F (ScaledArtCacheTest, RepeatedCallsHandOutTheSameImages)
{
    EXPECT_EQ (loadArt ("tip_mix"), loadArt ("tip_mix"));

    // 16 × 1.25 = 20, giving a 20 x 20 key. The later request of 10 × 2 = 20 reaches the same
    // entry.
    const auto first = getScaledArt ("tip_mix", 16.0f, 16.0f, 1.25f);
    const auto second = getScaledArt ("tip_mix", 16.0f, 16.0f, 1.25f);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first, second);
    EXPECT_EQ (scaledCount(), 1u);

    // Same pixel size from another box and scale: the same entry.
    EXPECT_EQ (getScaledArt ("tip_mix", 10.0f, 10.0f, 2.0f), first);
    EXPECT_EQ (scaledCount(), 1u);
}

TEST_F (ScaledArtCacheTest, ADragKeepsOnlyItsLastFewSizesWithinTheByteBound)
{
    std::vector<int> widths;

    // 76 widths from 675 to 1800 in steps of 15, each with height lround(width × 460 / 900).
    for (int width = 675; width <= 1800; width += 15)
    {
        ASSERT_TRUE (getScaledArt ("background", 900.0f, 460.0f, (float) width / 900.0f).isValid());
        widths.push_back (width);
        ASSERT_LE (bytesHeld(), ArtCache::maxScaledBytes) << "at width " << width;
        // The cache's running byte total must equal a fresh count after every request.
        ASSERT_EQ (getArtCache().scaledBytes, bytesHeld());
    }

    // A few sizes, and those the most recent ones.
    const auto kept = scaledCount();
    EXPECT_GE (kept, 3u);
    // The entries kept must be exactly the most recent widths, newest first.
    for (size_t i = 0; i < kept; ++i)
    {
        const auto width = widths[widths.size() - 1 - i];
        EXPECT_TRUE (holds ("background", width, (int) std::lround (width * 460.0 / 900.0))) << width;
    }
}

TEST_F (ScaledArtCacheTest, TheSizeUnusedLongestGoesFirst)
{
    // Each image takes 30 % of the bound: three fit, a fourth needs one of them gone.
    const float base = scaleForShareOfTheBound (0.3);
    std::vector<juce::Image> sizes;
    for (int i = 0; i < 3; ++i)
        sizes.push_back (getScaledArt ("background", 900.0f, 460.0f, base + 0.01f * (float) i));
    EXPECT_EQ (scaledCount(), 3u);

    // Asking for sizes[0] again makes it the most recently used, which leaves sizes[1] the least
    // recently used.
    EXPECT_EQ (getScaledArt ("background", 900.0f, 460.0f, base), sizes[0]); // still shown
    const auto fourth = getScaledArt ("background", 900.0f, 460.0f, base + 0.03f);
    ASSERT_TRUE (fourth.isValid());

    auto stillHeld = [] (const juce::Image& image) { return holds ("background", image.getWidth(), image.getHeight()); };
    EXPECT_TRUE (stillHeld (sizes[0]));
    EXPECT_FALSE (stillHeld (sizes[1])) << "the size unused longest is evicted";
    EXPECT_TRUE (stillHeld (sizes[2]));
    EXPECT_TRUE (stillHeld (fourth));
    // Eviction only drops the cache's reference, so a holder's copy keeps its pixels.
    EXPECT_TRUE (sizes[1].isValid()) << "an image handed out stays valid for its holder";
}

TEST_F (ScaledArtCacheTest, ArtAtTheScaleBeingDrawnStaysEvenPastTheBound)
{
    // The background and the dial at four pixels per unit take more than the bound; evicting
    // any of them would resample it again on every paint.
    const float scale = 4.0f;
    const std::vector<std::pair<const char*, juce::Point<float>>> console {
        { "background", { 900.0f, 460.0f } }, { "decay_track", { 263.0f, 257.0f } }, { "decay_lit", { 263.0f, 257.0f } }
    };
    std::vector<juce::Image> first;
    for (const auto& [name, box] : console)
        first.push_back (getScaledArt (name, box.x, box.y, scale));
    // The three images at scale 4 together exceed the bound, yet none is evicted.
    ASSERT_GT (bytesHeld(), ArtCache::maxScaledBytes);

    // Repeated requests at the scale being drawn return the very same images, without resampling.
    for (size_t i = 0; i < console.size(); ++i)
        EXPECT_EQ (getScaledArt (console[i].first, console[i].second.x, console[i].second.y, scale), first[i]);
    EXPECT_EQ (scaledCount(), console.size());

    // Art drawn at another scale makes room again.
    ASSERT_TRUE (getScaledArt ("power_on", 42.5f, 41.0f, 1.0f).isValid());
    EXPECT_LE (bytesHeld(), ArtCache::maxScaledBytes);
}

TEST_F (ScaledArtCacheTest, ArtAConsoleShowsStaysPastTheBoundUntilItShowsAnotherScaleOrGoes)
{
    auto background = [] (float share) { return getScaledArt ("background", 900.0f, 460.0f, scaleForShareOfTheBound (share)); };
    auto held = [] (const juce::Image& image) { return holds ("background", image.getWidth(), image.getHeight()); };
    // Each ShownArtScale records the scale its console last painted at. Destroying it withdraws
    // that claim.
    auto first = std::make_unique<ShownArtScale>();
    auto second = std::make_unique<ShownArtScale>();

    // The two images at 0.6 and 0.5 of the bound add up to 1.1, so both stay over the bound only
    // because both are shown.
    const auto large = background (0.6);
    first->paintedAt (scaleForShareOfTheBound (0.6));
    const auto small = background (0.5);
    second->paintedAt (scaleForShareOfTheBound (0.5));
    EXPECT_TRUE (held (large) && held (small)) << "both shown: kept together past the bound";

    // The first console is dragged to another size: what it showed before makes room.
    const auto moved = background (0.3);
    first->paintedAt (scaleForShareOfTheBound (0.3));
    // After this request, first shows 0.3, so the 0.6 image is no longer protected and is evicted.
    // 0.5 plus 0.3 plus the small button fits.
    ASSERT_TRUE (getScaledArt ("power_on", 42.5f, 41.0f, 1.0f).isValid());
    EXPECT_FALSE (held (large));
    EXPECT_TRUE (held (small) && held (moved));

    // The second console closes: its art makes room too.
    second.reset();
    // With second gone, the 0.5 image is unprotected. Adding 0.4 to it and the shown 0.3 would
    // exceed the bound, so it is evicted.
    const auto another = background (0.4);
    EXPECT_FALSE (held (small));
    EXPECT_TRUE (held (moved) && held (another));
    EXPECT_LE (bytesHeld(), ArtCache::maxScaledBytes);
}

TEST_F (ScaledArtCacheTest, TheKeyPastTheEntryBoundEvictsTheLeastRecentlyUsed)
{
    // 512 one-pixel-high sizes, each at a scale of its own.
    auto widthOne = [] (int width) { return getScaledArt ("tip_mix", 1.0f, 1.0f / (float) width, (float) width); };

    juce::Image second;
    for (int width = 1; width <= 512; ++width)
    {
        const auto image = widthOne (width);
        ASSERT_EQ (image.getWidth(), width);
        if (width == 2)
            second = image;
    }
    EXPECT_EQ (scaledCount(), 512u);

    // Touching width 1 again leaves width 2 as the least recently used, so the 513th size evicts
    // it.
    widthOne (1);
    ASSERT_TRUE (widthOne (513).isValid());

    EXPECT_EQ (scaledCount(), 512u);
    EXPECT_TRUE (holds ("tip_mix", 1, 1));
    EXPECT_FALSE (holds ("tip_mix", 2, 1));
    EXPECT_TRUE (holds ("tip_mix", 513, 1));
    EXPECT_EQ (second.getWidth(), 2) << "an image handed out stays valid for its holder";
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
    // Width is compared before height, so aTaller (5, 6) sorts before aWider (6, 1).
    const ScaledArtKey a { "a", 5, 5 }, b { "b", 1, 1 }, aWider { "a", 6, 1 }, aTaller { "a", 5, 6 };
    EXPECT_LT (a, b);
    EXPECT_LT (a, aWider);
    EXPECT_LT (aTaller, aWider);
    EXPECT_LT (a, aTaller);
    EXPECT_FALSE (a < a);
}
} // namespace
} // namespace quorvel::gui
