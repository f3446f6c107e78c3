// The eight-lane steady path. This file alone is compiled for AVX (see CMakeLists.txt) and is
// entered only on processors that have it. Everything it uses from the shared headers is
// always inlined, so it leaves no AVX copy of a shared function for other code to pick up.
#include "dsp/SteadyStretch.h"

namespace quorvel
{
#if defined(__AVX__)
[[gnu::hot]] void runStretchInEightLanes (SteadyStretch& part) noexcept
{
    runStretch<EightLanes> (part);
}
#elif defined(__x86_64__) || defined(__i386__)
 #error "SteadyReverbBlockWide.cpp must be compiled with -mavx"
#endif
} // namespace quorvel
