// The art cache empties as the things that draw art go: the resampled art with the last
// editor, the decoded art with the last plug-in instance. Meanwhile it keeps the art of every
// size an editor shows.
#include "gui/ArtCache.h"
#include "processor/QuorvelVerbProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quorvel
{
namespace
{
// Paints the whole editor as a window on a display of `displayScale` device pixels per pixel.
void paint (juce::AudioProcessorEditor& editor, float displayScale = 1.0f)
{
    editor.createComponentSnapshot (editor.getLocalBounds(), true, displayScale);
}

void resizeAndPaint (juce::AudioProcessorEditor& editor, int width, float displayScale = 1.0f)
{
    editor.setSize (width, width * 460 / 900);
    paint (editor, displayScale);
}

std::unique_ptr<juce::AudioProcessorEditor> openAndPaint (QuorvelVerbProcessor& processor, int width, float displayScale = 1.0f)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    resizeAndPaint (*editor, width, displayScale);
    return editor;
}

// Whether the cache holds exactly these images under these keys, each the same object.
bool holdsTheSameArt (const std::map<gui::ScaledArtKey, gui::ScaledArt>& held)
{
    const auto& scaled = gui::getArtCache().scaled;
    if (scaled.size() != held.size())
        return false;
    for (const auto& [key, art] : held)
        if (const auto now = scaled.find (key); now == scaled.end() || now->second.image != art.image)
            return false;
    return true;
}

bool holdsBackgroundOfWidth (int pixelWidth)
{
    for (const auto& [key, art] : gui::getArtCache().scaled)
        if (key.name == "background" && key.pixelWidth == pixelWidth)
            return true;
    return false;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), static_cast<size_t> (a.getWidth() * pa.pixelStride)) != 0)
            return false;
    return true;
}

void close (QuorvelVerbProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

TEST (ArtLifetime, ResampledArtGoesWithTheLastEditorAndAllArtWithTheLastInstance)
{
    const auto& cache = gui::getArtCache();
    auto first = std::make_unique<QuorvelVerbProcessor>();
    auto second = std::make_unique<QuorvelVerbProcessor>();

    auto firstEditor = openAndPaint (*first, 900);
    auto secondEditor = openAndPaint (*second, 1350);
    ASSERT_FALSE (cache.scaled.empty());
    const auto background = gui::loadArt ("background");

    close (*first, firstEditor);
    EXPECT_FALSE (cache.scaled.empty()) << "the other editor still draws its art";

    close (*second, secondEditor);
    EXPECT_TRUE (cache.scaled.empty());
    EXPECT_EQ (gui::loadArt ("background"), background) << "decoded art stays while an instance lives";

    first.reset();
    EXPECT_FALSE (cache.byName.empty());
    second.reset();
    EXPECT_TRUE (cache.byName.empty());

    // A new instance decodes the art again, pixel for pixel.
    QuorvelVerbProcessor third;
    const auto again = gui::loadArt ("background");
    ASSERT_TRUE (again.isValid());
    EXPECT_NE (again, background);
    EXPECT_TRUE (samePixels (again, background));
}

TEST (ArtLifetime, EditorsAtDifferentSizesKeepTheArtTheyShowUntilTheyShowAnother)
{
    // At twice the display's scale, 1800 and 1350 wide: four and three device pixels per console
    // unit, and more art together than the cache's byte bound.
    const auto& cache = gui::getArtCache();
    QuorvelVerbProcessor first, second;
    auto large = openAndPaint (first, 1800, 2.0f);
    auto small = openAndPaint (second, 1350, 2.0f);
    paint (*large, 2.0f);
    ASSERT_GT (cache.scaledBytes, gui::ArtCache::maxScaledBytes);

    // Painting in turn, neither evicts the other's art, so nothing is resampled.
    const auto held = cache.scaled;
    for (int round = 0; round < 3; ++round)
    {
        paint (*small, 2.0f);
        paint (*large, 2.0f);
    }
    EXPECT_TRUE (holdsTheSameArt (held));
    EXPECT_TRUE (holdsBackgroundOfWidth (3600));
    EXPECT_TRUE (holdsBackgroundOfWidth (2700));

    // A corner drag: the sizes the large editor no longer shows make room, the other's stays.
    for (const int width : { 1600, 1500, 1400 })
        resizeAndPaint (*large, width, 2.0f);
    EXPECT_FALSE (holdsBackgroundOfWidth (3600));
    EXPECT_FALSE (holdsBackgroundOfWidth (3200));
    EXPECT_TRUE (holdsBackgroundOfWidth (2800));
    EXPECT_TRUE (holdsBackgroundOfWidth (2700));

    close (first, large);
    close (second, small);
}
} // namespace
} // namespace quorvel
