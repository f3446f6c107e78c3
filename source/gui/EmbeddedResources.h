#pragma once

#include <cstdint>

namespace quorvel::gui
{
/** The hash under which a built-in resource is found: h = 31 h + c over the name's bytes,
    each read as a signed char, in 32-bit arithmetic that wraps. */
constexpr std::uint32_t hashResourceName (const char* name) noexcept
{
    std::uint32_t hash = 0;

    for (; *name != 0; ++name)
        hash = 31u * hash + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*name)));

    return hash;
}

/** Finds a font or piece of art compiled into the library ("InterRegular_ttf",
    "background_jpg", "arc_mix_png", ...). Returns its first byte and sets sizeInBytes to its
    length, or returns nullptr and sets sizeInBytes to 0 for a null, empty or unknown name.
    Only the hash is compared, so a different name with the same hash finds the same block. */
const char* getEmbeddedResource (const char* name, int& sizeInBytes);
} // namespace quorvel::gui
