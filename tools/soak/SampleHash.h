#pragma once

#include <cstdint>
#include <cstring>

namespace quorvel::soak
{
// FNV-1a over the bits of every sample added: two runs with the same hash gave the same bits.
struct SampleHash
{
    std::uint64_t value = 14695981039346656037ull;

    void add (float sample) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &sample, sizeof bits);
        value = (value ^ bits) * 1099511628211ull;
    }
};
} // namespace quorvel::soak
