#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

#include "engine/ReverbEngine.h"
#include "presets/PresetManager.h"
#include "session/CompareSlots.h"
#include "session/EditHistory.h"
#include "session/ParameterTable.h"

class TessalAudioProcessor : public juce::AudioProcessor
{
public:
    TessalAudioProcessor();
    ~TessalAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    // A host's reset clears the tail, as the editor's Clear button does.
    void reset() override { requestTailClear(); }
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

    // The editor's zoom in percent, saved with the session as the state's "uiScale"; below 1
    // when none is stored. Safe to call while a host saves the state on another thread.
    int getSavedZoomPercent() const;
    void setSavedZoomPercent (int percent);

    juce::AudioProcessorValueTreeState parameters;
    PresetManager presets{ parameters };
    // The editor's undo history and A/B slots: kept while editors come and go.
    EditHistory history{ parameters };
    CompareSlots compare{ parameters };
    ReverbEngine engine;

    // The raw (real-valued) value of the parameter id, by a plain atomic load: how the audio thread
    // reads the parameters.
    float getRawValue (std::string_view id) const noexcept { return rawValues[ParameterIDs::indexOf (id)]->load(); }

    // The published meter holds fall by these factors per block: output channels, wet.
    static constexpr float outputMeterFall = 0.92f, wetMeterFall = 0.9f;

    // Published by the audio thread after every block for the editor's meters and lamps.
    std::atomic<float> outputPeakL{ 0.0f };
    std::atomic<float> outputPeakR{ 0.0f };
    std::atomic<float> wetPeak{ 0.0f };
    std::atomic<int> activeAlgorithms{ 0 };
    // With them, the blocks run so far and the last one's length: the editor sees from these
    // whether the host is processing, and how fast the holds fall.
    std::atomic<juce::uint32> blockCount{ 0 };
    std::atomic<int> lastBlockSize{ 0 };
    // How many editors are open: SMART's displays are fed only while one is.
    std::atomic<int> openEditors{ 0 };
    // Set by an editor whose meters fell to rest while no blocks came: the next block starts the
    // holds afresh instead of from the levels they had when the host stopped.
    std::atomic<bool> meterRestRequested{ false };

    // Clear tail, asked for from any thread: the next block fades the reverb out and clears it.
    void requestTailClear() noexcept { tailClearRequested.store (true, std::memory_order_relaxed); }

private:
    ReverbEngine::Settings readSettings() const noexcept;
    void publishMeters (int numSamples) noexcept;

    // Held while the state tree is copied, replaced or given a zoom: the host may save or restore
    // on a thread of its own while the editor stores its zoom on the message thread.
    juce::CriticalSection stateLock;

    std::atomic<bool> tailClearRequested{ false };

    // The parameters' raw values, in the order of ParameterIDs::all.
    std::array<std::atomic<float>*, ParameterIDs::all.size()> rawValues{};

    // Audio-thread state behind the published meter values.
    float meterHoldL = 0.0f;
    float meterHoldR = 0.0f;
    float meterHoldWet = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessalAudioProcessor)
};
