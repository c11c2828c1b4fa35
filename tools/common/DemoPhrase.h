#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short sung-like phrase made in-process: a few notes with harmonics, a slight vibrato and soft
// onsets, then silence so that a reverb's tail can ring out. Stereo, at the given rate.
juce::AudioBuffer<float> makeDemoPhrase (double sampleRate);
