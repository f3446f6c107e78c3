#include "ArtCache.h"

#include "EmbeddedResources.h"
#include "ImageDecoding.h"

#include <tuple>

namespace quorvel::gui
{
namespace
{
juce::Image loadArtFromFolder (const juce::String& folder, const juce::String& name)
{
    const juce::File directory (folder);

    for (auto* extension : { ".png", ".jpg" })
    {
        const auto file = directory.getChildFile (name + extension);

        // The first file that exists decides, even when it cannot be read or decoded: the
        // other extension is not tried and the built-in art is used instead.
        if (file.existsAsFile())
        {
            juce::MemoryBlock bytes;

            if (! file.loadFileAsData (bytes))
                return {};

            return decodeImage (bytes.getData(), bytes.getSize());
        }
    }

    return {};
}

juce::Image loadBuiltInArt (const juce::String& name)
{
    for (auto* suffix : { "_png", "_jpg" })
    {
        int size = 0;

        if (auto* data = getEmbeddedResource ((name + suffix).toRawUTF8(), size))
            return decodeImage (data, static_cast<size_t> (size));
    }

    return {};
}

int toPixels (float units, float scale)
{
    return juce::jmax (1, juce::roundToInt (units * scale));
}
} // namespace

bool ScaledArtKey::operator< (const ScaledArtKey& other) const noexcept
{
    return std::tie (name, pixelWidth, pixelHeight) < std::tie (other.name, other.pixelWidth, other.pixelHeight);
}

ArtCache& getArtCache()
{
    static ArtCache cache;
    return cache;
}

juce::Image loadArt (const juce::String& name)
{
    auto& byName = getArtCache().byName;

    if (const auto known = byName.find (name); known != byName.end())
        return known->second;

    static const juce::String artFolder = juce::SystemStats::getEnvironmentVariable ("QUORVEL_ART_DIR", {});

    juce::Image art;

    if (artFolder.isNotEmpty())
        art = loadArtFromFolder (artFolder, name);

    if (! art.isValid())
        art = loadBuiltInArt (name);

    if (art.isValid() && art.getFormat() != juce::Image::ARGB)
        art = art.convertedToFormat (juce::Image::ARGB);

    byName.emplace (name, art);
    return art;
}

juce::Image getScaledArt (const juce::String& name, float width, float height, float scale)
{
    ScaledArtKey key { name, toPixels (width, scale), toPixels (height, scale) };
    auto& scaled = getArtCache().scaled;

    if (const auto known = scaled.find (key); known != scaled.end())
        return known->second;

    const auto art = loadArt (name);

    if (! art.isValid())
        return {};

    if (scaled.size() >= ArtCache::maxScaledEntries)
        scaled.clear();

    auto result = art;

    if (art.getWidth() != key.pixelWidth || art.getHeight() != key.pixelHeight)
    {
        result = juce::Image (juce::Image::ARGB, key.pixelWidth, key.pixelHeight, true, juce::NativeImageType());
        juce::Graphics g (result);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (art, 0, 0, key.pixelWidth, key.pixelHeight, 0, 0, art.getWidth(), art.getHeight());
    }

    scaled.emplace (std::move (key), result);
    return result;
}
} // namespace quorvel::gui
