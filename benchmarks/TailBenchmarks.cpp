#include <cmath>
#include <optional>

#include "BenchmarkSignals.h"
#include "engine/ReverbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Denormals: a long tail ringing out into silence passes through numbers too small for normal
// floats, which cost many times more on x86 unless flushed to zero. processBlock flushes them;
// these rows show it holds by comparing a tail into silence with the same tail kept going by
// signal, and what the flush saves by running the same tail without it.
namespace
{
enum class Tail
{
    intoSilence,
    withSignal,
    intoSilenceUnflushed
};

constexpr float decaySeconds = 5.0f;
// Long enough for the tail to fall from full level through the denormal range to nothing.
constexpr double tailSeconds = 100.0;

void decayingTail (benchmark::State& state, Algorithm type, Tail tail)
{
    const StereoNoise noise;
    ReverbEngine engine;
    ReverbEngine::Settings settings;
    settings.type = type;
    settings.decay = decaySeconds;
    settings.mix = 1.0f;
    std::vector<float> left ((size_t) benchmarkBlock), right ((size_t) benchmarkBlock);
    const int blocks = (int) (tailSeconds * benchmarkRate) / benchmarkBlock;
    long subnormalSamples = 0;

    auto runBlock = [&] (int block, bool silent)
    {
        const auto offset = (size_t) ((block * benchmarkBlock) % (noise.size() - benchmarkBlock));
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = silent ? 0.0f : noise.left[offset + i];
            right[i] = silent ? 0.0f : noise.right[offset + i];
        }
        engine.processChunk (left.data(), right.data(), benchmarkBlock, settings);
        for (size_t i = 0; i < left.size(); ++i)
            subnormalSamples += (std::fpclassify (left[i]) == FP_SUBNORMAL) + (std::fpclassify (right[i]) == FP_SUBNORMAL);
    };

    for (auto _ : state)
    {
        std::optional<juce::ScopedNoDenormals> flush;
        if (tail != Tail::intoSilenceUnflushed)
            flush.emplace();

        state.PauseTiming();
        engine.prepare (benchmarkRate);
        for (int block = 0; block < (int) benchmarkRate / benchmarkBlock; ++block)
            runBlock (block, false);
        state.ResumeTiming();

        for (int block = 0; block < blocks; ++block)
            runBlock (block, tail != Tail::withSignal);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations() * tailSeconds, benchmark::Counter::kIsRate);
    state.counters["subnormal_out"] = benchmark::Counter ((double) subnormalSamples / (double) state.iterations());
}
} // namespace

BENCHMARK_CAPTURE (decayingTail, RoomSilence, Algorithm::room, Tail::intoSilence)
    ->Name ("Tail/Room into silence")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decayingTail, RoomSignal, Algorithm::room, Tail::withSignal)
    ->Name ("Tail/Room with signal")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decayingTail, RoomUnflushed, Algorithm::room, Tail::intoSilenceUnflushed)
    ->Name ("Tail/Room into silence, unflushed")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decayingTail, PlateSilence, Algorithm::plate, Tail::intoSilence)
    ->Name ("Tail/Plate into silence")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decayingTail, PlateSignal, Algorithm::plate, Tail::withSignal)
    ->Name ("Tail/Plate with signal")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decayingTail, PlateUnflushed, Algorithm::plate, Tail::intoSilenceUnflushed)
    ->Name ("Tail/Plate into silence, unflushed")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decayingTail, SpringSilence, Algorithm::spring, Tail::intoSilence)
    ->Name ("Tail/Spring into silence")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decayingTail, SpringSignal, Algorithm::spring, Tail::withSignal)
    ->Name ("Tail/Spring with signal")
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decayingTail, SpringUnflushed, Algorithm::spring, Tail::intoSilenceUnflushed)
    ->Name ("Tail/Spring into silence, unflushed")
    ->Unit (benchmark::kMillisecond);
