#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

// What the host tests share: a hosted plug-in's parameter by its name, audio played through the
// plug-in, and how far two renders differ.

// The parameter the host shows under this name, or nullptr.
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

// Audio through a hosted plug-in as a host plays it: prepared for the rate in its layout (a mono
// input reads the first channel), fed in place block by block, released after.
inline void playThrough (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, double rate, int blockSize)
{
    plugin.setPlayConfigDetails (plugin.getTotalNumInputChannels(), 2, rate, blockSize);
    plugin.prepareToPlay (rate, blockSize);
    juce::MidiBuffer midi;
    for (int offset = 0; offset < audio.getNumSamples(); offset += blockSize)
    {
        juce::AudioBuffer<float> block (
            audio.getArrayOfWritePointers(), 2, offset, std::min (blockSize, audio.getNumSamples() - offset));
        plugin.processBlock (block, midi);
    }
    plugin.releaseResources();
}

// The largest sample difference between two renders of the same length.
inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}
