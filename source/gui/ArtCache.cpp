/*
 * Turns art names into decoded images and into copies resampled to exact pixel sizes, all kept in
 * the one process-wide cache. getScaledArt looks up the name and pixel size first. On a miss it
 * calls loadArt, which checks the per-name map, then the optional override folder, then the
 * embedded resources. makeRoom then evicts older resampled entries before the new copy is stored.
 * Scales that consoles report through ShownArtScale, and the scale being drawn, stay protected
 * from eviction. The two release functions empty the maps when the last user of each kind goes.
 */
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

    // PNG is tried before JPG, so a folder holding both uses the PNG.
    for (auto* extension : { ".png", ".jpg" })
    {
        const auto file = directory.getChildFile (name + extension);

        // The first file that exists decides, even when it cannot be read or decoded: the
        // other extension is not tried and the built-in art is used instead.
        if (file.existsAsFile())
        {
            juce::MemoryBlock bytes;

            // An unreadable file yields a null image, and loadArt then falls back to the built-in
            // art.
            if (! file.loadFileAsData (bytes))
                return {};

            return decodeImage (bytes.getData(), bytes.getSize());
        }
    }

    return {};
}

juce::Image loadBuiltInArt (const juce::String& name)
{
    // Embedded names end in an underscore suffix, so "arc_mix" is looked up as "arc_mix_png" and
    // then "arc_mix_jpg".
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
    // Rounds to whole pixels and never goes below 1; 40 units at scale 1.5 gives 60, and 0.2 units
    // at scale 1 rounds to 0 and becomes 1.
    return juce::jmax (1, juce::roundToInt (units * scale));
}

size_t pixelBytes (int width, int height)
{
    // Four bytes per ARGB pixel, with each factor widened before multiplying. A 1800 x 920 image
    // counts 6,624,000 bytes.
    return static_cast<size_t> (width) * static_cast<size_t> (height) * 4;
}

size_t pixelBytes (const juce::Image& image)
{
    return pixelBytes (image.getWidth(), image.getHeight());
}

bool isShown (const ArtCache& cache, float scale)
{
    // Scales are compared exactly, so a console must report the very float the art was requested
    // at.
    for (const auto& [console, shownScale] : cache.shownScales)
        if (shownScale == scale)
            return true;
    return false;
}

// Evicts the least recently used art that is neither at the scale being drawn nor at one a
// console shows, until the cache is within its bounds (or only such art is left).
void makeRoom (ArtCache& cache, float drawnScale, size_t incomingBytes)
{
    auto& scaled = cache.scaled;
    const auto mayGo = [&] (const ScaledArt& art) { return art.scale != drawnScale && ! isShown (cache, art.scale); };

    // Uses >= on the entry count, so a full map of 512 entries still gives one up to make space
    // for the incoming one.
    while (cache.scaledBytes + incomingBytes > ArtCache::maxScaledBytes || scaled.size() >= ArtCache::maxScaledEntries)
    {
        auto oldest = scaled.end();

        for (auto entry = scaled.begin(); entry != scaled.end(); ++entry)
            if ((oldest == scaled.end() || entry->second.lastUse < oldest->second.lastUse) && mayGo (entry->second))
                oldest = entry;

        // Everything left is protected, so the cache may stay above its bounds.
        if (oldest == scaled.end())
            return;

        cache.scaledBytes -= pixelBytes (oldest->second.image);
        scaled.erase (oldest);
    }
}
} // namespace

bool ScaledArtKey::operator< (const ScaledArtKey& other) const noexcept
{
    // Orders by name, then width, then height. Scale is not part of the key, so two scales that
    // round to the same pixels share one entry.
    return std::tie (name, pixelWidth, pixelHeight) < std::tie (other.name, other.pixelWidth, other.pixelHeight);
}

ArtCache& getArtCache()
{
    static ArtCache cache;
    return cache;
}

ShownArtScale::~ShownArtScale()
{
    // Forgetting this console's scale lets its art be evicted once no other console shows that
    // scale.
    getArtCache().shownScales.erase (this);
}

void ShownArtScale::paintedAt (float scale)
{
    getArtCache().shownScales[this] = scale;
}

juce::Image loadArt (const juce::String& name)
{
    auto& byName = getArtCache().byName;

    // Names that failed to load are stored as null images too, so they are not searched for again.
    if (const auto known = byName.find (name); known != byName.end())
        return known->second;

    // Read once on the first call; later changes to the variable have no effect.
    static const juce::String artFolder = juce::SystemStats::getEnvironmentVariable ("QUORVEL_ART_DIR", {});

    juce::Image art;

    if (artFolder.isNotEmpty())
        art = loadArtFromFolder (artFolder, name);

    if (! art.isValid())
        art = loadBuiltInArt (name);

    // Stored as ARGB so that resampling targets and the 4-byte-per-pixel count match the decoded
    // art.
    if (art.isValid() && art.getFormat() != juce::Image::ARGB)
        art = art.convertedToFormat (juce::Image::ARGB);

    byName.emplace (name, art);
    return art;
}

void releaseScaledArt()
{
    auto& cache = getArtCache();
    // Leaves byName and shownScales untouched.
    cache.scaled.clear();
    cache.scaledBytes = 0;
}

void releaseAllArt()
{
    releaseScaledArt();
    getArtCache().byName.clear();
}

juce::Image getScaledArt (const juce::String& name, float width, float height, float scale)
{
    ScaledArtKey key { name, toPixels (width, scale), toPixels (height, scale) };
    auto& cache = getArtCache();
    // Every call, hit or miss, advances the use counter that eviction orders by.
    const auto use = ++cache.uses;

    if (const auto known = cache.scaled.find (key); known != cache.scaled.end())
    {
        // A hit takes on the current scale, so it is protected as art at the scale being drawn.
        known->second.scale = scale;
        known->second.lastUse = use;
        return known->second.image;
    }

    const auto art = loadArt (name);

    if (! art.isValid())
        return {};

    // Runs before the insert, with the new entry's size; the scale being drawn is never evicted
    // here.
    makeRoom (cache, scale, pixelBytes (key.pixelWidth, key.pixelHeight));

    auto result = art;

    // At the decoded size the image is shared as it is, without resampling.
    if (art.getWidth() != key.pixelWidth || art.getHeight() != key.pixelHeight)
    {
        // Created cleared to transparent so the drawn art keeps its own alpha.
        result = juce::Image (juce::Image::ARGB, key.pixelWidth, key.pixelHeight, true, juce::NativeImageType());
        juce::Graphics g (result);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (art, 0, 0, key.pixelWidth, key.pixelHeight, 0, 0, art.getWidth(), art.getHeight());
    }

    cache.scaledBytes += pixelBytes (result);
    cache.scaled.emplace (std::move (key), ScaledArt { result, scale, use });
    return result;
}
} // namespace quorvel::gui
