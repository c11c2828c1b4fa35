/*
 * Builds the fixed factory presets and the bank lists the preset bar shows. Each preset comes from
 * P, which turns a category, a name and a list of parameter-ID/value pairs into a FactoryPreset
 * whose map holds real parameter values, not normalized ones. makeFactoryPresets returns them
 * grouped in the order getFactoryPresetCategories lists, and getPresetBanks adds the user bank
 * after those. The values are turned into each parameter's 0..1 form only when a preset is
 * applied, so everything here is written in the parameter's own unit.
 */
#include "presets/FactoryPresets.h"

#include "engine/algorithm/Algorithm.h"
#include "session/ParameterTable.h"

namespace
{
namespace ID = ParameterIDs;

// The Type parameter's raw values.
constexpr float room = indexOf (Algorithm::room), plate = indexOf (Algorithm::plate), spring = indexOf (Algorithm::spring);

// One record; a later pair with the same ID replaces an earlier one.
FactoryPreset P (const char* category, const char* name, std::initializer_list<std::pair<const char*, float>> pairs)
{
    // The aggregate's fields run name, category, values, so the arguments swap here: P takes the
    // category first so that each table row reads bank before title. The map starts empty and is
    // filled only from the pairs.
    FactoryPreset preset{ name, category, {} };
    // Each pair becomes one map entry keyed by the parameter ID as a juce::String, and a std::map
    // keeps those keys sorted rather than in the order written. A parameter left out of the list
    // is simply absent from the map. For the type pair the value is the raw index held in room,
    // plate or spring above, which is converted like any other real value when the preset is
    // applied.
    for (const auto& [id, value] : pairs)
        preset.values[id] = value;
    // Returned by value into the initializer list of makeFactoryPresets, once per table row.
    return preset;
}
} // namespace

// Builds a new vector on each call, so a caller may change its copy freely.
std::vector<juce::String> getFactoryPresetCategories()
{
    // Every category string used in makeFactoryPresets is one of these six exactly. The order here
    // is the index order: Vocals is bank 0 and FX is bank 5.
    return { "Vocals", "Drums", "Instruments", "Ambient", "Vintage", "FX" };
}

// Extends the factory list rather than repeating its names, so a renamed factory bank changes in
// one place.
std::vector<juce::String> getPresetBanks()
{
    // Starting from the factory list keeps the two lists in step: the factory banks hold indices 0
    // to 5 in both, so a bank index means the same bank whichever list it came from.
    auto banks = getFactoryPresetCategories();
    // The user bank goes last, at index 6 of the seven, after every factory bank.
    banks.push_back ("User");
    return banks;
}

// Real values in each parameter's unit; smart 1 on, 0 off.
// clang-format off
std::vector<FactoryPreset> makeFactoryPresets()
{
    // Seven Vocals, five Drums, five Instruments, four Ambient, five Vintage and four FX rows,
    // thirty in all. Rows may leave parameters out, and applyPreset then uses the default: Harmony
    // Glue, Keys Plate and Ducked Throw name no damping, no row with smart at 0 names strength or
    // duck, only Deep Space, Lo-Fi Tank, Infinite Room and Tiny Box name width, and no row names
    // outputGain, so Output Gain returns to its default on every factory preset unless the mix
    // lock holds it.
    return {
        P ("Vocals", "Silk Vocal Plate", { { ID::type, plate }, { ID::preDelay, 45.0f }, { ID::size, 0.55f }, { ID::decay, 2.4f }, { ID::damping, 8000.0f }, { ID::character, 0.75f }, { ID::lowCut, 180.0f }, { ID::highCut, 10000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.65f }, { ID::duck, 0.25f }, { ID::mix, 0.28f } }),
        P ("Vocals", "Pop Lead Clean", { { ID::type, plate }, { ID::preDelay, 60.0f }, { ID::size, 0.45f }, { ID::decay, 1.6f }, { ID::damping, 9000.0f }, { ID::character, 0.7f }, { ID::lowCut, 220.0f }, { ID::highCut, 12000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.7f }, { ID::duck, 0.35f }, { ID::mix, 0.25f } }),
        P ("Vocals", "Ballad Hall", { { ID::type, room }, { ID::preDelay, 55.0f }, { ID::size, 0.9f }, { ID::decay, 3.2f }, { ID::damping, 6000.0f }, { ID::character, 0.3f }, { ID::modulation, 0.35f }, { ID::lowCut, 160.0f }, { ID::highCut, 9000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.6f }, { ID::duck, 0.2f }, { ID::mix, 0.3f } }),
        P ("Vocals", "Tight Vocal Room", { { ID::type, room }, { ID::preDelay, 20.0f }, { ID::size, 0.25f }, { ID::decay, 0.7f }, { ID::damping, 7000.0f }, { ID::character, 0.7f }, { ID::lowCut, 200.0f }, { ID::highCut, 11000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.5f }, { ID::mix, 0.18f } }),
        P ("Vocals", "Choir Wash", { { ID::type, plate }, { ID::preDelay, 70.0f }, { ID::size, 0.85f }, { ID::decay, 4.5f }, { ID::damping, 6500.0f }, { ID::character, 0.8f }, { ID::modulation, 0.45f }, { ID::lowCut, 150.0f }, { ID::highCut, 9500.0f }, { ID::smart, 1.0f }, { ID::strength, 0.8f }, { ID::duck, 0.15f }, { ID::mix, 0.35f } }),
        P ("Vocals", "Harmony Glue", { { ID::type, plate }, { ID::preDelay, 50.0f }, { ID::size, 0.6f }, { ID::decay, 2.0f }, { ID::character, 0.65f }, { ID::lowCut, 200.0f }, { ID::highCut, 10500.0f }, { ID::smart, 1.0f }, { ID::strength, 1.0f }, { ID::mix, 0.3f } }),
        P ("Vocals", "Spring Slap Vox", { { ID::type, spring }, { ID::preDelay, 50.0f }, { ID::size, 0.35f }, { ID::decay, 1.4f }, { ID::damping, 5000.0f }, { ID::character, 0.45f }, { ID::lowCut, 250.0f }, { ID::highCut, 7000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.55f }, { ID::mix, 0.22f } }),
        P ("Drums", "80s Snare Plate", { { ID::type, plate }, { ID::preDelay, 5.0f }, { ID::size, 0.5f }, { ID::decay, 1.8f }, { ID::damping, 9000.0f }, { ID::character, 0.5f }, { ID::lowCut, 200.0f }, { ID::highCut, 12000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.3f } }),
        P ("Drums", "Live Drum Room", { { ID::type, room }, { ID::preDelay, 0.0f }, { ID::size, 0.4f }, { ID::decay, 0.9f }, { ID::damping, 8000.0f }, { ID::character, 0.8f }, { ID::modulation, 0.15f }, { ID::lowCut, 80.0f }, { ID::highCut, 14000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.25f } }),
        P ("Drums", "Tight Kit Ambience", { { ID::type, room }, { ID::preDelay, 0.0f }, { ID::size, 0.2f }, { ID::decay, 0.45f }, { ID::damping, 9000.0f }, { ID::character, 0.9f }, { ID::lowCut, 120.0f }, { ID::highCut, 15000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.2f } }),
        P ("Drums", "Short Snare Plate", { { ID::type, plate }, { ID::preDelay, 0.0f }, { ID::size, 0.3f }, { ID::decay, 0.6f }, { ID::damping, 10000.0f }, { ID::character, 0.4f }, { ID::lowCut, 250.0f }, { ID::highCut, 13000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.35f } }),
        P ("Drums", "Big Toms Hall", { { ID::type, room }, { ID::preDelay, 15.0f }, { ID::size, 1.0f }, { ID::decay, 2.6f }, { ID::damping, 5500.0f }, { ID::character, 0.35f }, { ID::lowCut, 60.0f }, { ID::highCut, 9000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.28f } }),
        P ("Instruments", "Piano Chamber", { { ID::type, room }, { ID::preDelay, 25.0f }, { ID::size, 0.6f }, { ID::decay, 1.8f }, { ID::damping, 7000.0f }, { ID::character, 0.45f }, { ID::lowCut, 100.0f }, { ID::highCut, 10000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.5f }, { ID::mix, 0.25f } }),
        P ("Instruments", "Keys Plate", { { ID::type, plate }, { ID::preDelay, 35.0f }, { ID::size, 0.5f }, { ID::decay, 2.2f }, { ID::character, 0.6f }, { ID::lowCut, 150.0f }, { ID::highCut, 10000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.45f }, { ID::mix, 0.3f } }),
        P ("Instruments", "Surf Guitar Tank", { { ID::type, spring }, { ID::preDelay, 0.0f }, { ID::size, 0.5f }, { ID::decay, 2.6f }, { ID::damping, 5500.0f }, { ID::character, 0.85f }, { ID::modulation, 0.35f }, { ID::lowCut, 150.0f }, { ID::highCut, 7500.0f }, { ID::smart, 0.0f }, { ID::mix, 0.35f } }),
        P ("Instruments", "Strings Hall", { { ID::type, room }, { ID::preDelay, 40.0f }, { ID::size, 0.85f }, { ID::decay, 3.0f }, { ID::damping, 6000.0f }, { ID::character, 0.3f }, { ID::modulation, 0.4f }, { ID::lowCut, 100.0f }, { ID::highCut, 9500.0f }, { ID::smart, 1.0f }, { ID::strength, 0.5f }, { ID::mix, 0.3f } }),
        P ("Instruments", "Synth Pad Plate", { { ID::type, plate }, { ID::preDelay, 20.0f }, { ID::size, 0.8f }, { ID::decay, 4.0f }, { ID::damping, 6500.0f }, { ID::character, 0.85f }, { ID::modulation, 0.6f }, { ID::lowCut, 120.0f }, { ID::highCut, 9000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.6f }, { ID::mix, 0.35f } }),
        P ("Ambient", "Endless Sky", { { ID::type, plate }, { ID::preDelay, 80.0f }, { ID::size, 1.0f }, { ID::decay, 12.0f }, { ID::damping, 5000.0f }, { ID::character, 0.9f }, { ID::modulation, 0.7f }, { ID::lowCut, 200.0f }, { ID::highCut, 8000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.8f }, { ID::mix, 0.5f } }),
        P ("Ambient", "Cathedral", { { ID::type, room }, { ID::preDelay, 60.0f }, { ID::size, 1.0f }, { ID::decay, 7.0f }, { ID::damping, 4500.0f }, { ID::character, 0.2f }, { ID::modulation, 0.5f }, { ID::lowCut, 120.0f }, { ID::highCut, 7500.0f }, { ID::smart, 1.0f }, { ID::strength, 0.6f }, { ID::mix, 0.45f } }),
        P ("Ambient", "Frozen Lake", { { ID::type, plate }, { ID::preDelay, 30.0f }, { ID::size, 0.9f }, { ID::decay, 20.0f }, { ID::damping, 3500.0f }, { ID::character, 1.0f }, { ID::modulation, 0.8f }, { ID::lowCut, 250.0f }, { ID::highCut, 6000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.9f }, { ID::mix, 0.55f } }),
        P ("Ambient", "Deep Space", { { ID::type, room }, { ID::preDelay, 100.0f }, { ID::size, 1.0f }, { ID::decay, 10.0f }, { ID::damping, 3800.0f }, { ID::character, 0.1f }, { ID::modulation, 0.9f }, { ID::width, 1.4f }, { ID::lowCut, 150.0f }, { ID::highCut, 6500.0f }, { ID::smart, 1.0f }, { ID::strength, 0.7f }, { ID::mix, 0.5f } }),
        P ("Vintage", "Dub Spring", { { ID::type, spring }, { ID::preDelay, 0.0f }, { ID::size, 0.7f }, { ID::decay, 3.5f }, { ID::damping, 4500.0f }, { ID::character, 0.9f }, { ID::modulation, 0.4f }, { ID::lowCut, 200.0f }, { ID::highCut, 6000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.4f } }),
        P ("Vintage", "Amp Spring", { { ID::type, spring }, { ID::preDelay, 0.0f }, { ID::size, 0.4f }, { ID::decay, 1.8f }, { ID::damping, 5500.0f }, { ID::character, 0.7f }, { ID::modulation, 0.25f }, { ID::lowCut, 180.0f }, { ID::highCut, 7000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.3f } }),
        P ("Vintage", "Studio Plate '69", { { ID::type, plate }, { ID::preDelay, 20.0f }, { ID::size, 0.6f }, { ID::decay, 2.8f }, { ID::damping, 6500.0f }, { ID::character, 0.7f }, { ID::modulation, 0.15f }, { ID::lowCut, 120.0f }, { ID::highCut, 9000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.3f } }),
        P ("Vintage", "Echo Chamber '62", { { ID::type, room }, { ID::preDelay, 30.0f }, { ID::size, 0.55f }, { ID::decay, 1.9f }, { ID::damping, 5000.0f }, { ID::character, 0.55f }, { ID::modulation, 0.1f }, { ID::lowCut, 150.0f }, { ID::highCut, 8000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.28f } }),
        P ("Vintage", "Lo-Fi Tank", { { ID::type, spring }, { ID::preDelay, 10.0f }, { ID::size, 0.3f }, { ID::decay, 2.2f }, { ID::damping, 3000.0f }, { ID::character, 1.0f }, { ID::modulation, 0.8f }, { ID::width, 0.5f }, { ID::lowCut, 400.0f }, { ID::highCut, 4000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.4f } }),
        P ("FX", "Boing Machine", { { ID::type, spring }, { ID::preDelay, 0.0f }, { ID::size, 1.0f }, { ID::decay, 6.0f }, { ID::damping, 6000.0f }, { ID::character, 1.0f }, { ID::modulation, 1.0f }, { ID::lowCut, 100.0f }, { ID::highCut, 9000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.6f } }),
        P ("FX", "Infinite Room", { { ID::type, room }, { ID::preDelay, 20.0f }, { ID::size, 1.0f }, { ID::decay, 20.0f }, { ID::damping, 8000.0f }, { ID::character, 0.0f }, { ID::modulation, 1.0f }, { ID::width, 1.5f }, { ID::lowCut, 120.0f }, { ID::highCut, 10000.0f }, { ID::smart, 1.0f }, { ID::strength, 1.0f }, { ID::mix, 0.6f } }),
        P ("FX", "Ducked Throw", { { ID::type, plate }, { ID::preDelay, 120.0f }, { ID::size, 0.8f }, { ID::decay, 3.5f }, { ID::character, 0.8f }, { ID::lowCut, 300.0f }, { ID::highCut, 8000.0f }, { ID::smart, 1.0f }, { ID::strength, 0.7f }, { ID::duck, 0.9f }, { ID::mix, 0.5f } }),
        P ("FX", "Tiny Box", { { ID::type, room }, { ID::preDelay, 0.0f }, { ID::size, 0.0f }, { ID::decay, 0.3f }, { ID::damping, 12000.0f }, { ID::character, 1.0f }, { ID::modulation, 0.0f }, { ID::width, 0.3f }, { ID::lowCut, 20.0f }, { ID::highCut, 20000.0f }, { ID::smart, 0.0f }, { ID::mix, 0.4f } }),
    };
}
// clang-format on
