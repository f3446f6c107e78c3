/*
 * Renders an impulse through a fully wet instance and checks the shape of the tail. Energy must
 * fall over time in both channels, the two channels must differ, and a longer decay setting must
 * give a longer tail.
 */
#include "ClapTestSupport.h"

#include <cmath>

using namespace quorvel;

namespace
{
// An impulse through the plug-in, wet only, with the given decay typed as text.
host::AudioData impulseResponse (const char* decayText, double seconds)
{
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance();
    // An empty result fails the callers' two-channel assertions.
    if (instance == nullptr)
        return {};

    const auto decayId = test::clapIdOf ("decay");
    test::flushValue (*instance, test::clapIdOf ("mix"), 1.0);
    test::flushValue (*instance, decayId, instance->textToValue (decayId, decayText).value_or (-1.0));

    const double rate = 48000.0;
    if (! instance->activate (rate, 512))
        return {};

    host::AudioData input;
    input.sampleRate = rate;
    // The signal is seconds × rate frames long; for example, 4.0 s at 48000 Hz is 192000 frames.
    input.channels = host::makeTestSignal ("impulse", rate, static_cast<size_t> (seconds * rate));
    return host::renderThrough (*instance, input, 512).output;
}
} // namespace

TEST (ReverbThroughHost, AnImpulseGivesADecayingStereoTail)
{
    const auto out = impulseResponse ("3 s", 4.0);
    ASSERT_EQ (out.channels.size(), 2u);
    ASSERT_TRUE (test::allFinite (out));

    for (size_t c = 0; c < 2; ++c)
    {
        SCOPED_TRACE (c == 0 ? "left" : "right");
        const double early = test::energy (out, c, 0.05, 0.55);
        const double middle = test::energy (out, c, 1.0, 1.5);
        const double late = test::energy (out, c, 3.0, 3.5);
        EXPECT_GT (early, 1e-6);
        EXPECT_GT (late, 0.0);
        // Energy must at least halve from the 0.05–0.55 s window to 1.0–1.5 s, and halve again to
        // 3.0–3.5 s, while the late window stays non-zero.
        EXPECT_GT (early, middle * 2.0);
        EXPECT_GT (middle, late * 2.0);
    }

    // Stereo: the two sides are not copies of each other.
    double difference = 0.0;
    for (size_t i = 0; i < out.frames(); ++i)
        difference += std::abs (out.channels[0][i] - out.channels[1][i]);
    // Sums the absolute difference of left minus right over every frame.
    EXPECT_GT (difference, 1e-3);
}

TEST (ReverbThroughHost, ALongerDecayGivesALongerTail)
{
    const auto shortTail = impulseResponse ("1 s", 3.0);
    const auto longTail = impulseResponse ("8 s", 3.0);
    ASSERT_EQ (shortTail.channels.size(), 2u);
    ASSERT_EQ (longTail.channels.size(), 2u);

    for (size_t c = 0; c < 2; ++c)
    {
        const double shortLate = test::energy (shortTail, c, 2.0, 3.0);
        const double longLate = test::energy (longTail, c, 2.0, 3.0);
        EXPECT_GT (longLate, 0.0);
        // Between 2 and 3 s, the 8 s decay must hold at least ten times the energy of the 1 s
        // decay.
        EXPECT_GT (longLate, shortLate * 10.0) << "channel " << c;
    }
}
