#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// A preset: a name, its bank, and the real values of the parameters it names (by parameter ID).
// Factory presets and user preset files share it; parameters it does not name return to their
// defaults when it is applied.
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    std::map<juce::String, float> values;
};

// The six factory banks, in the preset bar's order.
std::vector<juce::String> getFactoryPresetCategories();

// Every bank of the preset bar, in its order: the factory banks, then "User".
std::vector<juce::String> getPresetBanks();

// The 30 factory presets, bank by bank.
std::vector<FactoryPreset> makeFactoryPresets();
