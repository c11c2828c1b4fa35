#include "MusicMaterials.h"

#include <initializer_list>

namespace
{
// General MIDI programs, counted from 0.
constexpr int piano = 0, violin = 40, strings = 48, voice = 53;

// Chords of equal length, one after the other, each held until the next.
std::vector<ScoreNote> chords (double beatsEach, std::initializer_list<std::initializer_list<int>> progression, int velocity = 80)
{
    std::vector<ScoreNote> notes;
    double beat = 0.0;
    for (const auto& chord : progression)
    {
        for (int key : chord)
            notes.push_back ({ beat, beatsEach, key, velocity });
        beat += beatsEach;
    }
    return notes;
}

// A line of single notes, legato; each entry is a key and its length in beats.
std::vector<ScoreNote> line (std::initializer_list<std::pair<int, double>> keysAndBeats, int velocity = 90)
{
    std::vector<ScoreNote> notes;
    double beat = 0.0;
    for (const auto& [key, beats] : keysAndBeats)
    {
        notes.push_back ({ beat, beats, key, velocity });
        beat += beats;
    }
    return notes;
}

// Steps of a fixed interval up and down from a key, equal lengths.
std::vector<ScoreNote> steps (int from, int interval, int count, double beatsEach)
{
    std::vector<ScoreNote> notes;
    int key = from;
    for (int i = 0; i < count; ++i)
    {
        notes.push_back ({ i * beatsEach, beatsEach, key, 90 });
        key += (i / 4) % 2 == 0 ? interval : -interval; // four up, four down
    }
    return notes;
}
} // namespace

std::vector<Material> musicMaterials()
{
    // Keys: 60 is middle C (262 Hz), 45 the A at 110 Hz, 57 the A at 220 Hz.
    return {
        // A pop progression in close voicings (I vi IV V iii vi ii V I), bass in the left hand.
        { "chords, close voicing",
          "piano",
          piano,
          72.0,
          chords (2.0,
                  { { 48, 60, 64, 67 },
                    { 45, 60, 64, 69 },
                    { 41, 60, 65, 69 },
                    { 43, 59, 62, 67 },
                    { 40, 59, 64, 67 },
                    { 45, 57, 60, 64 },
                    { 38, 57, 62, 65 },
                    { 43, 55, 59, 62 },
                    { 48, 55, 60, 64 } }) },
        // Chromatic voice leading: a line that falls by semitones under a held-over harmony.
        { "chords, chromatic",
          "strings",
          strings,
          60.0,
          chords (2.0,
                  { { 48, 55, 64, 72 },
                    { 47, 55, 62, 71 },
                    { 46, 55, 62, 70 },
                    { 45, 57, 60, 69 },
                    { 44, 56, 60, 68 },
                    { 43, 55, 59, 67 },
                    { 42, 57, 60, 66 },
                    { 43, 55, 59, 67 } }) },
        { "chords, jazz",
          "piano",
          piano,
          96.0,
          chords (2.0,
                  { { 50, 60, 65, 69 },
                    { 43, 59, 65, 69 },
                    { 48, 59, 64, 67 },
                    { 45, 58, 61, 67 },
                    { 50, 60, 65, 69 },
                    { 43, 59, 65, 68 },
                    { 48, 59, 64, 67 },
                    { 48, 58, 64, 67 } }) },
        // Melodies: a slow song, a moderate line and a fast run.
        { "melody, slow",
          "voice",
          voice,
          60.0,
          line ({ { 64, 1.5 },
                  { 65, 0.5 },
                  { 67, 1 },
                  { 72, 1 },
                  { 71, 1.5 },
                  { 69, 0.5 },
                  { 67, 2 },
                  { 69, 1 },
                  { 67, 1 },
                  { 65, 1 },
                  { 64, 1 },
                  { 62, 2 },
                  { 64, 2 } }) },
        { "melody, moderate",
          "violin",
          violin,
          100.0,
          line ({ { 69, 1 },
                  { 71, 0.5 },
                  { 72, 0.5 },
                  { 74, 1 },
                  { 72, 0.5 },
                  { 71, 0.5 },
                  { 69, 1 },
                  { 68, 1 },
                  { 69, 0.5 },
                  { 71, 0.5 },
                  { 72, 1 },
                  { 76, 1 },
                  { 75, 0.5 },
                  { 76, 0.5 },
                  { 77, 1 },
                  { 76, 1 },
                  { 74, 1 },
                  { 72, 2 } }) },
        { "melody, fast", "piano", piano, 132.0, line ({ { 72, 0.5 }, { 71, 0.5 }, { 72, 0.5 }, { 74, 0.5 }, { 76, 0.5 },
                                                         { 77, 0.5 }, { 76, 0.5 }, { 74, 0.5 }, { 72, 0.5 }, { 71, 0.5 },
                                                         { 69, 0.5 }, { 68, 0.5 }, { 69, 0.5 }, { 71, 0.5 }, { 72, 0.5 },
                                                         { 74, 0.5 }, { 75, 0.5 }, { 76, 0.5 }, { 77, 0.5 }, { 79, 0.5 },
                                                         { 77, 0.5 }, { 76, 0.5 }, { 74, 0.5 }, { 72, 1.0 } }) },
        // Steps in each register.
        { "semitones, low", "piano", piano, 80.0, steps (45, 1, 16, 1.0) },
        { "semitones, middle", "strings", strings, 80.0, steps (60, 1, 16, 1.0) },
        { "semitones, high", "violin", violin, 90.0, steps (81, 1, 16, 1.0) },
        { "whole tones, low", "strings", strings, 80.0, steps (43, 2, 16, 1.0) },
        { "whole tones, middle", "piano", piano, 90.0, steps (62, 2, 16, 1.0) },
        { "whole tones, high", "piano", piano, 100.0, steps (84, 2, 16, 1.0) },
    };
}
