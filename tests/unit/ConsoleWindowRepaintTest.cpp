// The console in a window repaints only what changed, partly from pictures kept between paints:
// after every tick, a window that painted just the areas its widgets asked for shows exactly the
// picture of a whole new paint, while the displays move, the power fades and sweeps, and
// parameters and programs change. A kept picture that went stale, or an area left out of a
// repaint, shows as pixels that differ.
#include "ConsoleTestSupport.h"

#include "WindowRepaints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
using namespace quorvel;
using namespace quorvel::testing;

struct Step
{
    const char* what;
    int ticks;
    std::function<void (EditorFixture&, int tick)> beforeTick;
};

// What the audio thread publishes while noise plays, moving tick by tick.
void publishPlaying (EditorFixture& fixture, int tick)
{
    const double t = tick / 60.0;
    auto& p = *fixture.processor;
    p.wetPeak.store (float (0.3 + 0.25 * std::sin (t * 5.1)));
    p.inputPeakL.store (float (0.5 + 0.4 * std::sin (t * 7.3)));
    p.inputPeakR.store (float (0.5 + 0.4 * std::sin (t * 6.1 + 1.0)));
    p.outputPeakL.store (float (0.4 + 0.3 * std::sin (t * 4.3 + 2.0)));
    p.outputPeakR.store (float (0.4 + 0.3 * std::sin (t * 3.7 + 0.5)));
    p.duckReductionDb.store (float (8.0 + 7.0 * std::sin (t * 2.9)));
}

void setOnTick (EditorFixture& fixture, int tick, int when, const char* id, float value)
{
    if (tick == when)
        fixture.setNormalised (id, value);
}

const Step steps[] {
    { "noise playing", 150, publishPlaying },
    { "decay and size moved while rings live", 40, [] (EditorFixture& f, int tick)
      {
          publishPlaying (f, tick);
          setOnTick (f, tick, 5, "decay", 0.9f);
          setOnTick (f, tick, 20, "size", 0.1f);
          setOnTick (f, tick, 30, "decay", 0.2f);
      } },
    { "power switched off while playing", 30, [] (EditorFixture& f, int tick)
      {
          publishPlaying (f, tick);
          setOnTick (f, tick, 0, "bypass", 1.0f);
      } },
    { "power switched on: the sweep", 70, [] (EditorFixture& f, int tick)
      {
          publishPlaying (f, tick);
          setOnTick (f, tick, 0, "bypass", 0.0f);
      } },
    { "knobs turned, modulation off and on", 40, [] (EditorFixture& f, int tick)
      {
          publishPlaying (f, tick);
          setOnTick (f, tick, 0, "mix", 0.8f);
          setOnTick (f, tick, 2, "mod_on", 0.0f);
          setOnTick (f, tick, 8, "duck", 0.9f);
          setOnTick (f, tick, 20, "mod_on", 1.0f);
          setOnTick (f, tick, 25, "predelay", 0.7f);
      } },
    { "another program", 10, [] (EditorFixture& f, int tick)
      {
          if (tick == 0)
              f.processor->setCurrentProgram (5);
      } },
    { "silence: the rings and meters fade", 400, [] (EditorFixture& f, int)
      {
          auto& p = *f.processor;
          p.wetPeak.store (0.0f);
          for (auto& level : p.meterLevels)
              level.store (0.0f);
          p.duckReductionDb.store (0.0f);
      } },
};

class ConsoleWindowRepaint : public ::testing::TestWithParam<float>
{
};

TEST_P (ConsoleWindowRepaint, RepaintingOnlyWhatChangedShowsTheWholePicture)
{
    const float scale = GetParam();
    EditorFixture fixture;
    fixture.openEditor();
    bench::WindowRepaints window (*fixture.editor, scale);
    window.paintAll();

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        for (int tick = 0; tick < step.ticks; ++tick)
        {
            step.beforeTick (fixture, tick);
            fixture.tick();
            window.paintPendingInPlace();

            // A check on every tick would take long at scale 2; every few ticks and the last.
            if (tick % 7 != 0 && tick != step.ticks - 1)
                continue;

            const auto whole = window.paintWhole();
            const int differing = countChangedPixels (window.image(), whole);
            ASSERT_EQ (differing, 0) << "tick " << tick;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, ConsoleWindowRepaint, ::testing::Values (0.75f, 1.0f, 2.0f),
                          [] (const auto& info) { return "x" + std::to_string ((int) std::lround (info.param * 100.0f)); });
} // namespace
