// tessal-render: runs audio through the real TESSAL processor, block by block as a host would.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <optional>
#include <unistd.h>

#include "../common/DemoPhrase.h"
#include "../common/ToolSettings.h"
#include "plugin/PluginProcessor.h"

namespace
{
const char* const usage =
    "usage: tessal-render [options] INPUT.wav OUTPUT.wav\n"
    "       tessal-render [options] --impulse OUTPUT.wav\n"
    "       tessal-render [options] --demo DIRECTORY\n"
    "       tessal-render --list-params | --list-presets\n"
    "options:\n"
    "  --preset NAME    start from a factory or user preset, or a .tspreset file (before any --set)\n"
    "  --set ID=TEXT    set a parameter from its text, e.g. --set decay=5s --set type=Room (repeatable)\n"
    "  --rate HZ        sample rate for --impulse and --demo (default 48000)\n"
    "  --block N        host block size (default 512)\n"
    "  --tail SECONDS   time rendered after the input (default: the plug-in's reported tail)\n";

using Failure = ToolFailure;

struct Options
{
    juce::StringPairArray settings; // parameter ID -> text, in the order given
    juce::StringArray settingOrder;
    double rate = 48000.0;
    int blockSize = 512;
    std::optional<double> tailSeconds;
    juce::String preset;
    bool impulse = false, listParams = false, listPresets = false, demo = false;
    juce::StringArray files;
};

double parseNumberOption (const juce::String& name, const juce::String& text, double minimum)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.eE+-") || trimmed.getDoubleValue() < minimum)
        throw Failure { name + " needs a number of at least " + juce::String (minimum) + ", not '" + text + "'" };
    return trimmed.getDoubleValue();
}

Options parseOptions (const juce::StringArray& args)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw Failure { arg + " needs a value" };
            return args[++i];
        };
        if (arg == "--set")
        {
            const auto assignment = value();
            if (! assignment.containsChar ('='))
                throw Failure { "--set needs ID=TEXT, not '" + assignment + "'" };
            const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
            if (! options.settingOrder.contains (id))
                options.settingOrder.add (id);
            options.settings.set (id, assignment.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (arg == "--preset")
            options.preset = value();
        else if (arg == "--list-presets")
            options.listPresets = true;
        else if (arg == "--rate")
            options.rate = parseNumberOption (arg, value(), 8000.0);
        else if (arg == "--block")
            options.blockSize = static_cast<int> (parseNumberOption (arg, value(), 1.0));
        else if (arg == "--tail")
            options.tailSeconds = parseNumberOption (arg, value(), 0.0);
        else if (arg == "--impulse")
            options.impulse = true;
        else if (arg == "--demo")
            options.demo = true;
        else if (arg == "--list-params")
            options.listParams = true;
        else if (arg.startsWith ("-") && arg != "-")
            throw Failure { "unknown option '" + arg + "'" };
        else
            options.files.add (arg);
    }

    const int expectedFiles = (options.listParams || options.listPresets) ? 0 : (options.impulse || options.demo) ? 1 : 2;
    if (options.files.size() != expectedFiles || (options.impulse && options.demo))
        throw Failure { "wrong arguments; see the usage below", true };
    return options;
}

void listPresets (TessalAudioProcessor& processor)
{
    for (const auto& bank : getFactoryPresetCategories())
    {
        std::printf ("%s\n", bank.toRawUTF8());
        for (const auto& preset : processor.factoryPresets)
            if (preset.category == bank)
                std::printf ("  %s\n", preset.name.toRawUTF8());
    }
    std::printf ("User (%s)\n", processor.getUserPresetsDirectory().getFullPathName().toRawUTF8());
    for (const auto& name : processor.getUserPresetNames())
        std::printf ("  %s\n", name.toRawUTF8());
}

void applySettings (TessalAudioProcessor& processor, const Options& options)
{
    if (options.preset.isNotEmpty())
        applyPresetByName (processor, options.preset);
    for (const auto& id : options.settingOrder)
        applyParameterText (processor, id, options.settings[id]);
}

void listParameters (TessalAudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        std::printf ("%-11s %-15s %s .. %s  default %s\n",
                     parameter->getParameterID().toRawUTF8(),
                     parameter->getName (64).toRawUTF8(),
                     parameter->getText (0.0f, 32).toRawUTF8(),
                     parameter->getText (1.0f, 32).toRawUTF8(),
                     parameter->getText (parameter->getDefaultValue(), 32).toRawUTF8());
    }
}

struct Audio
{
    juce::AudioBuffer<float> buffer;
    double rate = 48000.0;
};

Audio readInput (const juce::File& file)
{
    if (! file.existsAsFile())
        throw Failure { "cannot read '" + file.getFullPathName() + "': no such file" };
    juce::WavAudioFormat wav;
    auto stream = file.createInputStream();
    if (stream == nullptr)
        throw Failure { "cannot read '" + file.getFullPathName() + "'" };
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        throw Failure { "'" + file.getFullPathName() + "' is not a WAV file" };
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw Failure { "'" + file.getFullPathName() + "' has " + juce::String (reader->numChannels)
                        + " channels; mono or stereo only" };
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        throw Failure { "'" + file.getFullPathName() + "' is too long" };

    Audio audio;
    audio.rate = reader->sampleRate;
    const auto length = static_cast<int> (reader->lengthInSamples);
    audio.buffer.setSize (2, length);
    reader->read (&audio.buffer, 0, length, 0, true, true);
    if (reader->numChannels == 1)
        audio.buffer.copyFrom (1, 0, audio.buffer, 0, 0, length); // mono feeds both channels
    return audio;
}

// Written beside the target and renamed over it only once complete, so a failure never leaves a
// partial file or destroys an existing one.
void writeOutput (const juce::File& file, const Audio& audio)
{
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr || stream->failedToOpen())
            throw Failure { "cannot write '" + file.getFullPathName() + "'" };
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), audio.rate, 2, 32, {}, 0));
        if (writer == nullptr)
            throw Failure { "cannot write '" + file.getFullPathName() + "'" };
        stream.release(); // the writer owns it now
        if (! writer->writeFromAudioSampleBuffer (audio.buffer, 0, audio.buffer.getNumSamples()))
            throw Failure { "cannot write '" + file.getFullPathName() + "' (disk full?)" };
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        throw Failure { "cannot write '" + file.getFullPathName() + "'" };
}

class Progress
{
public:
    explicit Progress (double seconds) : shown (seconds > 5.0 && isatty (STDERR_FILENO) != 0) {}

    void update (double fraction)
    {
        if (! shown)
            return;
        const int filled = static_cast<int> (fraction * 40.0);
        std::fprintf (stderr, "\r[%s%s] %3d%%", std::string ((size_t) filled, '#').c_str(),
                      std::string ((size_t) (40 - filled), ' ').c_str(), static_cast<int> (fraction * 100.0));
    }

    ~Progress()
    {
        if (shown)
            std::fprintf (stderr, "\n");
    }

private:
    bool shown;
};

Audio render (TessalAudioProcessor& processor, const Audio& input, const Options& options)
{
    const double tail = options.tailSeconds.value_or (processor.getTailLengthSeconds());
    const int length = input.buffer.getNumSamples() + static_cast<int> (std::ceil (tail * input.rate));
    Audio output;
    output.rate = input.rate;
    output.buffer.setSize (2, length);
    output.buffer.clear();
    output.buffer.copyFrom (0, 0, input.buffer, 0, 0, input.buffer.getNumSamples());
    output.buffer.copyFrom (1, 0, input.buffer, 1, 0, input.buffer.getNumSamples());

    processor.setPlayConfigDetails (2, 2, input.rate, options.blockSize);
    processor.prepareToPlay (input.rate, options.blockSize);
    Progress progress (length / input.rate);
    juce::AudioBuffer<float> block (2, options.blockSize);
    juce::MidiBuffer midi;
    for (int offset = 0; offset < length; offset += options.blockSize)
    {
        const int n = std::min (options.blockSize, length - offset);
        block.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, output.buffer, ch, offset, n);
        processor.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.buffer.copyFrom (ch, offset, block, ch, 0, n);
        progress.update ((double) (offset + n) / length);
    }
    processor.releaseResources();
    return output;
}

int run (const juce::StringArray& args)
{
    const auto options = parseOptions (args);
    TessalAudioProcessor processor;
    if (options.listParams)
    {
        listParameters (processor);
        return 0;
    }
    if (options.listPresets)
    {
        listPresets (processor);
        return 0;
    }
    applySettings (processor, options);

    if (options.demo)
    {
        const juce::File directory (juce::File::getCurrentWorkingDirectory().getChildFile (options.files[0]));
        if (! directory.createDirectory())
            throw Failure { "cannot create '" + directory.getFullPathName() + "'" };
        Audio dry { makeDemoPhrase (options.rate), options.rate };
        const auto dryFile = directory.getChildFile ("tessal-demo-dry.wav");
        const auto wetFile = directory.getChildFile ("tessal-demo-wet.wav");
        writeOutput (dryFile, dry);
        writeOutput (wetFile, render (processor, dry, options));
        std::printf ("Demo phrase: %s\nThrough TESSAL: %s\n", dryFile.getFullPathName().toRawUTF8(),
                     wetFile.getFullPathName().toRawUTF8());
        return 0;
    }

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (options.files.getReference (options.files.size() - 1)));
    Audio input;
    if (options.impulse)
    {
        input.rate = options.rate;
        input.buffer.setSize (2, 1);
        input.buffer.setSample (0, 0, 1.0f);
        input.buffer.setSample (1, 0, 1.0f);
    }
    else
    {
        const juce::File inputFile (juce::File::getCurrentWorkingDirectory().getChildFile (options.files[0]));
        if (inputFile == output || (output.exists() && inputFile.getLinkedTarget() == output.getLinkedTarget()))
            throw Failure { "OUTPUT must not be the INPUT file" };
        input = readInput (inputFile);
    }
    writeOutput (output, render (processor, input, options));
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return runTool (argc, argv, "tessal-render", usage, run);
}
