#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "engine/ReverbEngine.h"
#include "plugin/ParameterIDs.h"

class TessalAudioProcessor : public juce::AudioProcessor
{
public:
    TessalAudioProcessor();
    ~TessalAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState parameters;
    // Last bank and preset chosen in the editor's preset bar; message thread only, not saved.
    int currentBankIndex = 0;
    juce::String currentPresetName;
    ReverbEngine engine;

    // Raw (real-valued) parameter values: the audio thread's only way to the parameters.
    std::atomic<float>* typeParam = nullptr;
    std::atomic<float>* preDelayParam = nullptr;
    std::atomic<float>* sizeParam = nullptr;
    std::atomic<float>* decayParam = nullptr;
    std::atomic<float>* dampingParam = nullptr;
    std::atomic<float>* characterParam = nullptr;
    std::atomic<float>* modulationParam = nullptr;
    std::atomic<float>* widthParam = nullptr;
    std::atomic<float>* lowCutParam = nullptr;
    std::atomic<float>* highCutParam = nullptr;
    std::atomic<float>* smartParam = nullptr;
    std::atomic<float>* strengthParam = nullptr;
    std::atomic<float>* duckParam = nullptr;
    std::atomic<float>* mixParam = nullptr;
    std::atomic<float>* outputGainParam = nullptr;

    // Published by the audio thread after every block for the editor's meters and lamps.
    std::atomic<float> outputPeakL { 0.0f };
    std::atomic<float> outputPeakR { 0.0f };
    std::atomic<float> wetPeak { 0.0f };
    std::atomic<int> activeAlgorithms { 0 };

private:
    ReverbEngine::Settings readSettings() const noexcept;
    void publishMeters() noexcept;

    // Audio-thread state behind the published meter values.
    float meterHoldL = 0.0f;
    float meterHoldR = 0.0f;
    float meterHoldWet = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessalAudioProcessor)
};
