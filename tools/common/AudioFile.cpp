/*
 * Reads and writes the tools' audio files through libsndfile. readAudioFile decodes a mono or
 * stereo file into a two-channel buffer with its sample rate, copying a mono channel to both
 * sides. outputFormatFor turns the extension and an optional bit depth into a libsndfile format
 * code and a description. writeAudioFile writes in that format to a hidden temporary file that
 * replaces the target only once writing has finished. Failures are thrown as ToolFailure with a
 * message for the user.
 */
#include "AudioFile.h"

#include <sndfile.h>

#include "ToolSettings.h"

namespace
{
struct SndfileCloser
{
    // Lets unique_ptr call sf_close, so an open file is closed on every path, each throw below
    // included.
    void operator() (SNDFILE* file) const noexcept { sf_close (file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

juce::String container (const juce::File& file)
{
    // Extensions are compared in lower case, so "Take.AIFF" gives "AIFF". Any other extension
    // gives an empty string, which isWritableExtension and outputFormatFor both treat as not
    // writable.
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".wav")
        return "WAV";
    if (extension == ".flac")
        return "FLAC";
    if (extension == ".aif" || extension == ".aiff")
        return "AIFF";
    return {};
}
} // namespace

Audio readAudioFile (const juce::File& file)
{
    if (!file.existsAsFile())
        throw ToolFailure{ "cannot read '" + file.getFullPathName() + "': no such file" };
    SF_INFO info{};
    const SndfilePtr sound (sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info));
    if (sound == nullptr)
        throw ToolFailure{ "'" + file.getFullPathName() + "' is not an audio file libsndfile reads ("
                           + juce::String (sf_strerror (nullptr)).trimCharactersAtEnd (".") + ")" };
    if (info.channels < 1 || info.channels > 2)
        throw ToolFailure{ "'" + file.getFullPathName() + "' has " + juce::String (info.channels)
                           + " channels; mono or stereo only" };
    // The limit is half of the largest int, so a stereo file's interleaved sample count still fits
    // in an int. A sample rate of zero or below is reported as "too long" as well.
    if (info.frames > std::numeric_limits<int>::max() / 2 || info.samplerate <= 0)
        throw ToolFailure{ "'" + file.getFullPathName() + "' is too long" };

    // Some formats (MP3) know their length only roughly: read in pieces until the end.
    std::vector<float> interleaved;
    std::vector<float> piece (8192 * (size_t) info.channels);
    for (;;)
    {
        const auto frames = sf_readf_float (sound.get(), piece.data(), 8192);
        if (frames <= 0)
            break;
        // Only the frames actually read are appended, so a short last read adds no stale samples.
        // The size check guards the int indices below, because a format whose length is only rough
        // can pass the check on info.frames.
        interleaved.insert (interleaved.end(), piece.begin(), piece.begin() + frames * info.channels);
        if (interleaved.size() > (size_t) std::numeric_limits<int>::max())
            throw ToolFailure{ "'" + file.getFullPathName() + "' is too long" };
    }
    Audio audio;
    audio.rate = info.samplerate;
    const auto length = static_cast<int> (interleaved.size() / (size_t) info.channels);
    audio.buffer.setSize (2, length);
    // The output always has two channels. Clamping the channel makes a mono file's right side read
    // the same sample as its left: mono frame i fills both sides with interleaved[i], while stereo
    // frame i reads 2i and 2i+1.
    for (int i = 0; i < length; ++i)
        for (int channel = 0; channel < 2; ++channel)
            audio.buffer.setSample (
                channel, i, interleaved[(size_t) (i * info.channels + std::min (channel, info.channels - 1))]);
    return audio;
}

bool isWritableExtension (const juce::File& file) { return container (file).isNotEmpty(); }

OutputFormat outputFormatFor (const juce::File& file, const std::optional<juce::String>& bits)
{
    const auto kind = container (file);
    if (kind.isEmpty())
        throw ToolFailure{ "cannot write '" + file.getFileName() + "': the name must end in .wav, .flac or .aiff" };
    // Without --bits, FLAC gets 24-bit and WAV or AIFF gets 32-bit float, so "out.wav" gives "WAV,
    // 32-bit float".
    const auto sampleType = bits.value_or (kind == "FLAC" ? "24" : "32f");
    const int major = kind == "WAV" ? SF_FORMAT_WAV : kind == "FLAC" ? SF_FORMAT_FLAC : SF_FORMAT_AIFF;
    if (sampleType == "16")
        return { major | SF_FORMAT_PCM_16, kind + ", 16-bit" };
    if (sampleType == "24")
        return { major | SF_FORMAT_PCM_24, kind + ", 24-bit" };
    if (sampleType == "32f" && kind != "FLAC")
        return { major | SF_FORMAT_FLOAT, kind + ", 32-bit float" };
    // "32f" for FLAC and any unknown text both reach this error, which lists the choices for that
    // container.
    throw ToolFailure{ "--bits " + sampleType + " is not for " + kind + " (16, 24"
                       + (kind == "FLAC" ? juce::String (")") : ", 32f)") };
}

void writeAudioFile (const juce::File& file, const Audio& audio, const OutputFormat& format)
{
    // An existing target stays untouched when writing fails. The inner block closes the libsndfile
    // handle before the temporary file replaces the target, so only a finished file takes its
    // place.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        SF_INFO info{};
        // The rate is rounded to the nearest integer, so 44100.4 becomes 44100.
        info.samplerate = static_cast<int> (std::lround (audio.rate));
        info.channels = 2;
        info.format = format.sndfileFormat;
        const SndfilePtr sound (sf_open (temporary.getFile().getFullPathName().toRawUTF8(), SFM_WRITE, &info));
        if (sound == nullptr)
            throw ToolFailure{ "cannot write '" + file.getFullPathName() + "'" };
        // Samples beyond full scale are clipped in the integer formats, as any recorder would. No
        // peak chunk: it carries the time of writing, and the same render should give the same file.
        sf_command (sound.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
        sf_command (sound.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
        const int length = audio.buffer.getNumSamples();
        std::vector<float> interleaved (8192 * 2);
        // One buffer is reused for chunks of 8192 frames, and the last chunk writes only what is
        // left: 20000 samples go out as 8192, 8192 and 3616.
        for (int offset = 0; offset < length; offset += 8192)
        {
            const int n = std::min (8192, length - offset);
            for (int i = 0; i < n; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    interleaved[(size_t) (2 * i + channel)] = audio.buffer.getSample (channel, offset + i);
            if (sf_writef_float (sound.get(), interleaved.data(), n) != n)
                throw ToolFailure{ "cannot write '" + file.getFullPathName() + "' (disk full?)" };
        }
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        throw ToolFailure{ "cannot write '" + file.getFullPathName() + "'" };
}
