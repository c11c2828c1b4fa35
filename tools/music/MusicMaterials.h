#pragma once

#include <string>
#include <vector>

// The real-music material SMART is measured on: short scores played by General MIDI instruments
// (rendered from a SoundFont), each a kind of passage that leaves a tail to clash with what comes
// next: chord progressions, melodies at several tempi, semitone and whole-tone steps in the low,
// middle and high registers.
struct ScoreNote
{
    double beat = 0.0;  // onset, in beats from the start
    double beats = 1.0; // held this long, then released
    int key = 60;       // MIDI note number
    int velocity = 90;
};

struct Material
{
    std::string name;
    std::string instrument; // for the report
    int program = 0;        // General MIDI program, from 0
    double bpm = 60.0;
    std::vector<ScoreNote> notes;

    double secondsOf (double beats) const { return beats * 60.0 / bpm; }
};

std::vector<Material> musicMaterials();
