#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel::clap
{
// A parameter's CLAP id: h = 31 * h + c over the characters of its string id, read as
// unsigned bytes, wrapping at 32 bits. Stable across builds, so hosts keep automation.
constexpr uint32_t paramIdHash (std::string_view id) noexcept
{
    uint32_t h = 0;
    for (char c : id)
        h = 31u * h + static_cast<uint32_t> (static_cast<unsigned char> (c));
    return h;
}
} // namespace quorvel::clap
