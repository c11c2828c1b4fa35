/*
 * Times the SMART harmonic filter stage on its own. The noise is the tail and the vocal-like line
 * is the dry of both channels.
 */
#include <cmath>
#include <vector>

#include "BenchmarkSignals.h"
#include "engine/smart/SmartHarmonicFilter.h"

namespace
{
void smartStage (benchmark::State& state)
{
    const StereoNoise tail;
    const auto dry = vocalLike();
    SmartHarmonicFilter smart;
    smart.prepare (benchmarkRate);
    smart.setSwitch (true, 0.6f);
    std::vector<float> outL ((size_t) tail.size()), outR ((size_t) tail.size());
    for (auto _ : state)
    {
        // The whole second goes through in one call of 48000 samples, unlike the blocked rows.
        smart.processBlock (tail.left.data(), tail.right.data(), dry.data(), dry.data(), outL.data(), outR.data(), tail.size());
        benchmark::DoNotOptimize (outL.data());
    }
    reportRealtime (state);
}
} // namespace

BENCHMARK (smartStage)->Name ("Smart/stage")->Unit (benchmark::kMillisecond);
