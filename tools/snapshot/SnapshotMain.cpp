// tessal-snapshot: renders the whole editor (window shell included, at a zoom) to a PNG without
// showing a window; with --feed or --demo, audio runs through the processor first and the
// editor's refresh follows it, so the scope, readout, meters and lamps show live data.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/AudioFile.h"
#include "common/DemoPhrase.h"
#include "common/ToolSettings.h"
#include "editor/TessalAudioProcessorEditor.h"

namespace
{
// Printed with argument errors and for --help.
const char* const usage =
    "usage: tessal-snapshot OUTPUT.png [--zoom PERCENT] [--preset NAME] [--set ID=TEXT ...] [--feed INPUT | --demo]\n"
    "       tessal-snapshot --help | --version\n"
    "Draws TESSAL's editor to a PNG without opening a window; --feed runs an audio file (any that\n"
    "libsndfile reads) through it first, --demo the built-in phrase, so the displays show live data.\n";

// Runs the audio through the processor block by block, ticking the editor's refresh every 33 ms
// of audio as its timer would.
void feed (TessalAudioProcessor& processor, TessalAudioProcessorEditor& editor, juce::AudioBuffer<float> audio, double rate)
{
    // Fixed stereo in and out at 512-sample blocks, whatever the input file's channel count.
    constexpr int block = 512;
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);
    juce::AudioBuffer<float> chunk (2, block);
    juce::MidiBuffer midi;
    // At 48000 Hz a tick is 1584 samples. Because the counter resets to zero, the refresh comes
    // every fourth 512-sample block (2048 samples, about 43 ms).
    const int tick = (int) (0.033 * rate);
    int sinceTick = 0;
    for (int offset = 0; offset < audio.getNumSamples(); offset += block)
    {
        const int n = std::min (block, audio.getNumSamples() - offset);
        // The last block may be shorter. avoidReallocating reuses the buffer, and its old contents
        // need not be kept because they are overwritten.
        chunk.setSize (2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            chunk.copyFrom (ch, 0, audio, ch, offset, n);
        processor.processBlock (chunk, midi);
        if ((sinceTick += n) >= tick)
        {
            sinceTick = 0;
            editor.timerCallback();
        }
    }
}

int run (const juce::StringArray& args)
{
    juce::String output, preset, feedFile;
    int zoom = 100;
    bool demo = false;
    juce::StringArray settings;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&]
        {
            if (i + 1 >= args.size())
                throw ToolFailure{ arg + " needs a value", true };
            return args[++i];
        };
        if (arg == "--zoom")
            zoom = value().getIntValue();
        else if (arg == "--preset")
            preset = value();
        else if (arg == "--set")
            settings.add (value());
        else if (arg == "--feed")
            feedFile = value();
        else if (arg == "--demo")
            demo = true;
        else if (arg.startsWith ("--"))
            throw ToolFailure{ "unknown option '" + arg + "'", true };
        else if (output.isEmpty())
            output = arg;
        else
            throw ToolFailure{ "only one OUTPUT.png", true };
    }
    if (output.isEmpty() || (demo && feedFile.isNotEmpty()) || zoom < 40 || zoom > 200)
        throw ToolFailure{ "wrong arguments (zoom from 40 to 200)", true };

    TessalAudioProcessor processor;
    if (preset.isNotEmpty())
        applyPresetByName (processor, preset);
    for (const auto& assignment : settings)
    {
        if (!assignment.containsChar ('='))
            throw ToolFailure{ "--set needs ID=TEXT, not '" + assignment + "'", true };
        applyParameterText (processor,
                            assignment.upToFirstOccurrenceOf ("=", false, false).trim(),
                            assignment.fromFirstOccurrenceOf ("=", false, false));
    }
    // The zoom is stored on the processor as well as set on the shell created below.
    processor.setSavedZoomPercent (zoom);

    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    // A reference dynamic_cast throws std::bad_cast if the editor is not of this type.
    auto& shell = dynamic_cast<ZoomableEditor&> (*window);
    shell.setZoomPercent (zoom);
    auto& editor = dynamic_cast<TessalAudioProcessorEditor&> (shell.getContent());
    editor.stopTimer(); // the refresh runs with the audio below instead
    if (demo)
    {
        // The phrase up to its held last note, so the scope and the readout show it.
        auto phrase = makeDemoPhrase (48000.0);
        // Cuts the phrase at 2.6 s (124800 samples at 48000 Hz). Keeping the existing content
        // preserves the audio up to that point.
        phrase.setSize (2, (int) (2.6 * 48000.0), true);
        feed (processor, editor, std::move (phrase), 48000.0);
    }
    else if (feedFile.isNotEmpty())
    {
        auto audio = readAudioFile (juce::File::getCurrentWorkingDirectory().getChildFile (feedFile));
        feed (processor, editor, std::move (audio.buffer), audio.rate);
    }
    // One last refresh, so the displays show the state at the end even when the input was shorter
    // than a tick or absent.
    editor.timerCallback();

    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (output));
    // The PNG is written to a temporary file first, which replaces the target only after a
    // complete write. The inner scope closes the stream before that swap.
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream stream (temporary.getFile());
        if (stream.failedToOpen() || !juce::PNGImageFormat().writeImageToStream (image, stream))
            throw ToolFailure{ "cannot write '" + file.getFullPathName() + "'" };
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        throw ToolFailure{ "cannot write '" + file.getFullPathName() + "'" };
    std::printf ("%s (%d x %d)\n", file.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight());
    return 0;
}
} // namespace

int main (int argc, char** argv) { return runTool (argc, argv, "tessal-snapshot", usage, run); }
