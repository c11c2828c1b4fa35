#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

constexpr double benchmarkRate = 48000.0;
constexpr int benchmarkBlock = 256;

// One second of stereo noise at the benchmark rate.
struct StereoNoise
{
    std::vector<float> left, right;

    StereoNoise() : left ((size_t) benchmarkRate), right ((size_t) benchmarkRate)
    {
        std::mt19937 rng (42);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = dist (rng);
            right[i] = dist (rng);
        }
    }

    int size() const { return (int) left.size(); }
};

// A sung-like dry line: a 220 Hz tone with ten falling harmonics and a 5 Hz vibrato.
inline std::vector<float> vocalLike()
{
    std::vector<float> dry ((size_t) benchmarkRate);
    double phase = 0.0;
    for (size_t i = 0; i < dry.size(); ++i)
    {
        const double t = (double) i / benchmarkRate;
        phase += 2.0 * M_PI * 220.0 * (1.0 + 0.01 * std::sin (2.0 * M_PI * 5.0 * t)) / benchmarkRate;
        double sum = 0.0;
        for (int h = 1; h <= 10; ++h)
            sum += std::sin (h * phase) / (h * h);
        dry[i] = (float) (0.3 * sum);
    }
    return dry;
}

// Calls fn (offset, length) for the signal's consecutive blocks of at most benchmarkBlock samples.
template <typename Fn>
void forEachBlock (const StereoNoise& signal, Fn&& fn)
{
    for (int offset = 0; offset < signal.size(); offset += benchmarkBlock)
        fn (offset, std::min (benchmarkBlock, signal.size() - offset));
}

// Each iteration processes one second of audio, so iterations per second is the real-time factor.
inline void reportRealtime (benchmark::State& state)
{
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
