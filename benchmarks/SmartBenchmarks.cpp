#include <cmath>

#include "BenchmarkSignals.h"
#include "engine/SmartHarmonicFilter.h"

namespace
{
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
