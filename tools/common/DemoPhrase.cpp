/*
 * Builds a five-second stereo test phrase. Each of five notes is an additive tone of twelve
 * harmonics with a vibrato that fades in and a linear attack and release, and it is added into
 * both channels of a zeroed buffer. The last note ends at 3 s, which leaves two seconds of silence
 * at the end.
 */
#include "DemoPhrase.h"

#include <cmath>

juce::AudioBuffer<float> makeDemoPhrase (double sampleRate)
{
    struct Note
    {
        double startSeconds, lengthSeconds, hz;
    };
    // A falling phrase and a held last note: A4, G4, E4, D4, then C4.
    const Note notes[] = {
        { 0.0, 0.45, 440.0 }, { 0.5, 0.45, 392.0 }, { 1.0, 0.45, 329.63 }, { 1.5, 0.45, 293.66 }, { 2.0, 1.0, 261.63 }
    };
    const double totalSeconds = 5.0;

    // At 48 kHz the buffer holds 240000 samples per channel, and the notes are added into it, so
    // any overlapping notes would sum.
    juce::AudioBuffer<float> phrase (2, static_cast<int> (totalSeconds * sampleRate));
    phrase.clear();
    for (const auto& note : notes)
    {
        const int start = static_cast<int> (note.startSeconds * sampleRate);
        const int length = static_cast<int> (note.lengthSeconds * sampleRate);
        double phase = 0.0;
        // Stopping at the buffer's length keeps a note that runs past the end from writing out of
        // range.
        for (int i = 0; i < length && start + i < phrase.getNumSamples(); ++i)
        {
            const double t = i / sampleRate;
            // The vibrato depth grows from zero to 0.6 % of the pitch over the first 0.2 s of each
            // note, at 5.5 Hz.
            const double vibrato =
                1.0 + 0.006 * std::sin (2.0 * juce::MathConstants<double>::pi * 5.5 * t) * std::min (t / 0.2, 1.0);
            // Phase is accumulated step by step rather than computed from t, so the pitch changes
            // smoothly while the vibrato moves it.
            phase += 2.0 * juce::MathConstants<double>::pi * note.hz * vibrato / sampleRate;
            double voice = 0.0;
            // Harmonic h has amplitude 1/h^1.5, so harmonic 4 sounds at 1/8 of the fundamental.
            for (int h = 1; h <= 12; ++h)
                voice += std::sin (h * phase) / (h * std::sqrt ((double) h));
            // 30 ms attack, 80 ms release.
            const double envelope = std::min ({ 1.0, t / 0.03, (note.lengthSeconds - t) / 0.08 });
            const auto sample = static_cast<float> (0.2 * voice * envelope);
            phrase.addSample (0, start + i, sample);
            phrase.addSample (1, start + i, sample);
        }
    }
    return phrase;
}
