/*
 * Names every parameter with the string id that the parameter tree, the smoothers and saved states
 * look it up by; `all` lists the fourteen ids in one fixed order.
 */
#pragma once

#include <array>

namespace quorvel::ids
{
inline constexpr const char* mix = "mix";
inline constexpr const char* predelay = "predelay";
inline constexpr const char* decay = "decay";
inline constexpr const char* size = "size";
inline constexpr const char* damping = "damping";
// Stored ids use underscores, unlike the C++ names; on load, a saved child whose id matches no
// parameter is skipped.
inline constexpr const char* modDepth = "mod_depth";
inline constexpr const char* modRate = "mod_rate";
inline constexpr const char* lowCut = "low_cut";
inline constexpr const char* highCut = "high_cut";
inline constexpr const char* width = "width";
inline constexpr const char* duck = "duck";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* modShape = "mod_shape";
inline constexpr const char* modOn = "mod_on";

// Every parameter id, in the order the processor and the host index them.
inline constexpr std::array<const char*, 14> all {
    mix, predelay, decay, size, damping, modDepth, modRate,
    lowCut, highCut, width, duck, bypass, modShape, modOn
};
} // namespace quorvel::ids
