/*
 * Runs QuorvelVerbProcessor and PlainReverb side by side on the same noise and compares every
 * output sample bit for bit. PlainReverb reads the same parameter atomics through the processor's
 * apvts but owns its own PlateEngine, smoothers and fades, and processes a copy of the input in
 * place. expectSameBitsAsThePlainReverb applies a scenario's settings, prepares the processor and
 * builds the plain reverb. It then feeds both the same blocks, empty ones included, while
 * automation and switch toggles go through the host path between blocks. Each scenario runs with
 * four lanes and, where the processor supports it, with eight.
 */
#include "ReverbTestSupport.h"

#include "dsp/PlateEngine.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>
#include <math.h>

// The processor computes values that hold over a block once, and runs the tank and the output
// taps several samples at a time. These tests run a plain sample-by-sample reverb beside it,
// written straight from the rules with no shortcut, and expect the same output bits.
namespace quorvel
{
namespace
{
class PlainReverb
{
public:
    PlainReverb (QuorvelVerbProcessor& processor, double hostRate)
        : apvts (processor.apvts), sampleRate (static_cast<float> (hostRate)), engine (sampleRate)
    {
        // Row order sets the index into smoothers and must match the unpacking into v below, from
        // mix first to modShape last. The flag chooses linear or multiplicative smoothing. At 48
        // kHz, 0.03 s gives the 1440 steps and 0.25 s the 12000 steps that
        // PrepareSetsRampLengthsForTheRate expects.
        const struct
        {
            const char* id;
            bool linear;
            float seconds;
        } table[] { { ids::mix, true, 0.030000001f },      { ids::predelay, true, 0.080000006f },
                    { ids::decay, false, 0.080000006f },   { ids::size, false, 0.25f },
                    { ids::damping, false, 0.05f },        { ids::modDepth, true, 0.030000001f },
                    { ids::modRate, false, 0.05f },        { ids::lowCut, false, 0.05f },
                    { ids::highCut, false, 0.05f },        { ids::width, true, 0.030000001f },
                    { ids::duck, true, 0.030000001f },     { ids::modShape, true, 0.030000001f } };

        for (size_t p = 0; p < smoothers.size(); ++p)
        {
            smoothers[p].bind (apvts.getRawParameterValue (table[p].id), table[p].linear, table[p].seconds);
            smoothers[p].reset (hostRate);
        }
        // Both fades start at their switches' current state, so a reverb prepared while bypassed
        // starts fully bypassed with no fade in.
        bypassFade = switchOn (ids::bypass) ? 1.0f : 0.0f;
        // 0.1 s of samples, rounded down: 4800 at 48 kHz.
        modOnFade.reset (static_cast<int> (std::floor (0.1 * hostRate)));
        modOnFade.setCurrentAndTargetValue (switchOn (ids::modOn) ? 1.0f : 0.0f);
    }

    void process (float* left, float* right, int numSamples)
    {
        // Targets are taken once at the start of each block, so a move made during a block takes
        // effect only from the next one.
        for (auto& smoother : smoothers)
            smoother.updateTarget();
        const float bypassTarget = switchOn (ids::bypass) ? 1.0f : 0.0f;
        modOnFade.setTargetValue (switchOn (ids::modOn) ? 1.0f : 0.0f);
        // One-pole coefficient for a 4 ms time constant, which is 192 samples at 48 kHz.
        const float k = 1.0f - expf (-1.0f / (sampleRate * 0.004f));
        const float sr = engine.sampleRate;

        for (int i = 0; i < numSamples; ++i)
        {
            float v[12];
            for (size_t p = 0; p < smoothers.size(); ++p)
                v[p] = smoothers[p].getNextValue();
            const float modOn = modOnFade.getNextValue();
            const float mix = v[0], predelay = v[1], decay = v[2], size = v[3], damping = v[4], modDepth = v[5],
                        modRate = v[6], lowCut = v[7], highCut = v[8], width = v[9], duck = v[10], modShape = v[11];

            // The fade approaches its target geometrically and snaps to it once within 1e-4, which
            // ends it after ln(1e4) time constants.
            bypassFade = bypassFade + (bypassTarget - bypassFade) * k;
            if (std::abs (bypassTarget - bypassFade) < 1.0e-4f)
                bypassFade = bypassTarget;

            // Equal-power crossfade: the clamped amount maps onto 0..pi/2, and full bypass forces
            // the angle to 0 whatever the mix.
            const float angle = std::clamp ((1.0f - bypassFade) * mix, 0.0f, 1.0f) * 0.5f * 3.1415927f;
            const float dryGain = cosf (angle);
            const float wetGain = sinf (angle);

            const float L = left[i];
            const float R = right[i];

            // Reading before writing keeps the predelay at the requested length. The delay is
            // converted from ms to samples at the engine's rate, and the line takes the average of
            // both channels.
            const float y = engine.predelayLine.read (predelay * 0.001f * sr);
            engine.predelayLine.write ((L + R) * 0.5f);

            // Size is held to 0.5..2, and m scales every tank and tap length.
            const float sz = size > 2.0f ? 2.0f : std::max (0.5f, size);
            const float m = engine.scale * sz;

            // Two one-pole lowpasses in series, each cutoff kept below 0.49 times the rate: the
            // first at highCut, the second at lowCut on the first's output. Subtracting the second
            // from the first leaves the band between the two cutoffs.
            const float h = expf (std::min (0.49f * sr, highCut) * -6.2831855f / sr);
            engine.highCutState = (engine.highCutState - y) * h + y;
            const float l = expf (std::min (0.49f * sr, lowCut) * -6.2831855f / sr);
            engine.lowCutState = (engine.lowCutState - engine.highCutState) * l + engine.highCutState;
            float x = engine.highCutState - engine.lowCutState;

            // Four allpass diffusers in series. Each writes its input minus gain times its delayed
            // sample, and passes on the delayed sample plus gain times the written value.
            for (size_t d = 0; d < 4; ++d)
            {
                const float delayed = engine.diffusers[d].read (engine.scale * kDiffuserLengths[d]);
                const float fed = x - kDiffuserGains[d] * delayed;
                engine.diffusers[d].write (fed);
                x = delayed + kDiffuserGains[d] * fed;
            }

            // Feedback gain moves towards 1 as decay grows and away from it as size grows. Decay
            // is floored at 0.05 before the division, and the gain is capped at 0.9995.
            float g = powf (10.0f, sz * 21589.0f / 29761.0f * -3.0f / (std::max (0.05f, decay) * 4.0f));
            g = std::min (0.9995f, g);
            const float dc = expf (std::min (0.49f * sr, damping) * -6.2831855f / sr);

            // Phase is kept in cycles and wraps by a single subtraction.
            engine.lfoPhase = engine.lfoPhase + modRate / sr;
            if (engine.lfoPhase >= 1.0f)
                engine.lfoPhase = engine.lfoPhase - 1.0f;
            float s = sinf (engine.lfoPhase * 6.2831855f);
            float c = cosf (engine.lfoPhase * 6.2831855f);
            // Shape bends sine and cosine through tanh, divided by tanh(w) so the peaks stay at
            // plus or minus 1; shape 0.6 gives w = 3. Below w = 0.001 the bend is skipped and the
            // plain wave is kept.
            if (modShape > 0.0f)
            {
                const float w = std::min (1.0f, modShape) * 5.0f;
                if (w >= 0.001f)
                {
                    s = tanhf (s * w) / tanhf (w);
                    c = tanhf (c * w) / tanhf (w);
                }
            }

            // Modulation depth in samples, scaled with size through m and faded by the mod switch.
            const float e = modDepth * modOn * 24.0f * m;

            // Each tank is fed the other tank's delay2 output, both read before either tank runs
            // for this sample. Tank A is modulated by the sine, tank B by the cosine.
            const float inA = x + g * engine.tankB.delay2.read (m * 3163.0f);
            const float inB = x + g * engine.tankA.delay2.read (m * 3720.0f);
            engine.tankA.process (inA, m * 672.0f, m * 4453.0f, m * 1800.0f, e * s, g, dc);
            engine.tankB.process (inB, m * 908.0f, m * 4217.0f, m * 2656.0f, e * c, g, dc);

            float reverbRight = 0.0f, reverbLeft = 0.0f;
            // Each tap row adds, with its sign, one read from a tank line for each side at m times
            // that side's delay.
            for (const auto& row : kOutputTaps)
            {
                reverbRight += row.sign * engine.tankLine (row.rightLine).read (m * row.rightDelay);
                reverbLeft += row.sign * engine.tankLine (row.leftLine).read (m * row.leftDelay);
            }

            // The envelope follows the louder channel, with separate attack and release. t maps it
            // from -50 dB..-20 dB onto 0..1, so at duck 1 a -35 dB input sets a target reduction
            // of 12 dB.
            const float level = std::max (std::abs (R), std::abs (L));
            engine.duckEnvelope = engine.duckEnvelope
                                + (level - engine.duckEnvelope) * (level > engine.duckEnvelope ? engine.envAttack : engine.envRelease);
            const float t = std::clamp ((20.0f * log10f (std::max (1.0e-6f, engine.duckEnvelope)) + 50.0f) / 30.0f, 0.0f, 1.0f);
            const float target = (duck > 1.0f ? 24.0f : std::max (0.0f, duck) * 24.0f) * t;
            engine.reductionDb = engine.reductionDb
                               + (target - engine.reductionDb) * (target > engine.reductionDb ? engine.reductionAttack : engine.reductionRelease);
            // Wet level is 0.6 lowered by the smoothed reduction; while the reduction is under
            // 1e-4 dB it stays exactly 0.6.
            const float wetLevel = engine.reductionDb < 1.0e-4f ? 0.6f : 0.6f * powf (10.0f, engine.reductionDb / -20.0f);

            const float mid = (reverbLeft + reverbRight) * 0.5f;
            // Width scales only the side part, so width 0 gives the same wet signal on both sides.
            const float side = width * (reverbLeft - reverbRight) * 0.5f;
            left[i] = L * dryGain + (mid + side) * wetLevel * wetGain;
            right[i] = R * dryGain + (mid - side) * wetLevel * wetGain;
        }
    }

private:
    // A switch counts as on from a raw value of 0.5 upward.
    bool switchOn (const char* id) const { return apvts.getRawParameterValue (id)->load() >= 0.5f; }

    juce::AudioProcessorValueTreeState& apvts;
    float sampleRate;
    PlateEngine engine;
    std::array<ParamSmoother, 12> smoothers;
    LinearRamp modOnFade { 0.0f };
    float bypassFade = 0.0f;
};

std::uint32_t bitsOf (float value)
{
    // Comparing bit patterns instead of float values makes -0 differ from +0 and lets identical
    // NaNs match.
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

struct Scenario
{
    const char* name;
    double sampleRate;
    std::vector<int> blockSizes; // used in turn
    // Applied before prepareToPlay, so the processor starts from these values.
    std::function<void (QuorvelVerbProcessor&)> settings;
    bool automate;               // random moves of every parameter every few blocks
    int toggleEvery;             // blocks between switches of bypass and mod_on; 0 = never
    float seconds;
};

void expectSameBitsAsThePlainReverb (const Scenario& scenario, bool eightLanes)
{
    SCOPED_TRACE (scenario.name);
    QuorvelVerbProcessor processor;
    if (scenario.settings)
        scenario.settings (processor);
    processor.prepareToPlay (scenario.sampleRate, 4096);
    // Lane mode is forced after preparation and before the first block.
    ProcessorProbe::steadyPlan (processor).eightLanes = eightLanes;
    // Built after preparation, so its smoothers, fades and engine start from the same settings as
    // the processor's.
    PlainReverb plain (processor, scenario.sampleRate);

    const auto length = static_cast<size_t> (scenario.seconds * scenario.sampleRate);
    auto input = reverbtest::noiseStereo (length, 5);
    // A loud stretch and a silent one, so that ducking and the tail both show.
    for (size_t i = length / 2; i < length * 3 / 4; ++i)
        input.left[i] = input.right[i] = 0.0f;

    auto expected = input;
    juce::Random random (17);
    juce::MidiBuffer midi;
    size_t start = 0;

    // At least one block always runs. Block sizes cycle through the list, and the last block is
    // cut to what is left.
    for (int block = 0; start < length || block == 0; ++block)
    {
        // On every third block, about two thirds of the parameters move, and one in eight of those
        // moves to an end of its range.
        if (scenario.automate && block % 3 == 0)
            for (auto* parameter : processor.getParameters())
                if (random.nextInt (3) != 0)
                    parameter->setValueNotifyingHost (random.nextInt (8) == 0 ? (random.nextBool() ? 1.0f : 0.0f) : random.nextFloat());
        if (scenario.toggleEvery > 0 && block % scenario.toggleEvery == 0)
        {
            reverbtest::setParameter (processor, ids::bypass, random.nextBool() ? 1.0f : 0.0f);
            reverbtest::setParameter (processor, ids::modOn, random.nextBool() ? 1.0f : 0.0f);
        }

        const int wanted = scenario.blockSizes[static_cast<size_t> (block) % scenario.blockSizes.size()];
        const int count = static_cast<int> (std::min (static_cast<size_t> (wanted), length - start));

        // The buffer wraps input's own arrays, so the processor writes its output into input while
        // the plain reverb writes into expected.
        float* channels[] { input.left.data() + start, input.right.data() + start };
        juce::AudioBuffer<float> buffer (channels, 2, count);
        processor.processBlock (buffer, midi);
        plain.process (expected.left.data() + start, expected.right.data() + start, count);
        start += static_cast<size_t> (count);
    }

    for (size_t i = 0; i < length; ++i)
    {
        // ASSERT stops at the first differing sample and reports its channel and position.
        ASSERT_EQ (bitsOf (input.left[i]), bitsOf (expected.left[i])) << "left, sample " << i;
        ASSERT_EQ (bitsOf (input.right[i]), bitsOf (expected.right[i])) << "right, sample " << i;
    }
}

TEST (ReverbBitIdentity, MatchesAPlainSampleBySampleReverb)
{
    using P = QuorvelVerbProcessor;
    // Returns a settings function that keeps its own copy of the id and value pairs.
    const auto set = [] (std::vector<std::pair<const char*, float>> values) {
        return [values] (P& p) {
            for (const auto& [id, value] : values)
                reverbtest::setParameter (p, id, value);
        };
    };

    const Scenario scenarios[] {
        { "defaults at rest, block 512", 48000.0, { 512 }, nullptr, false, 0, 1.5f },
        { "blocks of 0, 1, 3, 5 and 257", 44100.0, { 257, 0, 1, 3, 5 }, nullptr, false, 0, 0.5f },
        { "random automation", 48000.0, { 700, 64, 0, 1, 333 }, nullptr, true, 0, 3.0f },
        { "shaped wave, ducking, switches", 48000.0,
          { 128, 7 },
          set ({ { ids::modShape, 0.6f }, { ids::duck, 1.0f }, { ids::modDepth, 1.0f }, { ids::size, 2.0f }, { ids::decay, 20.0f } }),
          false, 25, 3.0f },
        { "shortest predelay, smallest size, widest", 22050.0,
          { 512 },
          set ({ { ids::predelay, 0.0f }, { ids::size, 0.5f }, { ids::width, 2.0f }, { ids::mix, 1.0f }, { ids::highCut, 20000.0f } }),
          false, 0, 1.0f },
        { "very low rate, short lines", 1000.0, { 64, 3 }, nullptr, true, 0, 20.0f },
        // Lines too short for even four samples side by side: blocks at rest go one at a time.
        { "lines too short for any group, at rest", 300.0, { 64 }, set ({ { ids::size, 0.5f } }), false, 0, 20.0f },
        { "starting bypassed", 96000.0, { 512 }, set ({ { ids::bypass, 1.0f } }), false, 30, 1.0f },
    };

    // Blocks at rest run eight samples side by side where the processor can, four otherwise.
    for (const bool eightLanes : { false, true })
    {
        // Eight-lane runs are skipped where the processor cannot run them.
        if (eightLanes && ! processorRunsEightLanes())
            continue;
        SCOPED_TRACE (eightLanes ? "eight lanes" : "four lanes");
        for (const auto& scenario : scenarios)
            expectSameBitsAsThePlainReverb (scenario, eightLanes);
    }
}
} // namespace
} // namespace quorvel
