/*
 * Checks the processor as a host first meets it: which bus layouts it accepts, the values and
 * flags of a freshly built instance, how creating and deleting editors switches metersActive, and
 * that createPluginFilter yields this processor type. Each test constructs its own processor, so
 * no state carries between them.
 */
#include "processor/QuorvelVerbProcessor.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using quorvel::QuorvelVerbProcessor;
using Set = juce::AudioChannelSet;

TEST (Processor, AcceptsStereoOrMonoInWithStereoOutOnly)
{
    struct Row
    {
        const char* what;
        std::optional<Set> input;
        std::optional<Set> output;
        bool accepted;
    };
    const Row rows[] = {
        { "stereo in, stereo out", Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), true },
        { "disabled in", Set::disabled(), Set::stereo(), false },
        { "no input bus", std::nullopt, Set::stereo(), false },
        { "mono out", Set::stereo(), Set::mono(), false },
        { "disabled out", Set::stereo(), Set::disabled(), false },
        { "no output bus", Set::stereo(), std::nullopt, false },
        { "5.1 in", Set::create5point1(), Set::stereo(), false },
        { "5.1 out", Set::stereo(), Set::create5point1(), false },
        { "LCR in", Set::createLCR(), Set::stereo(), false },
        { "quadraphonic out", Set::stereo(), Set::quadraphonic(), false },
    };

    QuorvelVerbProcessor processor;
    for (const auto& row : rows)
    {
        // A row without a bus adds nothing on that side, leaving the layout with no bus there.
        juce::AudioProcessor::BusesLayout layout;
        if (row.input)
            layout.inputBuses.add (*row.input);
        if (row.output)
            layout.outputBuses.add (*row.output);
        // Only stereo or mono in with stereo out may be accepted.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), row.accepted) << row.what;
    }
}

TEST (Processor, FreshProcessorState)
{
    QuorvelVerbProcessor processor;

    EXPECT_EQ (processor.getName(), "Quorvel Verb");
    EXPECT_EQ (processor.getTailLengthSeconds(), 30.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 8);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    // No editor exists yet, so metersActive is off.
    EXPECT_FALSE (processor.metersActive.load());
    EXPECT_EQ (processor.theme.load(), 0);
    EXPECT_EQ (processor.uiScale.load(), 1.0f);
    for (const auto& level : processor.meterLevels)
        EXPECT_EQ (level.load(), 0.0f);
    EXPECT_EQ (processor.duckReductionDb.load(), 0.0f);
    EXPECT_EQ (processor.wetPeak.load(), 0.0f);

    // The meter block is read by index, in the order of the named levels.
    EXPECT_EQ (&processor.inputPeakL, &processor.meterLevels[0]);
    EXPECT_EQ (&processor.inputPeakR, &processor.meterLevels[1]);
    EXPECT_EQ (&processor.outputPeakL, &processor.meterLevels[2]);
    EXPECT_EQ (&processor.outputPeakR, &processor.meterLevels[3]);

    // The host's bypass parameter must be the very "bypass" object held by apvts.
    EXPECT_EQ (processor.getBypassParameter(), processor.apvts.getParameter ("bypass"));
    EXPECT_EQ (processor.apvts.state.getType().toString(), "QuorvelVerb");

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), Set::stereo());
}

TEST (Processor, EachEditorIsNewAndSwitchesMetersWhileItLives)
{
    QuorvelVerbProcessor processor;

    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getWidth(), 900);
    EXPECT_EQ (first->getHeight(), 460);
    // Creating an editor turns metersActive on.
    EXPECT_TRUE (processor.metersActive.load());

    // The processor is told before the editor is destroyed, and that call alone must turn
    // metersActive off.
    processor.editorBeingDeleted (first.get());
    first.reset();
    EXPECT_FALSE (processor.metersActive.load());

    // A second editor is a new object and switches the meters on again.
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    EXPECT_NE (second, nullptr);
    EXPECT_TRUE (processor.metersActive.load());
    processor.editorBeingDeleted (second.get());
}

TEST (Processor, CreatePluginFilterMakesOurProcessor)
{
    // The processor is owned and destroyed through the base-class pointer.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    EXPECT_NE (dynamic_cast<QuorvelVerbProcessor*> (processor.get()), nullptr);
}
} // namespace
