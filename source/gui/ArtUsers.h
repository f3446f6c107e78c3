#pragma once

#include "ArtCache.h"

#include <atomic>

namespace quorvel::gui
{
// Held by each of the things that can draw art; when the last holder of a kind goes, the art
// only it could draw goes with it.
template <void (*release)()>
class ArtUser
{
public:
    ArtUser() { ++users; }
    ~ArtUser()
    {
        if (--users == 0)
            release();
    }

    ArtUser (const ArtUser&) = delete;
    ArtUser& operator= (const ArtUser&) = delete;

private:
    // Instances may come and go on whichever thread a host chooses; the cache is touched only
    // by the last one to go, when nothing of its kind is left to draw.
    static inline std::atomic<int> users { 0 };
};

// Every open editor: the last to close drops the resampled art.
using EditorArtUser = ArtUser<releaseScaledArt>;
// Every plug-in instance: the last to go drops the decoded art too.
using InstanceArtUser = ArtUser<releaseAllArt>;
} // namespace quorvel::gui
