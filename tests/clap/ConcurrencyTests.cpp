// The audio thread processes without pause while the message thread does what a host and a
// user do meanwhile: edits with gestures, program changes, state saves and loads, value reads,
// timers and main-thread callbacks. Nothing may crash, hang or give out anything but numbers.
// Built with the thread sanitizer (scripts/tsan.sh), this is the run that shows data races.
#include "InProcessPlugin.h"

#include "clap/ParamIdHash.h"
#include "processor/ParameterIds.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace quorvel;

using ClapConcurrency = test::InProcessPluginTest;

TEST_F (ClapConcurrency, AudioAndMessageThreadsWorkAtTheSameTime)
{
    ASSERT_TRUE (instance->activate (48000.0, 256));

    // Host automation for the audio thread, made before it starts.
    std::vector<host::InputEventList> automation (16);
    for (size_t b = 0; b < automation.size(); ++b)
        for (const char* id : ids::all)
            automation[b].addParamValue (static_cast<uint32_t> (b * 13 % 256), clap::paramIdHash (id),
                                         static_cast<double> ((b * 7 + std::strlen (id)) % 11) / 10.0);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<bool> allFinite { true };

    std::thread audioDriver ([&] {
        instance->runOnAudioThread ([&] {
            host::OutputEventRecorder out;
            for (size_t b = 0; ! stop.load(); ++b)
            {
                for (uint32_t i = 0; i < 256; ++i)
                    instance->inputChannel (0, 0)[i] = instance->inputChannel (0, 1)[i] = std::sin (0.01f * float (b * 256 + i));

                out.clear();
                instance->processHere (256, &automation[b % automation.size()], &out);

                for (uint32_t c = 0; c < 2; ++c)
                    for (uint32_t i = 0; i < 256; ++i)
                        if (! std::isfinite (instance->outputChannel (0, c)[i]))
                            allFinite = false;
                ++blocks;
            }
        });
    });

    std::vector<uint8_t> saved;
    ASSERT_TRUE (instance->saveState (saved));
    auto* mix = processor->apvts.getParameter (ids::mix);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    for (int round = 0; std::chrono::steady_clock::now() < deadline; ++round)
    {
        mix->beginChangeGesture();
        mix->setValueNotifyingHost (static_cast<float> (round % 10) / 10.0f);
        mix->endChangeGesture();

        processor->setCurrentProgram (round % processor->getNumPrograms());
        instance->paramValue (clap::paramIdHash (ids::decay));

        if (round % 4 == 0)
        {
            std::vector<uint8_t> again;
            EXPECT_TRUE (instance->saveState (again));
            EXPECT_TRUE (instance->loadState (round % 8 == 0 ? saved : again));
        }

        instance->host().fireDueTimers();
    }

    stop = true;
    audioDriver.join();

    EXPECT_GT (blocks.load(), 10);
    EXPECT_TRUE (allFinite.load());
    instance->deactivate();
}
