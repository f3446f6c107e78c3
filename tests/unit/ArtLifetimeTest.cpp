// The art cache empties as the things that draw art go: the resampled art with the last
// editor, the decoded art with the last plug-in instance.
#include "gui/ArtCache.h"
#include "processor/QuorvelVerbProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quorvel
{
namespace
{
std::unique_ptr<juce::AudioProcessorEditor> openAndPaint (QuorvelVerbProcessor& processor, int width)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (width, width * 460 / 900);
    editor->createComponentSnapshot (editor->getLocalBounds());
    return editor;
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
} // namespace
} // namespace quorvel
