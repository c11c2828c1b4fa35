#include <cmath>

#include "BenchmarkSignals.h"
#include "engine/SmartHarmonicFilter.h"

namespace
{
// A sung-like dry line: a 220 Hz tone with ten falling harmonics and a 5 Hz vibrato.
std::vector<float> vocalLike()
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

void smartStage (benchmark::State& state)
{
    const StereoNoise tail;
    const auto dry = vocalLike();
    SmartHarmonicFilter smart;
    smart.prepare (benchmarkRate);
    smart.setSwitch (true, 0.6f);
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < tail.size(); ++i)
        {
            float l, r;
            smart.processSample (tail.left[(size_t) i], tail.right[(size_t) i], dry[(size_t) i], dry[(size_t) i], l, r);
            sink += l;
        }
        benchmark::DoNotOptimize (sink);
    }
    reportRealtime (state);
}
} // namespace

BENCHMARK (smartStage)->Name ("Smart/stage")->Unit (benchmark::kMillisecond);
