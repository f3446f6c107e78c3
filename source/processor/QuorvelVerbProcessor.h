#pragma once

#include "dsp/ParamSmoother.h"
#include "dsp/Ramp.h"
#include "gui/ArtUsers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

namespace quorvel
{
class PlateEngine;
struct SteadyBlockPlan;

class QuorvelVerbProcessor : public juce::AudioProcessor
{
public:
    QuorvelVerbProcessor();
    ~QuorvelVerbProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Loads a state block as setStateInformation does. Returns true when a reader took it;
    // false, with nothing changed, for a block that no reader takes or one over
    // kMaxStateBlockBytes.
    bool restoreState (const void* data, int sizeInBytes);

    juce::AudioProcessorValueTreeState apvts;

    // Levels published for the editor. The four meter levels form one block, read by index:
    // input left, input right, output left, output right.
    std::array<std::atomic<float>, 4> meterLevels {};
    std::atomic<float>& inputPeakL = meterLevels[0];
    std::atomic<float>& inputPeakR = meterLevels[1];
    std::atomic<float>& outputPeakL = meterLevels[2];
    std::atomic<float>& outputPeakR = meterLevels[3];
    std::atomic<float> duckReductionDb { 0.0f };
    std::atomic<float> wetPeak { 0.0f };
    std::atomic<bool> metersActive { false };

    std::atomic<int> theme { 0 }; // 0 = "tessalind", 1 = "dusk"
    std::atomic<float> uiScale { 1.0f };
    std::atomic<int> currentPreset { 0 };

private:
    gui::InstanceArtUser artUser;
    std::array<ParamSmoother, 12> smoothers;
    juce::AudioParameterBool* bypassParam = nullptr;
    juce::AudioParameterBool* modOnParam = nullptr;
    LinearRamp modOnFade { 0.0f };
    std::unique_ptr<PlateEngine> engine;
    float sampleRate = 44100.0f;
    std::array<float, 5> meterHolds {}; // input L, input R, output L, output R, wet
    bool metersWereActive = false;
    int holdDecayLength = -1; // block length that holdDecay was computed for; -1 = none
    float holdDecay = 1.0f;   // peak-hold decay over a block of that length
    float bypassFade = 0.0f; // 0 = effect fully in, 1 = fully bypassed
    float bypassCoefficient = 0.0f; // per-sample glide of bypassFade, set for the sample rate
    std::unique_ptr<SteadyBlockPlan> steadyPlan; // what blocks at rest derive from their values, kept between blocks

    friend struct ProcessorProbe; // lets the unit tests look at the ramps and the engine

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvelVerbProcessor)
};
} // namespace quorvel
