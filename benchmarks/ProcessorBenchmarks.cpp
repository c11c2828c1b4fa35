/*
 * Times the whole processor's processBlock at each row's block size, with parameters set before
 * prepareToPlay, on one second of noise or of the vocal-like line. timeSecondInBlocks does the
 * timing and reports the per-block percentiles. The idle rows first play a second of noise, then
 * feed silence until the engine reports idle, and only then time silence. Idle rows are named to
 * pair with ProcessBlock rows for the report's cost-to-active column.
 */
#include "ProcessorTiming.h"
#include "plugin/PluginProcessor.h"

namespace
{
// The whole processBlock, as a host calls it, on one second of stereo noise.
void processBlockSecond (benchmark::State& state, float type, bool smart, bool sung = false)
{
    // The block size is the row's Arg value.
    const int blockSize = (int) state.range (0);
    StereoNoise in;
    if (sung)
        in.left = in.right = vocalLike(); // a tonal dry: SMART's cut is at work
    TessalAudioProcessor processor;
    auto set = [&] (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        // Parameters take normalised values, so the plain value, for example type 2.0, is mapped
        // through the parameter's own range.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    set ("type", type);
    set ("smart", smart ? 1.0f : 0.0f);
    processor.prepareToPlay (benchmarkRate, blockSize);
    timeSecondInBlocks (state, processor, in, blockSize);
}

// The same processor at its defaults (SMART on, no editor) fed silence after a second of noise,
// timed once its tail has died away and it idles.
void processBlockIdle (benchmark::State& state, float type)
{
    const int blockSize = (int) state.range (0);
    TessalAudioProcessor processor;
    auto* typeParameter = processor.parameters.getParameter ("type");
    typeParameter->setValueNotifyingHost (typeParameter->convertTo0to1 (type));
    processor.prepareToPlay (benchmarkRate, blockSize);

    const StereoNoise noise;
    // Silence is a zeroed StereoNoise, so it has the same one-second length that
    // timeSecondInBlocks walks through.
    StereoNoise silence;
    std::fill (silence.left.begin(), silence.left.end(), 0.0f);
    std::fill (silence.right.begin(), silence.right.end(), 0.0f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto feed = [&] (const StereoNoise& signal, int offset)
    {
        // Exactly blockSize samples are copied from the offset, so callers may pass only offsets
        // with a full block left. Silence is always fed from offset 0.
        buffer.copyFrom (0, 0, signal.left.data() + offset, blockSize);
        buffer.copyFrom (1, 0, signal.right.data() + offset, blockSize);
        processor.processBlock (buffer, midi);
    };
    // Only full blocks are fed. At 512 that is 93 blocks, or 47616 samples, and the last 384
    // samples are dropped.
    for (int offset = 0; offset + blockSize <= noise.size(); offset += blockSize)
        feed (noise, offset);
    // The wait is capped at a minute of blocks, for example 60 × 48000 / 512 = 5625 blocks, and it
    // stops early as soon as the engine reports idle.
    for (int block = 0; block < 60 * (int) benchmarkRate / blockSize && !processor.engine.isIdle(); ++block)
        feed (silence, 0);
    if (!processor.engine.isIdle())
    {
        state.SkipWithError ("the tail did not die away within a minute");
        return;
    }
    // Only the idle state is timed, on silence throughout.
    timeSecondInBlocks (state, processor, silence, blockSize);
}
} // namespace

// The type values follow the row names: 0 for room, 1 for plate, 2 for spring. The report compares
// each row with the peer plate row at the same block size and shows "-" where no such row exists.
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
// The "cutting" rows feed the tonal line, so SMART's cut is actually working during the timing.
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
// The report builds the matching active row from an idle row's name. For example,
// "Idle/Plate+SMART/512" loses its first five characters and becomes
// "ProcessBlock/Plate+SMART/512", so these names must stay in step with the ProcessBlock rows.
BENCHMARK_CAPTURE (processBlockIdle, PlateSmart, 1.0f)
    ->Name ("Idle/Plate+SMART")
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processBlockIdle, RoomSmart, 0.0f)->Name ("Idle/Room+SMART")->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processBlockIdle, SpringSmart, 2.0f)->Name ("Idle/Spring+SMART")->Arg (512)->Unit (benchmark::kMillisecond);
