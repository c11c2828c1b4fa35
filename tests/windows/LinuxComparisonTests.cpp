/*
 * Checks the Windows build against references the Linux build wrote. Each case's impulse and
 * sung-phrase renders are played again through a new instance of the VST3 bundle, set from the
 * case's settings file. The largest sample difference from Linux must stay below -80 dBFS. The
 * Linux and Windows editor pictures are compared tile by tile, and the Windows render tool's
 * impulse output is checked against the Linux impulse render. Every test skips when the Linux
 * editor picture is absent.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "HostedPlugin.h"

// The Windows build against the Linux build of the same sources: settings played through the
// Windows VST3 in this host sound as the Linux renders do, and the Windows editor draws the Linux
// layout. The Linux build's files come from make-references.sh. (Factory presets are chosen in
// TESSAL's own browser, which a host does not see: the cases are set through parameter texts.)
namespace
{
constexpr int blockSize = 512; // tessal-render's
const juce::File references (TESSAL_LINUX_REFERENCES);

// The Linux editor picture stands for the whole reference set. Without it every test skips rather
// than fails, while a set that has the picture but lacks other files fails when those files are
// read.
bool referencesMade() { return references.getChildFile ("editor.linux.png").existsAsFile(); }
constexpr auto noReferences = "no Linux build was given to compare with (configure with -DTESSAL_LINUX_BUILD_DIR=...; "
                              "scripts/test-windows.sh does)";

// On a file that does not open as WAV this records a failure and returns an empty buffer, so the
// caller goes on with no channels and no samples. The stream is handed to the format, which
// deletes it if opening fails.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return {};
    }
    juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

// The bundle in a new instance, set as the case's settings file says ("Parameter=text" lines).
std::unique_ptr<juce::AudioPluginInstance> loadWithSettings (const juce::File& settings, double rate)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, TESSAL_VST3_BUNDLE);
    // The bundle must report exactly one plug-in; any other count, zero included, fails the case
    // and returns nullptr.
    if (types.size() != 1)
    {
        ADD_FAILURE() << "the bundle shows " << types.size() << " plug-ins";
        return nullptr;
    }
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], rate, blockSize, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return nullptr;
    }
    juce::StringArray lines;
    // Each non-empty line is split at its first '=', so a text that itself holds '=' stays whole.
    // A line without '=' gives the whole line as the name and an empty text.
    settings.readLines (lines);
    lines.removeEmptyStrings();
    for (const auto& line : lines)
    {
        const auto name = line.upToFirstOccurrenceOf ("=", false, false);
        const auto text = line.fromFirstOccurrenceOf ("=", false, false);
        auto* parameter = parameterNamed (*plugin, name);
        if (parameter == nullptr)
        {
            // An unknown name stops the load at once, so later lines are not applied and the case
            // fails instead of running with the defaults.
            ADD_FAILURE() << "no parameter named " << name;
            return nullptr;
        }
        // The text goes through the parameter's own conversion from text to value, so a case is
        // set by what the parameter displays, not by a normalised number.
        parameter->setValue (parameter->getValueForText (text));
    }
    return plugin;
}

// Plays input, then silence up to length, through a plug-in as tessal-render does.
juce::AudioBuffer<float> play (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int length, double rate)
{
    // The result is always stereo and exactly length samples long: the input is copied into a
    // cleared buffer, cut short when it is longer, and the rest stays silent. For example, the
    // one-sample impulse played to a 96000-sample reference gives one sample of 1.0 and 95999
    // zeros per channel.
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    for (int ch = 0; ch < 2; ++ch)
        audio.copyFrom (ch, 0, input, ch, 0, std::min (length, input.getNumSamples()));
    playThrough (plugin, audio, rate, blockSize);
    return audio;
}

double largestDifferenceInDecibels (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The -200 dB floor makes identical renders give -200 rather than minus infinity. A difference
    // of 0.0001 comes out as -80 dB, which just misses the tests' strict bound.
    return juce::Decibels::gainToDecibels (static_cast<double> (largestDifference (a, b)), -200.0);
}
} // namespace

TEST (LinuxBuild, RendersSoundAsOnLinux)
{
    if (!referencesMade())
        GTEST_SKIP() << noReferences;
    constexpr double rate = 48000.0; // tessal-render's
    juce::AudioBuffer<float> impulse (2, 1);
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);

    // Each "<name>.impulse.wav" names one case, and its settings file and demo folder are found by
    // that name: "x.impulse.wav" leads to "x.settings" and "x.demo".
    const auto impulseFiles = references.findChildFiles (juce::File::findFiles, false, "*.impulse.wav");
    ASSERT_FALSE (impulseFiles.isEmpty());
    for (const auto& impulseFile : impulseFiles)
    {
        const auto name = impulseFile.getFileName().upToLastOccurrenceOf (".impulse.wav", false, false);
        const auto demo = references.getChildFile (name + ".demo");
        const struct
        {
            const char* name;
            juce::AudioBuffer<float> dry, linux;
        } renders[] = { { "impulse", impulse, readWav (impulseFile) },
                        { "sung phrase",
                          readWav (demo.getChildFile ("tessal-demo-dry.wav")),
                          readWav (demo.getChildFile ("tessal-demo-wet.wav")) } };
        for (const auto& render : renders)
        {
            // Each render gets a new instance, so no state from the impulse run reaches the sung
            // phrase.
            auto plugin = loadWithSettings (references.getChildFile (name + ".settings"), rate);
            ASSERT_NE (plugin, nullptr);
            // The Windows output is made exactly as long as the Linux render, so the two buffers
            // line up sample for sample.
            const auto windows = play (*plugin, render.dry, render.linux.getNumSamples(), rate);
            const auto difference = largestDifferenceInDecibels (windows, render.linux);
            std::cout << name << ", " << render.name << ": peak "
                      << juce::Decibels::gainToDecibels (render.linux.getMagnitude (0, render.linux.getNumSamples()))
                      << " dBFS, largest difference from Linux " << difference << " dBFS" << std::endl;
            EXPECT_LT (difference, -80.0) << name << ", " << render.name;
        }
    }
}

// Text is drawn from GDI's glyph outlines on Windows and FreeType's on Linux, so glyph edges
// differ a little; the pictures are compared in tiles by their mean colour, which a panel out of
// place, a missing control or text in another size or place changes and anti-aliasing does not.
TEST (LinuxBuild, EditorDrawsTheLinuxLayout)
{
    if (!referencesMade())
        GTEST_SKIP() << noReferences;
    const auto linux = juce::ImageFileFormat::loadFrom (references.getChildFile ("editor.linux.png"));
    const auto windows = juce::ImageFileFormat::loadFrom (references.getChildFile ("editor.windows.png"));
    ASSERT_TRUE (linux.isValid() && windows.isValid());
    ASSERT_EQ (windows.getBounds(), linux.getBounds());

    // Tiles that would run past the right or bottom edge are skipped. A 1000-pixel-wide picture
    // gives 62 columns of tiles and leaves its last 8 pixels unmeasured.
    constexpr int tile = 16;
    const auto meanColour = [] (const juce::Image& image, int x0, int y0)
    {
        std::array<double, 3> sum{};
        for (int y = y0; y < y0 + tile; ++y)
            for (int x = x0; x < x0 + tile; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                sum[0] += c.getRed();
                sum[1] += c.getGreen();
                sum[2] += c.getBlue();
            }
        for (auto& s : sum)
            s /= tile * tile;
        return sum;
    };
    struct Tile
    {
        double apart;
        int x, y;
    };
    std::vector<Tile> tiles;
    for (int y = 0; y + tile <= linux.getHeight(); y += tile)
        for (int x = 0; x + tile <= linux.getWidth(); x += tile)
        {
            // A tile's distance is its largest difference over the three channels' mean values, on
            // the 0 to 255 scale.
            const auto a = meanColour (linux, x, y), b = meanColour (windows, x, y);
            double apart = 0.0;
            for (int c = 0; c < 3; ++c)
                apart = std::max (apart, std::abs (a[c] - b[c]));
            tiles.push_back ({ apart, x, y });
        }
    // With the tiles sorted from most apart down, the front one is the largest and the first eight
    // are the ones reported.
    std::sort (tiles.begin(), tiles.end(), [] (const Tile& a, const Tile& b) { return a.apart > b.apart; });
    const auto tilesApart = std::count_if (tiles.begin(), tiles.end(), [] (const Tile& t) { return t.apart > 6.0; });
    const auto largest = tiles.front().apart;
    std::cout << windows.getWidth() << " x " << windows.getHeight() << " pixels; of " << tiles.size() << " tiles of " << tile
              << " pixels, " << tilesApart << " differ by more than 6 of 255 in mean colour; the most apart:";
    for (size_t i = 0; i < 8; ++i)
        std::cout << " " << juce::roundToInt (tiles[i].apart) << " at (" << tiles[i].x << ", " << tiles[i].y << ")";
    std::cout << std::endl;
    // The picture passes when no tile's mean colour moves by more than 64 levels. At most 3 % of
    // tiles may move by more than 6 levels; with integer division, 2000 tiles allow 60.
    EXPECT_LE (largest, 64.0);
    EXPECT_LE (tilesApart, static_cast<long> (tiles.size() * 3 / 100));
}

// tessal-render.exe under wine renders what tessal-render does on Linux.
TEST (LinuxBuild, RenderToolRendersAsOnLinux)
{
    if (!referencesMade())
        GTEST_SKIP() << noReferences;
    const auto renders = references.findChildFiles (juce::File::findFiles, false, "*.render-tool.wav");
    // Exactly one render-tool output is expected. Its name picks the Linux impulse render to
    // compare with, and the lengths must match exactly because nothing here pads either file.
    ASSERT_EQ (renders.size(), 1);
    const auto name = renders[0].getFileName().upToFirstOccurrenceOf (".render-tool.wav", false, false);
    const auto windows = readWav (renders[0]);
    const auto linux = readWav (references.getChildFile (name + ".impulse.wav"));
    ASSERT_EQ (windows.getNumSamples(), linux.getNumSamples());
    const auto difference = largestDifferenceInDecibels (windows, linux);
    std::cout << name << ", impulse through tessal-render.exe: largest difference from Linux " << difference << " dBFS"
              << std::endl;
    EXPECT_LT (difference, -80.0);
}
