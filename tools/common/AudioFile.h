#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// Audio files for the command-line tools, through libsndfile (the Linux audio standard): any file
// it reads (WAV, FLAC, Ogg/Vorbis, AIFF, MP3 ...), and WAV, FLAC or AIFF written by the output's
// extension. Failures throw ToolFailure with a one-line message.
struct Audio
{
    juce::AudioBuffer<float> buffer; // stereo: a mono file feeds both channels
    double rate = 48000.0;
};

Audio readAudioFile (const juce::File& file);

struct OutputFormat
{
    int sndfileFormat = 0;    // container and sample type, as libsndfile counts them
    juce::String description; // "WAV, 32-bit float"
};

// The format for an output file: the container from its extension (.wav, .flac, .aif/.aiff) and
// the sample type from bits ("16", "24", "32f"), by default 32-bit float for WAV and AIFF and
// 24-bit for FLAC (which holds no floats).
OutputFormat outputFormatFor (const juce::File& file, const std::optional<juce::String>& bits);

// Whether a file's extension names a format the tools can write.
bool isWritableExtension (const juce::File& file);

// Written beside the target and renamed over it only once complete, so a failure never leaves a
// partial file or destroys an existing one.
void writeAudioFile (const juce::File& file, const Audio& audio, const OutputFormat& format);
