/*
 * Sets up the reverb processor: stereo buses, the parameter tree from createParameterLayout, and
 * twelve smoothers, each bound to one parameter's live value through the kSmootherBindings table.
 * The two switch parameters get no smoother and are kept as typed pointers instead. The remaining
 * methods here report fixed facts to the host.
 */
#include "processor/QuorvelVerbProcessor.h"

#include "dsp/PlateEngine.h"
#include "dsp/SteadyBlockPlan.h"
#include "gui/QuorvelVerbEditor.h"
#include "processor/ParameterIds.h"
#include "processor/Parameters.h"

namespace quorvel
{
namespace
{
// Ties a parameter id to its smoother: `linear` chooses the smoother's ramp kind and rampSeconds
// sets its length.
struct SmootherBinding
{
    const char* id;
    bool linear;
    float rampSeconds;
};

// One row per smoother, in the order of QuorvelVerbProcessor::smoothers.
constexpr std::array<SmootherBinding, 12> kSmootherBindings { {
    { ids::mix, true, 0.030000001f },
    { ids::predelay, true, 0.080000006f },
    { ids::decay, false, 0.080000006f },
    { ids::size, false, 0.25f },
    { ids::damping, false, 0.05f },
    { ids::modDepth, true, 0.030000001f },
    { ids::modRate, false, 0.05f },
    { ids::lowCut, false, 0.05f },
    { ids::highCut, false, 0.05f },
    { ids::width, true, 0.030000001f },
    { ids::duck, true, 0.030000001f },
    { ids::modShape, true, 0.030000001f },
} };
} // namespace

QuorvelVerbProcessor::QuorvelVerbProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "QuorvelVerb", createParameterLayout()),
      steadyPlan (std::make_unique<SteadyBlockPlan>())
{
    // Row i of kSmootherBindings goes to smoothers[i]; both hold twelve entries, so changing one
    // table means changing the other in step.
    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        const auto& binding = kSmootherBindings[i];
        smoothers[i].bind (apvts.getRawParameterValue (binding.id), binding.linear, binding.rampSeconds);
    }

    // dynamic_cast yields null if a parameter is not a switch; the check below fires in debug
    // builds only.
    bypassParam = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ids::bypass));
    modOnParam = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ids::modOn));
    jassert (bypassParam != nullptr && modOnParam != nullptr);
}

// Members go in reverse order: the engine first, then the parameter tree, then the base.
QuorvelVerbProcessor::~QuorvelVerbProcessor() = default;

const juce::String QuorvelVerbProcessor::getName() const
{
    return "Quorvel Verb";
}

void QuorvelVerbProcessor::releaseResources() {}

double QuorvelVerbProcessor::getTailLengthSeconds() const
{
    // Thirty seconds, the longest decay the Decay parameter allows.
    return 30.0;
}

bool QuorvelVerbProcessor::acceptsMidi() const
{
    return false;
}

bool QuorvelVerbProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorParameter* QuorvelVerbProcessor::getBypassParameter() const
{
    return bypassParam;
}

juce::AudioProcessorEditor* QuorvelVerbProcessor::createEditor()
{
    return new QuorvelVerbEditor (*this);
}

bool QuorvelVerbProcessor::hasEditor() const
{
    return true;
}

void QuorvelVerbProcessor::changeProgramName (int, const juce::String&) {}

bool QuorvelVerbProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainInput = layouts.getMainInputChannelSet();
    const auto mainOutput = layouts.getMainOutputChannelSet();

    // Output must be stereo, while input may be stereo or mono; so mono in with stereo out is
    // accepted, and stereo in with mono out is not.
    if (mainOutput != juce::AudioChannelSet::stereo())
        return false;

    return mainInput == juce::AudioChannelSet::stereo() || mainInput == juce::AudioChannelSet::mono();
}
} // namespace quorvel

// The entry point the framework calls to make an instance; the caller owns it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quorvel::QuorvelVerbProcessor();
}
