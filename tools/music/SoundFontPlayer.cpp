/*
 * Renders single General MIDI notes to dry stereo float buffers through FluidSynth. The
 * constructor mutes FluidSynth's logging, builds settings with the sample rate, reverb and chorus
 * off and gain 0.5, then creates the synth and loads one SoundFont. It throws if either step
 * fails. Each renderNote call resets the synth, holds the note for the asked time, then renders
 * the release in 512-sample pieces until it falls silent or five seconds pass. The synth state is
 * shared between calls, but the reset makes each note independent of the one before.
 */
#include "SoundFontPlayer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Owns the two FluidSynth handles, so SoundFontPlayer can keep them out of its header.
struct SoundFontPlayer::Synth
{
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;

    // The synth is deleted before the settings it was created from.
    ~Synth()
    {
        if (synth != nullptr)
            delete_fluid_synth (synth);
        if (settings != nullptr)
            delete_fluid_settings (settings);
    }
};

SoundFontPlayer::SoundFontPlayer (const std::string& soundFontPath, double rate)
    : synth (std::make_unique<Synth>()), sampleRate (rate)
{
    // Passing a null function for every level keeps FluidSynth from printing to the console.
    for (int level : { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG })
        fluid_set_log_function (level, nullptr, nullptr);
    synth->settings = new_fluid_settings();
    fluid_settings_setnum (synth->settings, "synth.sample-rate", rate);
    fluid_settings_setint (synth->settings, "synth.reverb.active", 0);
    fluid_settings_setint (synth->settings, "synth.chorus.active", 0);
    fluid_settings_setnum (synth->settings, "synth.gain", 0.5);
    synth->synth = new_fluid_synth (synth->settings);
    // The final 1 asks FluidSynth to reset presets to the new font, so program changes resolve
    // against it.
    if (synth->synth == nullptr || fluid_synth_sfload (synth->synth, soundFontPath.c_str(), 1) == FLUID_FAILED)
        throw std::runtime_error ("cannot load the SoundFont " + soundFontPath);
}

SoundFontPlayer::~SoundFontPlayer() = default;

SoundFontPlayer::Stereo SoundFontPlayer::renderNote (int program, int key, int velocity, double heldSeconds)
{
    auto* s = synth->synth;
    // Clears voices and controllers left by the previous note, so a note's tail never leaks into
    // the next render.
    fluid_synth_system_reset (s);
    fluid_synth_program_change (s, 0, program);
    fluid_synth_noteon (s, 0, key, velocity);

    Stereo note;
    const auto write = [&] (int n)
    {
        const auto start = note.left.size();
        note.left.resize (start + (size_t) n);
        note.right.resize (start + (size_t) n);
        fluid_synth_write_float (s, n, note.left.data() + start, 0, 1, note.right.data() + start, 0, 1);
    };
    // The held part is rounded to whole samples: 0.5 s at 48000 Hz gives 24000 samples.
    write (static_cast<int> (std::lround (heldSeconds * sampleRate)));
    fluid_synth_noteoff (s, 0, key);

    // Released: rendered on until a tenth of a second stays below -100 dBFS (or five seconds pass).
    constexpr int piece = 512;
    // At 48000 Hz this is 4800 samples, met after ten consecutive quiet pieces (5120 samples).
    const int quietNeeded = static_cast<int> (0.1 * sampleRate);
    int quiet = 0;
    // The cap is counted from the release: at 48000 Hz, at most 469 pieces after the held part.
    for (int rendered = 0; quiet < quietNeeded && rendered < static_cast<int> (5.0 * sampleRate); rendered += piece)
    {
        write (piece);
        float peak = 0.0f;
        for (size_t i = note.left.size() - piece; i < note.left.size(); ++i)
            peak = std::max ({ peak, std::abs (note.left[i]), std::abs (note.right[i]) });
        // 1.0e-5 is -100 dBFS; any louder sample in a piece resets the silent run to zero.
        quiet = peak < 1.0e-5f ? quiet + piece : 0;
    }
    return note;
}
