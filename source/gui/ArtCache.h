#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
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

/** Art at one pixel size, with what tells whether it is still being drawn. */
struct ScaledArt
{
    juce::Image image;
    float scale = 1.0f;   // the pixels per console unit it was last asked for at
    uint64_t lastUse = 0; // the cache's use count when it was last asked for
};

/** Decoded and resampled console art, shared by every editor in the process. */
struct ArtCache
{
    /** A few sizes' worth of art: the whole console 1800 pixels wide takes about 10 MiB. Art
        at the scale being drawn, or at a scale some console shows, is never evicted: consoles
        at different sizes would otherwise resample each other's art away on every paint. The
        bounds are kept by evicting the rest. */
    static constexpr size_t maxScaledBytes = size_t (32) << 20;
    static constexpr size_t maxScaledEntries = 512;

    /** Every name loadArt was asked for; a null image when it could not be loaded. */
    std::map<juce::String, juce::Image> byName;

    /** Art resampled to the pixel sizes it is drawn at; the least recently used goes first. */
    std::map<ScaledArtKey, ScaledArt> scaled;
    size_t scaledBytes = 0;
    uint64_t uses = 0;

    /** The scale each existing console was last painted at (see ShownArtScale). */
    std::map<const void*, float> shownScales;
};

/** The process-wide cache (message thread only). */
ArtCache& getArtCache();

/** Held by each console: the scale it was last painted at, whose art the cache keeps for as
    long as the console shows it. A console painted at a new size gives up the old one. */
class ShownArtScale
{
public:
    ShownArtScale() = default;
    ~ShownArtScale();

    ShownArtScale (const ShownArtScale&) = delete;
    ShownArtScale& operator= (const ShownArtScale&) = delete;

    /** Message thread: the console was just painted at `scale` device pixels per unit. */
    void paintedAt (float scale);
};

/** Drops the resampled art (when no editor shows any), or all art (when no instance is left). */
void releaseScaledArt();
void releaseAllArt();

/** The art of the given name ("background", "arc_mix", ...) in ARGB, or a null image.
    A folder named by the environment variable QUORVEL_ART_DIR (read once) is searched for
    "<name>.png" then "<name>.jpg" before the built-in art. Decoded once per name. */
juce::Image loadArt (const juce::String& name);

/** The art resampled to exactly the pixels of a box of width x height console units at
    `scale` device pixels per unit, or a null image. Draw it under scale (1 / scale). */
juce::Image getScaledArt (const juce::String& name, float width, float height, float scale);
} // namespace quorvel::gui
