#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The host's parameters, made from the parameter table's rows.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
