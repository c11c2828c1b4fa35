/*
 * Times each reverb algorithm's bare process call, and JUCE's own reverb as the reference, on the
 * same one second of stereo noise per iteration, cut into blocks of at most benchmarkBlock
 * samples. reportRealtime turns iterations per second into the x_realtime counter, and the report
 * divides every row's counter by the reference row's.
 */
#include <juce_dsp/juce_dsp.h>

#include "BenchmarkSignals.h"
#include "engine/plate/PlateReverb.h"
#include "engine/room/RoomReverb.h"
#include "engine/spring/SpringReverb.h"

namespace
{
template <typename Reverb>
void algorithmSecond (benchmark::State& state)
{
    const StereoNoise in;
    std::vector<float> outL ((size_t) benchmarkBlock), outR ((size_t) benchmarkBlock);
    Reverb algorithm;
    algorithm.prepare (benchmarkRate);
    for (auto _ : state)
    {
        // The input is read straight from the noise at each offset, and the outputs are
        // overwritten every block. At 48000 samples and blocks of 256, that is 187 full blocks and
        // a last one of 128 samples.
        forEachBlock (in,
                      [&] (int offset, int n)
                      { algorithm.process (in.left.data() + offset, in.right.data() + offset, outL.data(), outR.data(), n); });
        // This keeps the output writes from being optimised away.
        benchmark::DoNotOptimize (outL.data());
    }
    reportRealtime (state);
}

// The reference row: JUCE's own reverb on the same buffer.
void referenceReverb (benchmark::State& state)
{
    const StereoNoise in;
    std::vector<float> left ((size_t) benchmarkBlock), right ((size_t) benchmarkBlock);
    juce::dsp::Reverb reverb;
    // Preparing with benchmarkBlock and two channels covers every call, since forEachBlock never
    // hands out more samples than that.
    reverb.prepare ({ benchmarkRate, (juce::uint32) benchmarkBlock, 2 });
    for (auto _ : state)
    {
        forEachBlock (in,
                      [&] (int offset, int n)
                      {
                          // JUCE's reverb works in place, so each block is first copied into
                          // scratch buffers, which keeps the noise unchanged as the input. The
                          // copy is part of what this row times.
                          std::copy_n (in.left.data() + offset, n, left.data());
                          std::copy_n (in.right.data() + offset, n, right.data());
                          float* channels[] = { left.data(), right.data() };
                          juce::dsp::AudioBlock<float> block (channels, 2, (size_t) n);
                          reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
                      });
        benchmark::DoNotOptimize (left.data());
    }
    reportRealtime (state);
}
} // namespace

BENCHMARK (referenceReverb)->Name ("Reference/juce::dsp::Reverb")->Unit (benchmark::kMillisecond);
BENCHMARK (algorithmSecond<RoomReverb>)->Name ("Algorithm/Room")->Unit (benchmark::kMillisecond);
BENCHMARK (algorithmSecond<PlateReverb>)->Name ("Algorithm/Plate")->Unit (benchmark::kMillisecond);
BENCHMARK (algorithmSecond<SpringReverb>)->Name ("Algorithm/Spring")->Unit (benchmark::kMillisecond);
