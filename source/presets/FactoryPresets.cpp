#include "presets/FactoryPresets.h"

namespace
{
// One record; a later pair with the same ID replaces an earlier one.
FactoryPreset P (const char* category, const char* name, std::initializer_list<std::pair<const char*, float>> pairs)
{
    FactoryPreset preset{ name, category, {} };
    for (const auto& [id, value] : pairs)
        preset.values[id] = value;
    return preset;
}
} // namespace

std::vector<juce::String> getFactoryPresetCategories()
{
    return { "Vocals", "Drums", "Instruments", "Ambient", "Vintage", "FX" };
}

std::vector<juce::String> getPresetBanks()
{
    auto banks = getFactoryPresetCategories();
    banks.push_back ("User");
    return banks;
}

// Real values in each parameter's unit: type 0 Room, 1 Plate, 2 Spring; smart 1 on, 0 off.
// clang-format off
std::vector<FactoryPreset> getFactoryPresets()
{
    return {
        P ("Vocals", "Silk Vocal Plate", { { "type", 1.0f }, { "preDelay", 45.0f }, { "size", 0.55f }, { "decay", 2.4f }, { "damping", 8000.0f }, { "character", 0.75f }, { "lowCut", 180.0f }, { "highCut", 10000.0f }, { "smart", 1.0f }, { "strength", 0.65f }, { "duck", 0.25f }, { "mix", 0.28f } }),
        P ("Vocals", "Pop Lead Clean", { { "type", 1.0f }, { "preDelay", 60.0f }, { "size", 0.45f }, { "decay", 1.6f }, { "damping", 9000.0f }, { "character", 0.7f }, { "lowCut", 220.0f }, { "highCut", 12000.0f }, { "smart", 1.0f }, { "strength", 0.7f }, { "duck", 0.35f }, { "mix", 0.25f } }),
        P ("Vocals", "Ballad Hall", { { "type", 0.0f }, { "preDelay", 55.0f }, { "size", 0.9f }, { "decay", 3.2f }, { "damping", 6000.0f }, { "character", 0.3f }, { "modulation", 0.35f }, { "lowCut", 160.0f }, { "highCut", 9000.0f }, { "smart", 1.0f }, { "strength", 0.6f }, { "duck", 0.2f }, { "mix", 0.3f } }),
        P ("Vocals", "Tight Vocal Room", { { "type", 0.0f }, { "preDelay", 20.0f }, { "size", 0.25f }, { "decay", 0.7f }, { "damping", 7000.0f }, { "character", 0.7f }, { "lowCut", 200.0f }, { "highCut", 11000.0f }, { "smart", 1.0f }, { "strength", 0.5f }, { "mix", 0.18f } }),
        P ("Vocals", "Choir Wash", { { "type", 1.0f }, { "preDelay", 70.0f }, { "size", 0.85f }, { "decay", 4.5f }, { "damping", 6500.0f }, { "character", 0.8f }, { "modulation", 0.45f }, { "lowCut", 150.0f }, { "highCut", 9500.0f }, { "smart", 1.0f }, { "strength", 0.8f }, { "duck", 0.15f }, { "mix", 0.35f } }),
        P ("Vocals", "Harmony Glue", { { "type", 1.0f }, { "preDelay", 50.0f }, { "size", 0.6f }, { "decay", 2.0f }, { "character", 0.65f }, { "lowCut", 200.0f }, { "highCut", 10500.0f }, { "smart", 1.0f }, { "strength", 1.0f }, { "mix", 0.3f } }),
        P ("Vocals", "Spring Slap Vox", { { "type", 2.0f }, { "preDelay", 50.0f }, { "size", 0.35f }, { "decay", 1.4f }, { "damping", 5000.0f }, { "character", 0.45f }, { "lowCut", 250.0f }, { "highCut", 7000.0f }, { "smart", 1.0f }, { "strength", 0.55f }, { "mix", 0.22f } }),
        P ("Drums", "80s Snare Plate", { { "type", 1.0f }, { "preDelay", 5.0f }, { "size", 0.5f }, { "decay", 1.8f }, { "damping", 9000.0f }, { "character", 0.5f }, { "lowCut", 200.0f }, { "highCut", 12000.0f }, { "smart", 0.0f }, { "mix", 0.3f } }),
        P ("Drums", "Live Drum Room", { { "type", 0.0f }, { "preDelay", 0.0f }, { "size", 0.4f }, { "decay", 0.9f }, { "damping", 8000.0f }, { "character", 0.8f }, { "modulation", 0.15f }, { "lowCut", 80.0f }, { "highCut", 14000.0f }, { "smart", 0.0f }, { "mix", 0.25f } }),
        P ("Drums", "Tight Kit Ambience", { { "type", 0.0f }, { "preDelay", 0.0f }, { "size", 0.2f }, { "decay", 0.45f }, { "damping", 9000.0f }, { "character", 0.9f }, { "lowCut", 120.0f }, { "highCut", 15000.0f }, { "smart", 0.0f }, { "mix", 0.2f } }),
        P ("Drums", "Short Snare Plate", { { "type", 1.0f }, { "preDelay", 0.0f }, { "size", 0.3f }, { "decay", 0.6f }, { "damping", 10000.0f }, { "character", 0.4f }, { "lowCut", 250.0f }, { "highCut", 13000.0f }, { "smart", 0.0f }, { "mix", 0.35f } }),
        P ("Drums", "Big Toms Hall", { { "type", 0.0f }, { "preDelay", 15.0f }, { "size", 1.0f }, { "decay", 2.6f }, { "damping", 5500.0f }, { "character", 0.35f }, { "lowCut", 60.0f }, { "highCut", 9000.0f }, { "smart", 0.0f }, { "mix", 0.28f } }),
        P ("Instruments", "Piano Chamber", { { "type", 0.0f }, { "preDelay", 25.0f }, { "size", 0.6f }, { "decay", 1.8f }, { "damping", 7000.0f }, { "character", 0.45f }, { "lowCut", 100.0f }, { "highCut", 10000.0f }, { "smart", 1.0f }, { "strength", 0.5f }, { "mix", 0.25f } }),
        P ("Instruments", "Keys Plate", { { "type", 1.0f }, { "preDelay", 35.0f }, { "size", 0.5f }, { "decay", 2.2f }, { "character", 0.6f }, { "lowCut", 150.0f }, { "highCut", 10000.0f }, { "smart", 1.0f }, { "strength", 0.45f }, { "mix", 0.3f } }),
        P ("Instruments", "Surf Guitar Tank", { { "type", 2.0f }, { "preDelay", 0.0f }, { "size", 0.5f }, { "decay", 2.6f }, { "damping", 5500.0f }, { "character", 0.85f }, { "modulation", 0.35f }, { "lowCut", 150.0f }, { "highCut", 7500.0f }, { "smart", 0.0f }, { "mix", 0.35f } }),
        P ("Instruments", "Strings Hall", { { "type", 0.0f }, { "preDelay", 40.0f }, { "size", 0.85f }, { "decay", 3.0f }, { "damping", 6000.0f }, { "character", 0.3f }, { "modulation", 0.4f }, { "lowCut", 100.0f }, { "highCut", 9500.0f }, { "smart", 1.0f }, { "strength", 0.5f }, { "mix", 0.3f } }),
        P ("Instruments", "Synth Pad Plate", { { "type", 1.0f }, { "preDelay", 20.0f }, { "size", 0.8f }, { "decay", 4.0f }, { "damping", 6500.0f }, { "character", 0.85f }, { "modulation", 0.6f }, { "lowCut", 120.0f }, { "highCut", 9000.0f }, { "smart", 1.0f }, { "strength", 0.6f }, { "mix", 0.35f } }),
        P ("Ambient", "Endless Sky", { { "type", 1.0f }, { "preDelay", 80.0f }, { "size", 1.0f }, { "decay", 12.0f }, { "damping", 5000.0f }, { "character", 0.9f }, { "modulation", 0.7f }, { "lowCut", 200.0f }, { "highCut", 8000.0f }, { "smart", 1.0f }, { "strength", 0.8f }, { "mix", 0.5f } }),
        P ("Ambient", "Cathedral", { { "type", 0.0f }, { "preDelay", 60.0f }, { "size", 1.0f }, { "decay", 7.0f }, { "damping", 4500.0f }, { "character", 0.2f }, { "modulation", 0.5f }, { "lowCut", 120.0f }, { "highCut", 7500.0f }, { "smart", 1.0f }, { "strength", 0.6f }, { "mix", 0.45f } }),
        P ("Ambient", "Frozen Lake", { { "type", 1.0f }, { "preDelay", 30.0f }, { "size", 0.9f }, { "decay", 20.0f }, { "damping", 3500.0f }, { "character", 1.0f }, { "modulation", 0.8f }, { "lowCut", 250.0f }, { "highCut", 6000.0f }, { "smart", 1.0f }, { "strength", 0.9f }, { "mix", 0.55f } }),
        P ("Ambient", "Deep Space", { { "type", 0.0f }, { "preDelay", 100.0f }, { "size", 1.0f }, { "decay", 10.0f }, { "damping", 3800.0f }, { "character", 0.1f }, { "modulation", 0.9f }, { "width", 1.4f }, { "lowCut", 150.0f }, { "highCut", 6500.0f }, { "smart", 1.0f }, { "strength", 0.7f }, { "mix", 0.5f } }),
        P ("Vintage", "Dub Spring", { { "type", 2.0f }, { "preDelay", 0.0f }, { "size", 0.7f }, { "decay", 3.5f }, { "damping", 4500.0f }, { "character", 0.9f }, { "modulation", 0.4f }, { "lowCut", 200.0f }, { "highCut", 6000.0f }, { "smart", 0.0f }, { "mix", 0.4f } }),
        P ("Vintage", "Amp Spring", { { "type", 2.0f }, { "preDelay", 0.0f }, { "size", 0.4f }, { "decay", 1.8f }, { "damping", 5500.0f }, { "character", 0.7f }, { "modulation", 0.25f }, { "lowCut", 180.0f }, { "highCut", 7000.0f }, { "smart", 0.0f }, { "mix", 0.3f } }),
        P ("Vintage", "Studio Plate '69", { { "type", 1.0f }, { "preDelay", 20.0f }, { "size", 0.6f }, { "decay", 2.8f }, { "damping", 6500.0f }, { "character", 0.7f }, { "modulation", 0.15f }, { "lowCut", 120.0f }, { "highCut", 9000.0f }, { "smart", 0.0f }, { "mix", 0.3f } }),
        P ("Vintage", "Echo Chamber '62", { { "type", 0.0f }, { "preDelay", 30.0f }, { "size", 0.55f }, { "decay", 1.9f }, { "damping", 5000.0f }, { "character", 0.55f }, { "modulation", 0.1f }, { "lowCut", 150.0f }, { "highCut", 8000.0f }, { "smart", 0.0f }, { "mix", 0.28f } }),
        P ("Vintage", "Lo-Fi Tank", { { "type", 2.0f }, { "preDelay", 10.0f }, { "size", 0.3f }, { "decay", 2.2f }, { "damping", 3000.0f }, { "character", 1.0f }, { "modulation", 0.8f }, { "width", 0.5f }, { "lowCut", 400.0f }, { "highCut", 4000.0f }, { "smart", 0.0f }, { "mix", 0.4f } }),
        P ("FX", "Boing Machine", { { "type", 2.0f }, { "preDelay", 0.0f }, { "size", 1.0f }, { "decay", 6.0f }, { "damping", 6000.0f }, { "character", 1.0f }, { "modulation", 1.0f }, { "lowCut", 100.0f }, { "highCut", 9000.0f }, { "smart", 0.0f }, { "mix", 0.6f } }),
        P ("FX", "Infinite Room", { { "type", 0.0f }, { "preDelay", 20.0f }, { "size", 1.0f }, { "decay", 20.0f }, { "damping", 8000.0f }, { "character", 0.0f }, { "modulation", 1.0f }, { "width", 1.5f }, { "lowCut", 120.0f }, { "highCut", 10000.0f }, { "smart", 1.0f }, { "strength", 1.0f }, { "mix", 0.6f } }),
        P ("FX", "Ducked Throw", { { "type", 1.0f }, { "preDelay", 120.0f }, { "size", 0.8f }, { "decay", 3.5f }, { "character", 0.8f }, { "lowCut", 300.0f }, { "highCut", 8000.0f }, { "smart", 1.0f }, { "strength", 0.7f }, { "duck", 0.9f }, { "mix", 0.5f } }),
        P ("FX", "Tiny Box", { { "type", 0.0f }, { "preDelay", 0.0f }, { "size", 0.0f }, { "decay", 0.3f }, { "damping", 12000.0f }, { "character", 1.0f }, { "modulation", 0.0f }, { "width", 0.3f }, { "lowCut", 20.0f }, { "highCut", 20000.0f }, { "smart", 0.0f }, { "mix", 0.4f } }),
    };
}
// clang-format on
