/*
 * Checks which CLAP extensions an instance offers and how the small ones answer. A parameterized
 * suite asks get_extension for each id in a table of ids that should be offered or refused. The
 * other tests read the audio ports, note ports and note names, render modes, track info, latency
 * and tail. Each test gets a fresh instance from ClapInstanceTest's SetUp.
 */
#include "ClapTestSupport.h"

using namespace quorvel;

namespace
{
// One table row: an extension id and whether get_extension should return non-null for it.
struct ExtensionCase
{
    const char* id;
    bool offered;
};

using ClapExtensions = test::ClapInstanceTestWithParam<ExtensionCase>;
using ClapAudioPorts = test::ClapInstanceTest;
using ClapSmallExtensions = test::ClapInstanceTest;
} // namespace

TEST_P (ClapExtensions, OfferedAsExpected)
{
    const auto* ext = instance->plugin()->get_extension (instance->plugin(), GetParam().id);
    // Streaming the id names the failing row in the test output.
    EXPECT_EQ (ext != nullptr, GetParam().offered) << GetParam().id;
}

// The refused rows cover an unknown id, a near-miss of a real id and the empty string.
INSTANTIATE_TEST_SUITE_P (All, ClapExtensions, ::testing::Values (
    ExtensionCase { CLAP_EXT_STATE, true }, ExtensionCase { CLAP_EXT_RENDER, true },
    ExtensionCase { CLAP_EXT_TRACK_INFO, true }, ExtensionCase { CLAP_EXT_LATENCY, true },
    ExtensionCase { CLAP_EXT_AUDIO_PORTS, true }, ExtensionCase { CLAP_EXT_PARAMS, true },
    ExtensionCase { CLAP_EXT_NOTE_PORTS, true }, ExtensionCase { CLAP_EXT_NOTE_NAME, true },
    ExtensionCase { CLAP_EXT_TIMER_SUPPORT, true }, ExtensionCase { CLAP_EXT_GUI, true },
    ExtensionCase { CLAP_EXT_TAIL, true }, ExtensionCase { CLAP_EXT_POSIX_FD_SUPPORT, true },
    ExtensionCase { "clap.preset-load", false }, ExtensionCase { "clap.note-ports.typo", false },
    ExtensionCase { "", false }));

TEST_F (ClapAudioPorts, OneMainStereoPortEachWayPairedInPlace)
{
    const auto inputs = instance->audioPorts (true);
    const auto outputs = instance->audioPorts (false);
    ASSERT_EQ (inputs.size(), 1u);
    ASSERT_EQ (outputs.size(), 1u);

    EXPECT_EQ (inputs[0].name, "Input");
    EXPECT_EQ (outputs[0].name, "Output");

    // Both ports must pass the same checks.
    for (const auto* port : { &inputs[0], &outputs[0] })
    {
        EXPECT_EQ (port->channelCount, 2u);
        EXPECT_EQ (port->portType, CLAP_PORT_STEREO);
        EXPECT_NE (port->flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        // Neither 64-bit flag may be set, so the ports carry 32-bit float audio only.
        EXPECT_EQ (port->flags & (CLAP_AUDIO_PORT_SUPPORTS_64BITS | CLAP_AUDIO_PORT_PREFERS_64BITS), 0u);
    }

    // The in-place pairing must point both ways.
    EXPECT_EQ (inputs[0].inPlacePair, outputs[0].id);
    EXPECT_EQ (outputs[0].inPlacePair, inputs[0].id);

    const auto* ports = instance->extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info_t info {};
    // Index 1 is past the only input port, so get must return false.
    EXPECT_FALSE (ports->get (instance->plugin(), 1, true, &info));
}

TEST_F (ClapSmallExtensions, NoNotesZeroLatencyThirtySecondTailBothRenderModes)
{
    const auto* p = instance->plugin();

    const auto* notePorts = instance->extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notePorts, nullptr);
    EXPECT_EQ (notePorts->count (p, true), 0u);
    EXPECT_EQ (notePorts->count (p, false), 0u);

    const auto* noteName = instance->extension<clap_plugin_note_name_t> (CLAP_EXT_NOTE_NAME);
    ASSERT_NE (noteName, nullptr);
    EXPECT_EQ (noteName->count (p), 0u);

    const auto* render = instance->extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
    ASSERT_NE (render, nullptr);
    EXPECT_TRUE (render->set (p, CLAP_RENDER_OFFLINE));
    EXPECT_TRUE (render->set (p, CLAP_RENDER_REALTIME));

    const auto* trackInfo = instance->extension<clap_plugin_track_info_t> (CLAP_EXT_TRACK_INFO);
    ASSERT_NE (trackInfo, nullptr);
    // Changed returns nothing; the test only calls it.
    trackInfo->changed (p);

    const auto* latency = instance->extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    const auto* tail = instance->extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    ASSERT_NE (latency, nullptr);
    ASSERT_NE (tail, nullptr);

    // The tail depends on the sample rate, so each rate gets its own activation. For example,
    // 48000 Hz must report 30 * 48000 = 1440000 samples.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        ASSERT_TRUE (instance->activate (rate, 512));
        EXPECT_EQ (latency->get (p), 0u);
        EXPECT_EQ (tail->get (p), static_cast<uint32_t> (30.0 * rate)) << rate;
        instance->deactivate();
    }

    // The host must have recorded no log line from any of the calls above.
    EXPECT_TRUE (instance->host().logLines().empty());
}
