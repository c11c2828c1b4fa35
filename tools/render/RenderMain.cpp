// tessal-render: runs audio through the real TESSAL processor, block by block as a host would.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <optional>
#include <unistd.h>

#include "common/AudioFile.h"
#include "common/DemoPhrase.h"
#include "common/OfflineRender.h"
#include "common/ToolSettings.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Printed with argument errors and for --help; the option texts match what parseOptions accepts.
const char* const usage = "usage: tessal-render [options] INPUT OUTPUT\n"
                          "       tessal-render [options] -o DIRECTORY INPUT...\n"
                          "       tessal-render [options] --impulse OUTPUT\n"
                          "       tessal-render [options] --demo DIRECTORY\n"
                          "       tessal-render --list-params | --list-presets | --help | --version\n"
                          "Runs audio through TESSAL, block by block as a host would. INPUT is any file libsndfile reads\n"
                          "(WAV, FLAC, Ogg/Vorbis, AIFF, MP3...); OUTPUT is WAV, FLAC or AIFF, by its extension.\n"
                          "options:\n"
                          "  --preset NAME    start from a factory or user preset, or a .tspreset file (before any --set)\n"
                          "  --set ID=TEXT    set a parameter, by ID or name, from its text, e.g. --set decay=5s\n"
                          "                   --set type=Room (repeatable)\n"
                          "  -o DIRECTORY     write each INPUT there, under its own name (as .wav when its format\n"
                          "                   cannot be written)\n"
                          "  --bits 16|24|32f sample type written (default 32f for WAV and AIFF, 24 for FLAC)\n"
                          "  --rate HZ        sample rate for --impulse and --demo (default 48000)\n"
                          "  --block N        host block size (default 512)\n"
                          "  --tail SECONDS   time rendered after the input (default: the plug-in's reported tail);\n"
                          "                   with --set freeze=On the input's tail is frozen where it ends\n"
                          "                   and held this long\n"
                          "  -h, --help       this text;  --version  the version\n";

using Failure = ToolFailure;

// Everything parsed from the command line; run and render read it, nothing changes it afterwards.
struct Options
{
    juce::StringPairArray settings; // parameter ID -> text, in the order given
    // First-seen order of the IDs; a repeated --set keeps its first place, while the settings map
    // keeps its last text.
    juce::StringArray settingOrder;
    double rate = 48000.0;
    int blockSize = 512;
    // Left empty unless --tail is given, so render can fall back to the processor's reported tail.
    std::optional<double> tailSeconds;
    juce::String preset;
    bool impulse = false, listParams = false, listPresets = false, demo = false;
    // Already checked to be 16, 24 or 32f when set; left empty, outputFormatFor chooses.
    std::optional<juce::String> bits;
    juce::String outputDirectory;
    juce::StringArray files;
};

// The character check rejects text with units, such as "5s", before the value is used. The check
// against the minimum rejects, for example, "--block 0". A value that passes is returned
// unrounded, so "--block 2.7" becomes 2 after its caller's cast.
double parseNumberOption (const juce::String& name, const juce::String& text, double minimum)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789.eE+-") || trimmed.getDoubleValue() < minimum)
        throw Failure{ name + " needs a number of at least " + juce::String (minimum) + ", not '" + text + "'" };
    return trimmed.getDoubleValue();
}

// Reads arguments left to right. Options may come in any order and may be mixed with the file
// names. The number of files is then checked against the mode.
Options parseOptions (const juce::StringArray& args)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Consumes the next argument by advancing i, so a value such as "-o out" is never parsed
        // again as an option or a file.
        const auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw Failure{ arg + " needs a value" };
            return args[++i];
        };
        if (arg == "--set")
        {
            const auto assignment = value();
            if (!assignment.containsChar ('='))
                throw Failure{ "--set needs ID=TEXT, not '" + assignment + "'" };
            const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
            if (!options.settingOrder.contains (id))
                options.settingOrder.add (id);
            // Only the text after the first '=' is kept, untrimmed, so "--set type=Room" and
            // values that hold '=' pass through as written.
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
        else if (arg == "-o")
            options.outputDirectory = value();
        else if (arg == "--bits")
        {
            options.bits = value().trim();
            if (!juce::StringArray{ "16", "24", "32f" }.contains (*options.bits))
                throw Failure{ "--bits takes 16, 24 or 32f, not '" + *options.bits + "'" };
        }
        else if (arg == "--demo")
            options.demo = true;
        else if (arg == "--list-params")
            options.listParams = true;
        else if (arg.startsWith ("-") && arg != "-")
            throw Failure{ "unknown option '" + arg + "'" };
        else
            options.files.add (arg);
    }

    const bool listing = options.listParams || options.listPresets;
    const bool batch = options.outputDirectory.isNotEmpty();
    // Listing takes no files. With -o there must be at least one input, and neither --impulse nor
    // --demo. Otherwise --impulse takes one file (the output), --demo takes one (the directory),
    // and a plain render takes two (input and output).
    const bool filesFit = listing ? options.files.isEmpty()
                          : batch ? !options.files.isEmpty() && !options.impulse && !options.demo
                                  : options.files.size() == ((options.impulse || options.demo) ? 1 : 2);
    if (!filesFit || (options.impulse && options.demo))
        throw Failure{ "wrong arguments; see the usage below", true };
    return options;
}

// Category names come from the outer loop, so presets appear grouped under their category in that
// list's order. User presets follow, under their folder.
void listPresets (TessalAudioProcessor& processor)
{
    for (const auto& bank : getFactoryPresetCategories())
    {
        std::printf ("%s\n", bank.toRawUTF8());
        for (const auto& preset : processor.presets.getFactoryPresets())
            if (preset.category == bank)
                std::printf ("  %s\n", preset.name.toRawUTF8());
    }
    std::printf ("User (%s)\n", processor.presets.getUserPresetsDirectory().getFullPathName().toRawUTF8());
    for (const auto& name : processor.presets.getUserPresetNames())
        std::printf ("  %s\n", name.toRawUTF8());
}

// The preset goes first and the --set values after it, in order given. A --set therefore overrides
// the preset wherever it appears on the command line.
void applySettings (TessalAudioProcessor& processor, const Options& options)
{
    if (options.preset.isNotEmpty())
        applyPresetByName (processor, options.preset);
    for (const auto& id : options.settingOrder)
        applyParameterText (processor, id, options.settings[id]);
}

// A range is shown as the parameter's text at the normalized ends 0 and 1, together with its
// default.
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

// A progress bar on standard error, for a terminal, once a render has taken more than a second.
class Progress
{
public:
    // Progress is drawn only when standard error is a terminal, so redirected logs stay free of
    // carriage-return lines.
    explicit Progress (const juce::String& what) : label (what), terminal (isatty (STDERR_FILENO) != 0) {}

    void update (double fraction)
    {
        // Redrawn only when the percentage moves: a render in tiny blocks reports millions of times.
        const int percent = static_cast<int> (fraction * 100.0);
        // Nothing is drawn during the first second, which keeps short renders silent.
        if (!terminal || percent == shownPercent || juce::Time::getMillisecondCounterHiRes() - started < 1000.0)
            return;
        shown = true;
        shownPercent = percent;
        // The bar is 40 cells wide: a fraction of 0.5 gives 20 '#', 20 spaces and " 50%".
        const int filled = static_cast<int> (fraction * 40.0);
        std::fprintf (stderr,
                      "\r%s [%s%s] %3d%%",
                      label.toRawUTF8(),
                      std::string ((size_t) filled, '#').c_str(),
                      std::string ((size_t) (40 - filled), ' ').c_str(),
                      percent);
    }

    // Ends the bar's line, so output printed after it starts on a fresh line.
    ~Progress()
    {
        if (shown)
            std::fprintf (stderr, "\n");
    }

private:
    juce::String label;
    bool terminal, shown = false;
    int shownPercent = -1;
    double started = juce::Time::getMillisecondCounterHiRes();
};

// With FREEZE on, the input plays into the reverb unfrozen and the freeze comes on where it ends:
// the tail rendered after it is the input's reverb, held (for --tail seconds, or as long as the
// unfrozen settings' tail).
Audio render (TessalAudioProcessor& processor, const Audio& input, const Options& options, const juce::String& label)
{
    // The normalized value is read as on above 0.5. It is switched off before the tail length is
    // asked for, so the default tail is that of the unfrozen settings. The end-of-input callback
    // switches it back on. With -o, that also leaves FREEZE on for the next file's render.
    auto& freeze = *processor.parameters.getParameter (ParameterIDs::freeze);
    const bool freezeAfterInput = freeze.getValue() > 0.5f;
    if (freezeAfterInput)
        freeze.setValueNotifyingHost (0.0f);
    Progress progress (label);
    return renderOffline (
        processor,
        input,
        options.blockSize,
        options.tailSeconds.value_or (processor.getTailLengthSeconds()),
        [&progress] (double done) { progress.update (done); },
        [&freeze, freezeAfterInput]
        {
            if (freezeAfterInput)
                freeze.setValueNotifyingHost (1.0f);
        });
}

// What a render wrote, in one line: the file, its format, length and peak level.
void report (const juce::File& file, const Audio& audio, const OutputFormat& format)
{
    // The peak is taken across all channels and samples; a peak of 0.5 prints as -6.0 dBFS.
    const float peak = audio.buffer.getMagnitude (0, audio.buffer.getNumSamples());
    // An all-zero buffer prints "silent" instead of an infinite negative level.
    const auto level = peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak), 1) + " dBFS" : juce::String ("silent");
    std::printf ("%s: %s, %g Hz, %.2f s, peak %s\n",
                 file.getFullPathName().toRawUTF8(),
                 format.description.toRawUTF8(),
                 audio.rate,
                 audio.buffer.getNumSamples() / audio.rate,
                 level.toRawUTF8());
}

void renderFile (TessalAudioProcessor& processor, const juce::File& inputFile, const juce::File& output, const Options& options)
{
    // Compares link targets when the output exists, so a symlink to the input is refused as well
    // as the same path.
    if (inputFile == output || (output.exists() && inputFile.getLinkedTarget() == output.getLinkedTarget()))
        throw Failure{ "OUTPUT must not be the INPUT file" };
    // The output format is resolved before the render starts.
    const auto format = outputFormatFor (output, options.bits);
    const auto wet = render (processor, readAudioFile (inputFile), options, inputFile.getFileName());
    writeAudioFile (output, wet, format);
    report (output, wet, format);
}

int run (const juce::StringArray& args)
{
    // The processor is created even when only listing, because the parameter and preset lists come
    // from it.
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
    // One processor and one set of settings serve every file of a batch, rendered one after
    // another.
    applySettings (processor, options);
    const auto here = juce::File::getCurrentWorkingDirectory();

    if (options.demo)
    {
        // In demo mode the single file argument is the directory to create.
        const auto directory = here.getChildFile (options.files[0]);
        if (!directory.createDirectory())
            throw Failure{ "cannot create '" + directory.getFullPathName() + "'" };
        const Audio dry{ makeDemoPhrase (options.rate), options.rate };
        const auto dryFile = directory.getChildFile ("tessal-demo-dry.wav");
        const auto wetFile = directory.getChildFile ("tessal-demo-wet.wav");
        // The dry and wet files share the format chosen from the wet file's name and --bits.
        const auto format = outputFormatFor (wetFile, options.bits);
        writeAudioFile (dryFile, dry, format);
        const auto wet = render (processor, dry, options, "demo");
        writeAudioFile (wetFile, wet, format);
        std::printf ("Demo phrase: %s\nThrough TESSAL: %s\n",
                     dryFile.getFullPathName().toRawUTF8(),
                     wetFile.getFullPathName().toRawUTF8());
        return 0;
    }

    if (options.outputDirectory.isNotEmpty())
    {
        const auto directory = here.getChildFile (options.outputDirectory);
        if (!directory.createDirectory())
            throw Failure{ "cannot create '" + directory.getFullPathName() + "'" };
        for (const auto& name : options.files)
        {
            const auto inputFile = here.getChildFile (name);
            // Keeps the input's name when its extension can be written, else swaps in .wav:
            // "song.mp3" becomes "song.wav".
            const auto output = directory.getChildFile (
                isWritableExtension (inputFile) ? inputFile.getFileName() : inputFile.getFileNameWithoutExtension() + ".wav");
            renderFile (processor, inputFile, output, options);
        }
        return 0;
    }

    // The last file argument is the output. For --impulse that is the only argument.
    const auto output = here.getChildFile (options.files.getReference (options.files.size() - 1));
    if (options.impulse)
    {
        // A one-sample stereo unit impulse, so the written file is the processor's response plus
        // its tail.
        Audio impulse;
        impulse.rate = options.rate;
        impulse.buffer.setSize (2, 1);
        impulse.buffer.setSample (0, 0, 1.0f);
        impulse.buffer.setSample (1, 0, 1.0f);
        const auto format = outputFormatFor (output, options.bits);
        const auto wet = render (processor, impulse, options, "impulse");
        writeAudioFile (output, wet, format);
        report (output, wet, format);
        return 0;
    }
    renderFile (processor, here.getChildFile (options.files[0]), output, options);
    return 0;
}
} // namespace

int main (int argc, char** argv) { return runTool (argc, argv, "tessal-render", usage, run); }
