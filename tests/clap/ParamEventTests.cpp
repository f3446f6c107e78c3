/*
 * Checks how parameter-value events reach the plug-in. Values sent in a block must be in place
 * when it returns and must shape that block's sound. Values flushed before activation must survive
 * activation. Events outside the core space, or of other types, must leave parameters untouched.
 */
#include "ClapTestSupport.h"

#include <algorithm>
#include <cstring>

using namespace quorvel;

namespace
{
class ClapParamEvents : public test::ClapInstanceTest
{
protected:
    const clap_id mixId = test::clapIdOf ("mix");
};
} // namespace

TEST_F (ClapParamEvents, HostValueIsInPlaceWhenTheBlockReturns)
{
    ASSERT_TRUE (instance->activate (48000.0, 256));
    instance->process (256);

    host::InputEventList events;
    host::OutputEventRecorder out;
    // The events sit at frames 17 and 40 of the 256-frame block; both must be applied by the time
    // process returns.
    events.addParamValue (17, mixId, 0.9);
    events.addParamValue (40, test::clapIdOf ("bypass"), 1.0);
    instance->process (256, &events, &out);

    EXPECT_NEAR (instance->paramValue (mixId).value_or (-1.0), 0.9, 1e-6); // parameters hold floats
    EXPECT_DOUBLE_EQ (instance->paramValue (test::clapIdOf ("bypass")).value_or (-1.0), 1.0);
    // Values that came from the host are not echoed back.
    EXPECT_TRUE (out.recorded().empty());
    EXPECT_TRUE (instance->host().logLines().empty());
}

TEST_F (ClapParamEvents, HostValueChangesTheSoundOfTheSameBlock)
{
    // Two identical instances, the same input; only one gets a mix change in its first block.
    auto twin = plugin.makeInstance();
    ASSERT_NE (twin, nullptr);
    ASSERT_TRUE (instance->activate (48000.0, 512));
    ASSERT_TRUE (twin->activate (48000.0, 512));

    const auto input = test::noise (48000.0, 512);
    const auto plain = host::renderThrough (*twin, input, 512);
    // The only difference between the two renders is mix set to 0.0 at frame 0 of the first block.
    const auto changed = host::renderThrough (*instance, input, 512, { { 0, mixId, 0.0 } });

    EXPECT_NE (plain.output.channels[0], changed.output.channels[0]);
}

TEST_F (ClapParamEvents, FlushBeforeActivationIsInPlaceForActivation)
{
    host::InputEventList events;
    host::OutputEventRecorder out;
    events.addParamValue (0, mixId, 0.125);
    events.addParamValue (0, test::clapIdOf ("mod_on"), 0.0);
    // flushParams applies the events without a process call, while the instance is still inactive.
    instance->flushParams (events, out);

    EXPECT_DOUBLE_EQ (instance->paramValue (mixId).value_or (-1.0), 0.125);
    EXPECT_DOUBLE_EQ (instance->paramValue (test::clapIdOf ("mod_on")).value_or (-1.0), 0.0);
    EXPECT_TRUE (out.recorded().empty());

    // Activation must not reset the flushed mix to its default.
    ASSERT_TRUE (instance->activate (44100.0, 128));
    EXPECT_DOUBLE_EQ (instance->paramValue (mixId).value_or (-1.0), 0.125);
}

TEST_F (ClapParamEvents, EventsOutsideTheCoreSpaceAreIgnored)
{
    ASSERT_TRUE (instance->activate (48000.0, 64));

    clap_event_param_value_t foreign {};
    foreign.header.size = sizeof (foreign);
    // This is a non-core space id; the plug-in must skip the event even though it otherwise reads
    // as a mix change to 0.75.
    foreign.header.space_id = 0x7a7a;
    foreign.header.type = CLAP_EVENT_PARAM_VALUE;
    foreign.param_id = mixId;
    foreign.value = 0.75;
    foreign.note_id = foreign.port_index = foreign.channel = foreign.key = -1;

    clap_event_header_t midi {};
    midi.size = 24; // a MIDI event: header plus port index and three bytes
    midi.space_id = CLAP_CORE_EVENT_SPACE_ID;
    midi.type = CLAP_EVENT_MIDI;

    host::InputEventList events;
    events.addRaw (&foreign.header);
    // The storage is zeroed, aligned for any type and large enough that all 24 bytes the header
    // claims are readable, though a CLAP header alone is 16.
    std::vector<std::max_align_t> midiStorage (4);
    std::memcpy (midiStorage.data(), &midi, sizeof (midi));
    reinterpret_cast<clap_event_header_t*> (midiStorage.data())->size = 24;
    events.addRaw (reinterpret_cast<clap_event_header_t*> (midiStorage.data()));

    EXPECT_NE (instance->process (64, &events), CLAP_PROCESS_ERROR);
    // Mix is still at the 0.35 default, so neither event was applied.
    EXPECT_NEAR (instance->paramValue (mixId).value_or (-1.0), 0.35, 1e-6);
}
