#pragma once

#include "BenchmarkSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Times a prepared processor as a host runs it: one second of the signal per iteration, in
// blocks of blockSize, copied into the host's buffer before each call. Besides the real-time
// factor it reports how long single blocks take, as percentiles of the block's own duration
// (p50, p99, p99.9 and the worst, in %): what decides whether a host at small blocks keeps up.
inline void timeSecondInBlocks (benchmark::State& state, juce::AudioProcessor& processor, const StereoNoise& in, int blockSize)
{
    using Clock = std::chrono::steady_clock;
    const int channels = std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
    juce::AudioBuffer<float> buffer (channels, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    std::vector<double> blockSeconds;
    blockSeconds.reserve (1 << 20);
    for (auto _ : state)
    {
        for (int offset = 0; offset + blockSize <= in.size(); offset += blockSize)
        {
            buffer.copyFrom (0, 0, in.left.data() + offset, blockSize);
            buffer.copyFrom (1, 0, in.right.data() + offset, blockSize);
            const auto start = Clock::now();
            processor.processBlock (buffer, midi);
            if (blockSeconds.size() < blockSeconds.capacity())
                blockSeconds.push_back (std::chrono::duration<double> (Clock::now() - start).count());
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealtime (state);

    if (blockSeconds.empty())
        return;
    std::sort (blockSeconds.begin(), blockSeconds.end());
    const double budget = blockSize / benchmarkRate;
    const auto percentOfBudget = [&] (double quantile)
    {
        const auto index = std::min (blockSeconds.size() - 1, (size_t) (quantile * (double) blockSeconds.size()));
        return 100.0 * blockSeconds[index] / budget;
    };
    state.counters["p50_%"] = percentOfBudget (0.5);
    state.counters["p99_%"] = percentOfBudget (0.99);
    state.counters["p99.9_%"] = percentOfBudget (0.999);
    state.counters["max_%"] = 100.0 * blockSeconds.back() / budget;
}
