#include "ClapTestSupport.h"

#include <algorithm>

using namespace quorvel;

namespace
{
class ClapMisuse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = plugin.makeInstance();
        ASSERT_NE (instance, nullptr);
    }

    size_t logCount() { return instance->host().logLines().size(); }

    test::LoadedPlugin plugin;
    std::unique_ptr<host::PluginInstance> instance;
};
} // namespace

TEST_F (ClapMisuse, ProcessOnTheMainThreadIsReportedAndCarriedOut)
{
    ASSERT_TRUE (instance->activate (48000.0, 256));
    instance->process (256); // starts processing on the audio thread
    ASSERT_EQ (logCount(), 0u);

    // Feed a full-scale impulse and process it on the wrong thread.
    instance->inputChannel (0, 0)[0] = 1.0f;
    instance->inputChannel (0, 1)[0] = 1.0f;
    const auto status = instance->processHere (256);

    EXPECT_NE (status, CLAP_PROCESS_ERROR);
    EXPECT_GE (logCount(), 1u);
    for (const auto& line : instance->host().logLines())
        EXPECT_FALSE (line.message.empty());

    const float* left = instance->outputChannel (0, 0);
    EXPECT_TRUE (std::any_of (left, left + 256, [] (float s) { return s != 0.0f; }));
}

TEST_F (ClapMisuse, ActivateTwiceIsReportedAndCarriedOut)
{
    ASSERT_TRUE (instance->activate (48000.0, 256));
    ASSERT_EQ (logCount(), 0u);

    EXPECT_TRUE (instance->activate (44100.0, 128));
    EXPECT_GE (logCount(), 1u);

    const auto* tail = instance->extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    EXPECT_EQ (tail->get (instance->plugin()), 30u * 44100u);
    EXPECT_NE (instance->process (128), CLAP_PROCESS_ERROR);
}

TEST_F (ClapMisuse, StateSaveOnTheAudioThreadIsReportedAndCarriedOut)
{
    std::vector<uint8_t> saved;
    bool ok = false;
    instance->runOnAudioThread ([&] { ok = instance->saveState (saved); });
    EXPECT_TRUE (ok);
    EXPECT_FALSE (saved.empty());
    EXPECT_GE (logCount(), 1u);
}

TEST_F (ClapMisuse, DeactivateWhileInactiveIsReported)
{
    instance->plugin()->deactivate (instance->plugin());
    EXPECT_GE (logCount(), 1u);
}
