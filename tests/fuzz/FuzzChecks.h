#pragma once

#include "plugin/PluginProcessor.h"

#include <cstddef>
#include <cstdint>

// What no input may break, shared by the fuzzers and by the regression tests that replay the
// inputs they found. Each check returns an empty string when everything held, otherwise what
// went wrong.
class FuzzChecks
{
public:
    // Prepares a processor for one block of audio per check. The user preset folder is wherever
    // HOME points: callers set it to a scratch folder first.
    FuzzChecks();

    // Hands the bytes to setStateInformation as a host would.
    juce::String checkStateBlock (const uint8_t* data, size_t size);

    // Writes the bytes as a preset file outside the user folder, then imports it.
    juce::String checkPresetFile (const uint8_t* data, size_t size);

private:
    juce::String checkParametersAndAudio();
    std::vector<float> parameterValues() const;
    juce::String describeDifference (const std::vector<float>& expected, const std::vector<float>& actual) const;
    juce::StringArray userFolderContents() const;

    TessalAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::TemporaryFile presetFile{ ".tspreset" };
};
