#include "dsp/PlateEngine.h"

#include "dsp/NonFinite.h"
#include "dsp/PlateFormulas.h"

#include <cmath>
#include <iterator>
#include <stdexcept>

namespace quorvel
{
namespace
{
// Lines are sized from the rate in float, then converted to whole samples: beyond this rate
// their lengths would not fit in size_t (the conversion itself would be undefined), and no
// power-of-two buffer that long could be allocated anyway.
constexpr float kLargestSizableRate = 1.0e18f;

float sizableRate (float sampleRate)
{
    if (! std::isnormal (sampleRate) || sampleRate < 0.0f || sampleRate > kLargestSizableRate)
        throw std::length_error ("no delay lines for this sample rate");
    return sampleRate;
}

float scaleFor (float sampleRate)
{
    return sampleRate / kReferenceRate;
}

DelayLine lineOfAtLeast (size_t minimumLength)
{
    DelayLine line;
    line.allocate (minimumLength);
    return line;
}

std::array<DelayLine, 4> diffuserLines (float scale)
{
    std::array<DelayLine, 4> lines;
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].allocate (static_cast<size_t> (std::ceil (kDiffuserLengths[i] * scale)) + 16);
    return lines;
}
} // namespace

// The tank lines get room for twice the rate's scale: the largest size plus the modulation.
PlateEngine::PlateEngine (float hostSampleRate)
    : sampleRate (sizableRate (hostSampleRate)),
      scale (scaleFor (hostSampleRate)),
      predelayLine (lineOfAtLeast (static_cast<size_t> (0.5f * hostSampleRate) + 16)),
      diffusers (diffuserLines (scale)),
      tankA (kTankLengthsA, scale + scale),
      tankB (kTankLengthsB, scale + scale),
      envAttack (glideCoefficient (0.0050000004f, hostSampleRate)),
      envRelease (glideCoefficient (0.05f, hostSampleRate)),
      reductionAttack (glideCoefficient (0.0050000004f, hostSampleRate)),
      reductionRelease (glideCoefficient (0.15f, hostSampleRate))
{
}

void PlateEngine::clear() noexcept
{
    predelayLine.clear();
    for (auto& diffuser : diffusers)
        diffuser.clear();
    tankA.clear();
    tankB.clear();

    highCutState = 0.0f;
    lowCutState = 0.0f;
    lfoPhase = 0.0f;
    duckEnvelope = 0.0f;
    reductionDb = 0.0f;
}

[[gnu::hot]] bool PlateEngine::hasFiniteStates() const noexcept
{
    const float states[] { highCutState, lowCutState, tankA.dampingState, tankB.dampingState,
                           lfoPhase, duckEnvelope, reductionDb };
    return allFinite (states, static_cast<int> (std::size (states)));
}

} // namespace quorvel
