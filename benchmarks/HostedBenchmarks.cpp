#include "ProcessorTiming.h"

namespace
{
// Plug-ins as a host runs them, loaded through JUCE's plug-in hosting at their defaults and timed
// on the same noise and blocks as the ProcessBlock rows: the peer users compare TESSAL with,
// Dragonfly Reverb's LV2 plug-ins (Debian's dragonfly-reverb-lv2), and TESSAL's own built VST3.
template <typename Format>
void hostedSecond (benchmark::State& state, const char* identifier, const char* missing)
{
    const int blockSize = (int) state.range (0);
    Format format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    juce::String error;
    const auto plugin =
        types.isEmpty() ? nullptr : format.createInstanceFromDescription (*types[0], benchmarkRate, blockSize, error);
    if (plugin == nullptr)
    {
        state.SkipWithError (("cannot load " + juce::String (identifier) + " (" + missing + ") " + error).toRawUTF8());
        return;
    }
    plugin->prepareToPlay (benchmarkRate, blockSize);
    timeSecondInBlocks (state, *plugin, StereoNoise(), blockSize);
    plugin->releaseResources();
}

void lv2Second (benchmark::State& state, const char* uri)
{
    hostedSecond<juce::LV2PluginFormat> (state, uri, "Debian package dragonfly-reverb-lv2");
}

void vst3Second (benchmark::State& state, const char* bundle)
{
    // The bundle's path as a file (the build gives it with "..").
    const auto path = juce::File (bundle).getFullPathName();
    hostedSecond<juce::VST3PluginFormat> (state, path.toRawUTF8(), "build the TESSAL_VST3 target");
}
} // namespace

BENCHMARK_CAPTURE (lv2Second, DragonflyPlate, "urn:dragonfly:plate")
    ->Name ("Peer/Dragonfly Plate")
    ->Arg (32)
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (lv2Second, DragonflyRoom, "urn:dragonfly:room")
    ->Name ("Peer/Dragonfly Room")
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
// At its defaults: PLATE + SMART, the editor closed.
BENCHMARK_CAPTURE (vst3Second, TessalVst3, TESSAL_VST3_BUNDLE)
    ->Name ("Hosted/TESSAL VST3")
    ->Arg (32)
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
