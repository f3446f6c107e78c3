#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace quorvel::gui
{
/** One piece of art prepared for one pixel size. */
struct ScaledArtKey
{
    juce::String name;
    int pixelWidth = 1;
    int pixelHeight = 1;

    bool operator< (const ScaledArtKey& other) const noexcept;
};

/** Decoded and resampled console art, shared by every editor in the process. */
struct ArtCache
{
    static constexpr size_t maxScaledEntries = 512;

    /** Every name loadArt was asked for; a null image when it could not be loaded. */
    std::map<juce::String, juce::Image> byName;

    /** Art resampled to the pixel sizes it is drawn at. */
    std::map<ScaledArtKey, juce::Image> scaled;
};

/** The process-wide cache (message thread only). */
ArtCache& getArtCache();

/** The art of the given name ("background", "arc_mix", ...) in ARGB, or a null image.
    A folder named by the environment variable QUORVEL_ART_DIR (read once) is searched for
    "<name>.png" then "<name>.jpg" before the built-in art. Decoded once per name. */
juce::Image loadArt (const juce::String& name);

/** The art resampled to exactly the pixels of a box of width x height console units at
    `scale` device pixels per unit, or a null image. Draw it under scale (1 / scale). */
juce::Image getScaledArt (const juce::String& name, float width, float height, float scale);
} // namespace quorvel::gui
