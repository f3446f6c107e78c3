/*
 * Resolves a resource name to bytes compiled into the library. The name's hash selects a case in a
 * switch over a fixed list of names. That case then asks the generated table for the block under
 * its exact literal name. A name outside the list finds nothing even if the table holds it. A name
 * that hashes like a listed one gets that listed block.
 */
#include "EmbeddedResources.h"

#include <BinaryData.h>

namespace quorvel::gui
{
namespace
{
// The generated table only holds the art files that were present at build time, so each
// block is fetched by its exact name; a missing file then reads as "no such resource".
const char* findBlock (const char* exactName, int& sizeInBytes)
{
    // Zeroed first, so a caller never sees a stale size.
    sizeInBytes = 0;
    const char* data = BinaryData::getNamedResource (exactName, sizeInBytes);

    // A name missing from the table reads as size 0.
    if (data == nullptr)
        sizeInBytes = 0;

    return data;
}
} // namespace

const char* getEmbeddedResource (const char* name, int& sizeInBytes)
{
    sizeInBytes = 0;

    // Null and empty names return before hashing.
    if (name == nullptr || *name == 0)
        return nullptr;

// Each case label is the compile-time hash of the literal, which hashResourceName can provide
// because it is constexpr; two listed names with equal hashes would not compile.
#define QUORVEL_RESOURCE(resourceName) \
    case hashResourceName (#resourceName): return findBlock (#resourceName, sizeInBytes);

    switch (hashResourceName (name))
    {
        QUORVEL_RESOURCE (InterLight_ttf)
        QUORVEL_RESOURCE (InterRegular_ttf)
        QUORVEL_RESOURCE (InterSemiBold_ttf)
        QUORVEL_RESOURCE (InterBold_ttf)
        QUORVEL_RESOURCE (background_jpg)
        QUORVEL_RESOURCE (decay_track_png)
        QUORVEL_RESOURCE (decay_lit_png)
        QUORVEL_RESOURCE (decay_tip_png)
        QUORVEL_RESOURCE (decay_ball_png)
        QUORVEL_RESOURCE (power_on_png)
        QUORVEL_RESOURCE (power_off_png)
        QUORVEL_RESOURCE (arc_mix_png)
        QUORVEL_RESOURCE (arc_predelay_png)
        QUORVEL_RESOURCE (arc_size_png)
        QUORVEL_RESOURCE (arc_mod_rate_png)
        QUORVEL_RESOURCE (arc_mod_depth_png)
        QUORVEL_RESOURCE (arc_mod_shape_png)
        QUORVEL_RESOURCE (arc_low_cut_png)
        QUORVEL_RESOURCE (arc_damping_png)
        QUORVEL_RESOURCE (arc_high_cut_png)
        QUORVEL_RESOURCE (arc_duck_png)
        QUORVEL_RESOURCE (arc_width_png)
        QUORVEL_RESOURCE (tip_mix_png)
        QUORVEL_RESOURCE (tip_predelay_png)
        QUORVEL_RESOURCE (tip_size_png)
        QUORVEL_RESOURCE (tip_mod_rate_png)
        QUORVEL_RESOURCE (tip_mod_depth_png)
        QUORVEL_RESOURCE (tip_mod_shape_png)
        QUORVEL_RESOURCE (tip_low_cut_png)
        QUORVEL_RESOURCE (tip_damping_png)
        QUORVEL_RESOURCE (tip_high_cut_png)
        QUORVEL_RESOURCE (tip_duck_png)
        QUORVEL_RESOURCE (tip_width_png)
        default: break;
    }

#undef QUORVEL_RESOURCE

    // Reached for any hash not in the list.
    return nullptr;
}
} // namespace quorvel::gui
