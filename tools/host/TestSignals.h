#pragma once

#include <string>
#include <vector>

namespace quorvel::host
{
// Built-in stereo test signals, as channel arrays.
using StereoSignal = std::vector<std::vector<float>>;

// Names: "impulse" (one full-scale sample at 0 on both sides), "noise" (white, -12 dBFS peak,
// fixed seed, different on each side), "sine" (440 Hz, -6 dBFS), "sweep" (20 Hz to 20 kHz,
// -6 dBFS), "silence", "clicks" (a short burst every half second, for tails).
// Returns an empty signal for an unknown name.
StereoSignal makeTestSignal (const std::string& name, double sampleRate, size_t frames);

std::vector<std::string> testSignalNames();
} // namespace quorvel::host
