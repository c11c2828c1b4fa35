#pragma once

#include <memory>
#include <string>
#include <vector>

// General MIDI instruments from a SoundFont, through FluidSynth (its own reverb and chorus off, so
// the notes come out dry). Renders one note at a time: notes played together sum to what the synth
// would play, and a passage can be split into the notes of its parts.
class SoundFontPlayer
{
public:
    struct Stereo
    {
        std::vector<float> left, right;
    };

    // Throws std::runtime_error when the SoundFont cannot be loaded.
    SoundFontPlayer (const std::string& soundFontPath, double sampleRate);
    ~SoundFontPlayer();
    SoundFontPlayer (const SoundFontPlayer&) = delete;
    SoundFontPlayer& operator= (const SoundFontPlayer&) = delete;

    // One note: pressed for heldSeconds, then released and rendered until it has died away.
    Stereo renderNote (int program, int key, int velocity, double heldSeconds);

    // Where Debian's General MIDI SoundFont (fluid-soundfont-gm) is installed.
    static constexpr const char* debianSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

private:
    struct Synth;
    std::unique_ptr<Synth> synth;
    double sampleRate;
};
