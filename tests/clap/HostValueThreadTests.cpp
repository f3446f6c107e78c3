// Host parameter values arriving on the host's audio thread (in process, or in a flush while
// active): the processor has them in the same block, the framework's listeners hear them only
// on the message thread (the test thread), and the host never gets them back.
#include "InProcessPlugin.h"

#include "GuiSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

using namespace quorvel;

namespace
{
// Compares floats by their bit patterns, so the EXPECT_EQ checks below demand exact equality and
// tell 0.0 from -0.0.
uint32_t bitsOf (float value)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// Every parameter and processor notification: on the message thread in order, elsewhere only
// counted.
class NotificationLog : private juce::AudioProcessorParameter::Listener, private juce::AudioProcessorListener
{
public:
    // One recorded notification: the parameter index and the value exactly as the listener
    // callback received it.
    struct Call
    {
        int index;
        float value;
    };

    // Listens to every parameter and to the processor itself; the destructor unregisters in the
    // reverse order, so the log must be destroyed while the processor still exists, which holds
    // because each test keeps it as a local inside the test body.
    explicit NotificationLog (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
        processor.addListener (this);
    }

    ~NotificationLog() override
    {
        processor.removeListener (this);
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    // Only the counter is atomic, because a call from the audio thread touches nothing else; the
    // two vectors are written solely on the message thread.
    std::atomic<int> offMessageThread { 0 };
    std::vector<Call> parameterCalls, processorCalls;

private:
    void parameterValueChanged (int index, float value) override { note (parameterCalls, index, value); }
    void parameterGestureChanged (int, bool) override {}
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { note (processorCalls, index, value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // A call from any other thread is counted and dropped, so the vectors never see concurrent
    // writes; the tests then require the counter to stay at zero.
    void note (std::vector<Call>& calls, int index, float value)
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
        {
            ++offMessageThread;
            return;
        }
        calls.push_back ({ index, value });
    }

    juce::AudioProcessor& processor;
};

// The two ways the host hands parameter events to the plug-in on its audio thread.
enum class Route
{
    process,
    flush
};

const char* nameOf (Route route) { return route == Route::process ? "process" : "flush while active"; }

class HostValuesOnTheAudioThread : public test::InProcessPluginTest
{
protected:
    // Activates at 48 kHz with 64-sample blocks, runs one empty block, fires due timers and resets
    // the host's counters, so the traffic from activation and that first block is not counted
    // against the tests.
    void SetUp() override
    {
        test::InProcessPluginTest::SetUp();
        if (HasFatalFailure())
            return;

        ASSERT_TRUE (instance->activate (48000.0, 64));
        instance->process (64);
        instance->host().fireDueTimers();
        instance->host().resetCounters();
    }

    // Looked up through the state tree; an unknown id gives null, which the tests check before
    // use.
    juce::RangedAudioParameter* parameter (const char* id) const
    {
        return processor->apvts.getParameter (id);
    }

    // Hands the events to the plug-in on the host's audio thread.
    void send (Route route, const host::InputEventList& events, host::OutputEventRecorder& out)
    {
        // The process route delivers the events inside one 64-sample block; the flush route calls
        // flushParams from the audio thread while the instance is active.
        if (route == Route::process)
            instance->process (64, &events, &out);
        else
            instance->runOnAudioThread ([&] { instance->flushParams (events, out); });
    }

};

// What the framework makes of a normalised value set on the message thread: the parameter's
// value and the raw value the processor reads.
struct Expected
{
    // Normalised value the parameter reports after the set.
    float value;
    // Denormalised value the processor reads from the state tree's atomic.
    float raw;
};

// Uses a separate processor, so the instance under test and its listeners are never touched. The
// host value is clamped to 0..1 first, so 1.5 gives the same expectation as 1.0 and -0.25 the same
// as 0.0. The reported value can still differ from the clamped input wherever the parameter snaps
// to its own steps.
Expected expectedFor (const char* id, double hostValue)
{
    QuorvelVerbProcessor reference;
    auto* parameter = reference.apvts.getParameter (id);
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, static_cast<float> (hostValue)));
    return { parameter->getValue(), reference.apvts.getRawParameterValue (id)->load() };
}

// Values away from the defaults, for all fourteen parameters; two outside 0..1.
const std::array<double, 14> kAutomationValues { 0.123456789, 0.9, 0.8123, 0.31, 0.77, 0.05, 0.6666,
                                                 0.25, 0.4, 1.5, -0.25, 1.0, 0.75, 0.0 };

// One test case: which parameter, the host value it receives, and the route that delivers it.
struct ValueCase
{
    const char* id;
    double value;
    Route route;
};

class HostValueReachesListenersOnTheMessageThread : public HostValuesOnTheAudioThread,
                                                    public ::testing::WithParamInterface<ValueCase>
{
};

// Lets GoogleTest print a case as "id = value through route" in failure messages.
void PrintTo (const ValueCase& c, std::ostream* os)
{
    *os << c.id << " = " << c.value << " through " << nameOf (c.route);
}

// Pairs each parameter id with the value at its own index in kAutomationValues, first every id
// through process, then every id through flush.
std::vector<ValueCase> valueCases()
{
    std::vector<ValueCase> cases;
    for (const auto route : { Route::process, Route::flush })
        for (size_t i = 0; i < test::kParamIds.size(); ++i)
            cases.push_back ({ test::kParamIds[i], kAutomationValues[i], route });
    return cases;
}
} // namespace

TEST_P (HostValueReachesListenersOnTheMessageThread, AfterTheHostRunsItsCallback)
{
    // Identifies which parameter, value and route this run exercises.
    const auto& c = GetParam();
    SCOPED_TRACE (nameOf (c.route));
    auto* target = parameter (c.id);
    ASSERT_NE (target, nullptr);
    // This index is what both listener callbacks must report.
    const auto index = target->getParameterIndex();
    // Computed before the log exists, so the reference processor's own notifications cannot reach
    // it.
    const auto expected = expectedFor (c.id, c.value);
    // Kept as a pointer so the same atomic can be read both before and after the main thread runs.
    auto* raw = processor->apvts.getRawParameterValue (c.id);

    // Attached only after SetUp, so nothing from activation is recorded.
    NotificationLog log (*processor);
    host::InputEventList events;
    host::OutputEventRecorder out;
    // The event sits at sample 5 of the 64-sample block.
    events.addParamValue (5, test::clapIdOf (c.id), c.value);
    send (c.route, events, out);

    // In place for the block, exactly as the framework would have it...
    EXPECT_EQ (bitsOf (target->getValue()), bitsOf (expected.value));
    // The processor's raw value already matches what a message-thread set would give.
    EXPECT_EQ (bitsOf (raw->load()), bitsOf (expected.raw));
    // ...and nobody told yet: the audio thread tells no one, the main thread has not run.
    EXPECT_EQ (log.offMessageThread.load(), 0);
    EXPECT_TRUE (log.parameterCalls.empty());
    EXPECT_TRUE (log.processorCalls.empty());
    // The plug-in has asked the host for a main-thread callback, which is how the notifications
    // get delivered later.
    EXPECT_TRUE (instance->host().callbackPending());

    // Runs the pending work on the test thread, which is the message thread, so the listeners fire
    // here.
    instance->host().fireDueTimers();

    // Exactly one notification per listener kind, even though the value passed through the audio
    // thread.
    ASSERT_EQ (log.parameterCalls.size(), 1u);
    EXPECT_EQ (log.parameterCalls[0].index, index);
    EXPECT_EQ (bitsOf (log.parameterCalls[0].value), bitsOf (expected.value));
    ASSERT_EQ (log.processorCalls.size(), 1u);
    EXPECT_EQ (log.processorCalls[0].index, index);
    EXPECT_EQ (log.offMessageThread.load(), 0);
    // Delivery on the main thread leaves the raw value the block already had.
    EXPECT_EQ (bitsOf (raw->load()), bitsOf (expected.raw));

    // The value tree heard it too.
    const auto tree = processor->apvts.copyState().getChildWithProperty ("id", juce::String (c.id));
    // The tree stores the raw value, not the normalised one.
    EXPECT_EQ (bitsOf (static_cast<float> (tree.getProperty ("value"))), bitsOf (expected.raw));

    // Never sent back.
    host::OutputEventRecorder later;
    // A further empty block and a round of timers must not produce an echo either.
    instance->process (64, nullptr, &later);
    instance->host().fireDueTimers();
    EXPECT_TRUE (out.recorded().empty());
    EXPECT_TRUE (later.recorded().empty());
    // The plug-in never asked the host for a flush on behalf of a host-originated value.
    EXPECT_EQ (instance->host().flushRequests(), 0);
    EXPECT_TRUE (instance->host().logLines().empty());
}

// Test names join the id and the route, for example "decay_process", so every case gets a distinct
// name.
INSTANTIATE_TEST_SUITE_P (AllParameters, HostValueReachesListenersOnTheMessageThread, ::testing::ValuesIn (valueCases()),
                          [] (const auto& info)
                          {
                              return std::string (info.param.id) + (info.param.route == Route::process ? "_process" : "_flush");
                          });

TEST_F (HostValuesOnTheAudioThread, StateSavedRightAfterTheBlockHasTheHostValues)
{
    // Both rounds run on the same instance, one after the other.
    for (const auto route : { Route::process, Route::flush })
    {
        SCOPED_TRACE (nameOf (route));
        host::InputEventList events;
        host::OutputEventRecorder out;
        // The second round mirrors the values, so every parameter changes again.
        const auto valueAt = [route] (size_t i) { return route == Route::process ? kAutomationValues[i] : 1.0 - kAutomationValues[i]; };
        // Each parameter gets sample time i, so the times 0..13 rise and stay inside the block.
        for (size_t i = 0; i < test::kParamIds.size(); ++i)
            events.addParamValue (static_cast<uint32_t> (i), test::clapIdOf (test::kParamIds[i]), valueAt (i));
        send (route, events, out);

        // Saved at once, before the host's main thread ran the callback or a timer.
        std::vector<uint8_t> saved;
        // No timer or callback has run yet, so the state must already include the values from the
        // audio thread.
        ASSERT_TRUE (instance->saveState (saved));

        // The state block is JUCE's binary wrapping of XML, so it is unpacked and read as a value
        // tree.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.data(), static_cast<int> (saved.size()));
        ASSERT_NE (xml, nullptr);
        const auto tree = juce::ValueTree::fromXml (*xml);

        std::string error;
        // A second instance from the same library checks that the saved state restores the same
        // values when loaded elsewhere.
        auto twin = host::PluginInstance::create (*library, "", error);
        ASSERT_NE (twin, nullptr) << error;
        twin->host().setEchoLog (false);
        ASSERT_TRUE (twin->loadState (saved));

        for (size_t i = 0; i < test::kParamIds.size(); ++i)
        {
            const auto* id = test::kParamIds[i];
            SCOPED_TRACE (id);
            const auto expected = expectedFor (id, valueAt (i));
            const auto child = tree.getChildWithProperty ("id", juce::String (id));
            ASSERT_TRUE (child.isValid());
            EXPECT_EQ (bitsOf (static_cast<float> (child.getProperty ("value"))), bitsOf (expected.raw));
            // The comparison goes through the CLAP value as a double, hence a tolerance of 1e-6
            // instead of a bit comparison; -1 stands for a missing value and fails the check.
            EXPECT_NEAR (twin->paramValue (test::clapIdOf (id)).value_or (-1.0), expected.value, 1e-6);
        }
        EXPECT_TRUE (out.recorded().empty());
    }
    EXPECT_EQ (instance->host().flushRequests(), 0);
}

// Automation of every parameter, block after block, with the editor open (under a display) and
// a parameter attachment per parameter: no framework notification ever runs off the message
// thread, the attachments end on the host's last values, and nothing goes back to the host.
TEST_F (HostValuesOnTheAudioThread, AutomationOfEveryParameterNotifiesOnlyOnTheMessageThread)
{
    // The editor opens only when DISPLAY is set and not empty; otherwise the run goes on without
    // it.
    std::unique_ptr<host::GuiSession> editor;
    if (const char* display = std::getenv ("DISPLAY"); display != nullptr && *display != 0)
    {
        editor = std::make_unique<host::GuiSession> (*instance);
        std::string error;
        ASSERT_TRUE (editor->open (1.0, error)) << error;
    }
    else
    {
        std::cout << "DISPLAY is not set: automation runs without the editor\n";
    }

    NotificationLog log (*processor);

    // Counts attachment callbacks that run on any thread other than the message thread.
    std::atomic<int> attachmentCallsOffMessageThread { 0 };
    // Starts at zero and is overwritten by every attachment callback, so the final check holds
    // only if each parameter's latest value reached its attachment.
    std::array<float, 14> attachedValues {};
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;
    for (size_t i = 0; i < test::kParamIds.size(); ++i)
        attachments.push_back (std::make_unique<juce::ParameterAttachment> (*parameter (test::kParamIds[i]), [&, i] (float value)
        {
            // The value is stored even when this is the wrong thread; the counter is what exposes
            // the fault.
            if (! juce::MessageManager::existsAndIsCurrentThread())
                ++attachmentCallsOffMessageThread;
            attachedValues[i] = value;
        }));

    host::InputEventList events;
    host::OutputEventRecorder out;
    // Totals every event the plug-in sent back to the host across all blocks.
    size_t echoed = 0;
    // The run lasts 300 blocks.
    constexpr int blocks = 300;

    for (int block = 0; block < blocks; ++block)
    {
        events.clear();
        out.clear();
        for (size_t i = 0; i < test::kParamIds.size(); ++i)
        {
            // A sine in 0..1 whose phase moves 0.05 per block and is offset by the parameter
            // index; at block 0, parameter 0 gets 0.5.
            const auto value = 0.5 + 0.5 * std::sin (0.05 * block + static_cast<double> (i));
            // The modulo keeps each event time inside the 64-sample block.
            events.addParamValue (static_cast<uint32_t> ((block + i) % 64), test::clapIdOf (test::kParamIds[i]), value);
        }
        // Every fifth block (4, 9, 14, ...) goes through flush instead of process.
        send (block % 5 == 4 ? Route::flush : Route::process, events, out);
        // Anything the plug-in sends back counts as an echo.
        echoed += out.recorded().size();

        // Every tenth block (9, 19, ...) runs the message loop for 5 ms, so notifications are
        // delivered while automation is still arriving.
        if (block % 10 == 9)
        {
            if (editor != nullptr)
                editor->run (std::chrono::milliseconds (5));
            else
                instance->runMainLoop (std::chrono::milliseconds (5));
        }
    }
    // Delivers whatever is still pending after the last block.
    instance->host().fireDueTimers();

    EXPECT_EQ (log.offMessageThread.load(), 0);
    EXPECT_EQ (attachmentCallsOffMessageThread.load(), 0);
    // Every parameter changed, so there is at least one call per parameter.
    EXPECT_GE (log.parameterCalls.size(), test::kParamIds.size());
    for (size_t i = 0; i < test::kParamIds.size(); ++i)
    {
        SCOPED_TRACE (test::kParamIds[i]);
        auto* p = parameter (test::kParamIds[i]);
        // Attachments receive denormalised values, so the comparison converts the parameter's
        // final normalised value.
        EXPECT_EQ (bitsOf (attachedValues[i]), bitsOf (p->convertFrom0to1 (p->getValue())));
    }

    EXPECT_EQ (echoed, 0u);
    EXPECT_EQ (instance->host().flushRequests(), 0);
    EXPECT_TRUE (instance->host().logLines().empty());

    // The attachments are cleared before the editor closes and before TearDown destroys the
    // instance they listen to.
    attachments.clear();
    if (editor != nullptr)
        editor->close();
}
