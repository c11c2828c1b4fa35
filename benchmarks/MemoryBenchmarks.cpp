#include <benchmark/benchmark.h>

#include <malloc.h>

#include "engine/ReverbEngine.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Heap bytes in use, mapped blocks included.
double heapBytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd);
}

// Memory per instance: the heap an instance holds once prepared at the rate (the rate is the
// row's argument). Each iteration makes, prepares and drops one instance, so the rows also time
// prepare.
template <typename Instance>
void memoryPerInstance (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    double bytes = 0.0;
    for (auto _ : state)
    {
        const double before = heapBytes();
        auto instance = std::make_unique<Instance>();
        if constexpr (std::is_same_v<Instance, ReverbEngine>)
            instance->prepare (rate);
        else
            instance->prepareToPlay (rate, 512);
        bytes = heapBytes() - before;
        benchmark::DoNotOptimize (instance.get());
    }
    state.counters["MiB"] = bytes / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK_TEMPLATE (memoryPerInstance, ReverbEngine)
    ->Name ("Memory/engine")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (memoryPerInstance, TessalAudioProcessor)
    ->Name ("Memory/processor")
    ->Arg (44100)
    ->Arg (96000)
    ->Arg (192000)
    ->Unit (benchmark::kMillisecond);
