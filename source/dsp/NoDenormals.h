#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if JUCE_USE_SSE_INTRINSICS
 #include <xmmintrin.h>
#endif

namespace quorvel
{
#if JUCE_USE_SSE_INTRINSICS
// Flush-to-zero and denormals-are-zero while the object lives, the previous mode restored on
// the way out, as juce::ScopedNoDenormals does. Writing the control register is the costly
// part, so it is written only when the modes are not on already: a host whose audio thread
// runs with them on pays a read and nothing else.
class NoDenormals
{
public:
    NoDenormals() noexcept : previous (_mm_getcsr())
    {
        if ((previous & kModes) != kModes)
            _mm_setcsr (previous | kModes);
    }

    ~NoDenormals() noexcept
    {
        if ((previous & kModes) != kModes)
            _mm_setcsr (previous);
    }

    NoDenormals (const NoDenormals&) = delete;
    NoDenormals& operator= (const NoDenormals&) = delete;

private:
    static constexpr unsigned int kModes = 0x8040; // flush-to-zero (bit 15), denormals-are-zero (bit 6)
    const unsigned int previous;
};
#else
using NoDenormals = juce::ScopedNoDenormals;
#endif
} // namespace quorvel
