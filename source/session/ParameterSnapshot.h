#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

#include "session/ParameterTable.h"

// The fifteen parameters' normalised values in the order of ParameterIDs::all: what a preset, an
// A/B slot or a step of the edit history sets at once.
using ParameterSnapshot = std::array<float, ParameterIDs::all.size()>;

ParameterSnapshot takeSnapshot (juce::AudioProcessorValueTreeState& parameters);

// Sets the parameters to the snapshot as one gesture across all of them (begun on every one before
// any value moves, ended after the last): a host records one touch, the edit history one step.
// Parameters whose `keep` flag is set are left alone.
void applySnapshot (juce::AudioProcessorValueTreeState& parameters,
                    const ParameterSnapshot& values,
                    const std::array<bool, ParameterIDs::all.size()>& keep = {});
