#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

// A small VST3 host, as a DAW is one: it loads the built bundle through JUCE's VST3 hosting,
// prepares it at 48 kHz with 512-sample blocks, opens its editor in a top-level window of its own
// at the screen's top-left corner, and runs blocks on an audio thread of its own when asked. Until
// then it is a host with a stopped transport: it never calls processBlock.
class PluginWindowHost
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    static constexpr auto windowTitle = "TESSAL test host";

    explicit PluginWindowHost (const juce::File& vst3Bundle);
    ~PluginWindowHost();

    juce::AudioPluginInstance& plugin() { return *instance; }
    // The plug-in's parameters in the host's order (ours, then the wrapper's bypass).
    juce::AudioProcessorParameter& parameter (int index);

    void openEditor();
    void closeEditor();
    bool isEditorOpen() const noexcept { return window != nullptr; }
    // The host's content scale for the plug-in's editor (a HiDPI host sets 1.5 or 2).
    void setEditorScale (float scale);

    // Runs the signal in a loop through the plug-in in real time, block by block.
    void startAudio (juce::AudioBuffer<float> loop);
    void stopAudio();
    // The largest output sample of the last block, and how many samples have run since the start.
    float lastOutputPeak() const noexcept { return outputPeak.load(); }
    long long samplesPlayed() const noexcept { return played.load(); }

private:
    class HostWindow;

    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostWindow> window;
    std::thread audio;
    std::atomic<bool> audioRunning{ false };
    std::atomic<float> outputPeak{ 0.0f };
    std::atomic<long long> played{ 0 };
};
