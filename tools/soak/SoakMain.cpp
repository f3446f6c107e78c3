#include "SoakRun.h"

#include <cstdio>
#include <cstdlib>

// Ten minutes of randomly automated reverb at 48 kHz; fails if the output ever becomes
// non-finite or reaches +24 dBFS. Optional arguments: seconds, seed.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const double seconds = argc > 1 ? std::atof (argv[1]) : 600.0;
    const juce::int64 seed = argc > 2 ? std::atoll (argv[2]) : 20240601;

    const auto result = quorvel::soak::runSoak (seconds, seed);
    std::printf ("soak: %.1f s of audio in %ld blocks, output peak %.2f dBFS, output hash %016llx, %s -> %s\n",
                 result.secondsRendered, result.blocks, result.peakDb(), (unsigned long long) result.outputHash.value,
                 result.finite ? "all finite" : "NON-FINITE OUTPUT",
                 result.passed() ? "PASS" : "FAIL");
    return result.passed() ? 0 : 1;
}
