#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::host
{
// Writes 0xRRGGBB pixels, row by row, as an 8-bit RGB PNG file.
bool writePng (const std::string& path, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height);
} // namespace quorvel::host
