#include "ProcessorTiming.h"

namespace
{
// The peer users compare TESSAL with: Dragonfly Reverb's LV2 plug-ins (Debian's
// dragonfly-reverb-lv2), loaded through JUCE's LV2 hosting at their defaults and timed on the same
// noise and blocks as the ProcessBlock rows.
void peerSecond (benchmark::State& state, const char* uri)
{
    const int blockSize = (int) state.range (0);
    juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, uri);
    juce::String error;
    const auto peer =
        types.isEmpty() ? nullptr : format.createInstanceFromDescription (*types[0], benchmarkRate, blockSize, error);
    if (peer == nullptr)
    {
        state.SkipWithError (
            ("cannot load " + juce::String (uri) + " (Debian package dragonfly-reverb-lv2) " + error).toRawUTF8());
        return;
    }
    peer->prepareToPlay (benchmarkRate, blockSize);
    timeSecondInBlocks (state, *peer, StereoNoise(), blockSize);
    peer->releaseResources();
}
} // namespace

BENCHMARK_CAPTURE (peerSecond, DragonflyPlate, "urn:dragonfly:plate")
    ->Name ("Peer/Dragonfly Plate")
    ->Arg (32)
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (peerSecond, DragonflyRoom, "urn:dragonfly:room")
    ->Name ("Peer/Dragonfly Room")
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond);
