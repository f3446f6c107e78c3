// The editor while our host plays audio through the plug-in on its own audio thread in real time:
// the meters and the rings follow the sound, and the console returns to rest after it stops.
#include "GuiTestSupport.h"

#include "RealtimePlayer.h"

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
class ClapEditorPlayback : public test::EditorTest
{
protected:
    void SetUp() override
    {
        test::EditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (instance->activate (kRate, kBlock));
    }

    static constexpr double kRate = 48000.0;
    static constexpr uint32_t kBlock = 512;
};

struct DisplayAreas
{
    test::PixelArea meters, ripples;
    // The meters but for the bottom of the bars: a bar keeps the last level it showed until the
    // level has moved by one unit of its height, so a sliver under one unit may stay lit after
    // the sound has gone.
    test::PixelArea metersAboveOneUnit;
};

DisplayAreas displayAreas (const host::GuiSession& session)
{
    return { test::toWindowArea (session, 632, 343, 34, 55), test::toWindowArea (session, 97, 259, 183, 74),
             test::toWindowArea (session, 632, 343, 34, 52) };
}
} // namespace

TEST_F (ClapEditorPlayback, MetersAndRingsFollowTheSoundAndFadeToRestAfterIt)
{
    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    session.run (600ms);
    const auto rest = test::capture (session);
    const auto areas = displayAreas (session);
    test::saveScreenshot (rest, "playback-before");

    host::RealtimePlayer player (*instance, host::makeTestSignal ("noise", kRate, static_cast<size_t> (kRate)), kBlock);
    player.start();

    // While the noise plays: lit meter bars and orange rings on the dial's face. The frame with the
    // most rings is kept.
    test::Capture playing;
    double mostRings = -1.0;
    for (int frame = 0; frame < 10; ++frame)
    {
        session.run (200ms);
        auto image = test::capture (session);
        const double rings = test::orangeShare (image, areas.ripples);
        if (frame >= 3 && rings > mostRings)
        {
            mostRings = rings;
            playing = std::move (image);
        }
    }
    ASSERT_GT (player.blocksPlayed(), 150u) << "about two seconds of blocks";
    EXPECT_GT (player.lastOutputPeak(), 0.01f);
    const auto playingPath = test::saveScreenshot (playing, "playback-playing");
    EXPECT_GT (test::differingShare (playing, rest, areas.meters), 0.15) << playingPath;
    EXPECT_GT (test::meanBrightness (playing, areas.meters), test::meanBrightness (rest, areas.meters) + 10.0) << playingPath;
    EXPECT_GT (mostRings, test::orangeShare (rest, areas.ripples) + 0.01) << playingPath;

    // Silence, processing on: the bars fall, the rings fade over their life, and then the console
    // shows what it showed before the sound.
    player.setSilent (true);
    session.run (700ms);
    const auto fading = test::capture (session);
    test::saveScreenshot (fading, "playback-fading");
    EXPECT_LT (test::meanBrightness (fading, areas.meters), test::meanBrightness (playing, areas.meters));

    bool atRest = false;
    for (int second = 0; second < 40 && ! atRest; ++second)
    {
        session.run (250ms);
        const auto image = test::capture (session);
        // The last ring may still be fading: its centre spot, the brightest part of a dying ring,
        // shows a few pixels a handful of levels bright; anything like a live ring is far more.
        atRest = test::differingShare (image, rest, areas.metersAboveOneUnit, 8) == 0.0
                 && test::differingShare (image, rest, areas.ripples, 8) < 0.005;
    }
    const auto after = test::capture (session);
    const auto afterPath = test::saveScreenshot (after, "playback-after");
    EXPECT_TRUE (atRest) << "the meters and the rings return to rest: " << afterPath << " (meters "
                         << test::differingShare (after, rest, areas.metersAboveOneUnit, 8) << ", rings "
                         << test::differingShare (after, rest, areas.ripples, 8) << " of their areas differ)";
    EXPECT_LT (test::differingShare (after, rest, { 0, 0, static_cast<int> (after.width), static_cast<int> (after.height) }, 8), 0.001)
        << afterPath;

    // Once the last ring has run out its life (six seconds at the longest) nothing of it stays,
    // not even the spot at the centre: the rings' window shows what it showed before the sound,
    // to within one level (art crossing the window's edge rounds one level apart when only the
    // window is repainted).
    bool cleared = false;
    for (int step = 0; step < 40 && ! cleared; ++step)
    {
        session.run (250ms);
        cleared = test::differingShare (test::capture (session), rest, areas.ripples, 1) == 0.0;
    }
    const auto last = test::capture (session);
    EXPECT_TRUE (cleared) << "saved as " << test::saveScreenshot (last, "playback-cleared") << ": "
                          << test::differingShare (last, rest, areas.ripples, 1) << " of the rings' window differs";

    player.stop();
    EXPECT_TRUE (instance->host().logLines().empty());
}
