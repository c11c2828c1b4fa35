#pragma once

#include "BenchmarkSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Times a prepared processor as a host runs it: one second of the signal per iteration, in
// blocks of blockSize, copied into the host's buffer before each call.
inline void timeSecondInBlocks (benchmark::State& state, juce::AudioProcessor& processor, const StereoNoise& in, int blockSize)
{
    const int channels = std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
    juce::AudioBuffer<float> buffer (channels, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (int offset = 0; offset + blockSize <= in.size(); offset += blockSize)
        {
            buffer.copyFrom (0, 0, in.left.data() + offset, blockSize);
            buffer.copyFrom (1, 0, in.right.data() + offset, blockSize);
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealtime (state);
}
