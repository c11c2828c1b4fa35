#include "ProcessorTiming.h"
#include "plugin/PluginProcessor.h"

namespace
{
// The whole processBlock, as a host calls it, on one second of stereo noise.
void processBlockSecond (benchmark::State& state, float type, bool smart, bool sung = false)
{
    const int blockSize = (int) state.range (0);
    StereoNoise in;
    if (sung)
        in.left = in.right = vocalLike(); // a tonal dry: SMART's cut is at work
    TessalAudioProcessor processor;
    auto set = [&] (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    set ("type", type);
    set ("smart", smart ? 1.0f : 0.0f);
    processor.prepareToPlay (benchmarkRate, blockSize);
    timeSecondInBlocks (state, processor, in, blockSize);
}
} // namespace

BENCHMARK_CAPTURE (processBlockSecond, PlateSmart, 1.0f, true)
    ->Name ("ProcessBlock/Plate+SMART")
    ->Arg (32)
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processBlockSecond, RoomSmart, 0.0f, true)
    ->Name ("ProcessBlock/Room+SMART")
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processBlockSecond, SpringSmart, 2.0f, true)
    ->Name ("ProcessBlock/Spring+SMART")
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processBlockSecond, PlateSmartSung, 1.0f, true, true)
    ->Name ("ProcessBlock/Plate+SMART cutting")
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processBlockSecond, SpringSmartSung, 2.0f, true, true)
    ->Name ("ProcessBlock/Spring+SMART cutting")
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processBlockSecond, PlateOnly, 1.0f, false)
    ->Name ("ProcessBlock/Plate")
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
