/*
 * Runs the render and snapshot command-line tools as child processes and checks their exit codes,
 * printed messages and the files they write or leave alone. Each test gets a fresh scratch
 * directory from the fixture, and runTool starts a process with stdout and stderr merged, waiting
 * up to 60 s. WAV files are made and read through JUCE for exact sample checks, while libsndfile
 * helpers make and read FLAC, Ogg, AIFF and MP3 as another program would. Tool paths and the
 * project version come from macros.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <sndfile.h>

// Runs the tessal-render and tessal-snapshot commands as a user would and checks its files and messages.
namespace
{
struct Result
{
    int exitCode;
    juce::String output;
};

struct RenderTool : testing::Test
{
    // Only the unique path of this temporary file is used: SetUp makes a directory there and
    // TearDown removes it with all its contents.
    juce::TemporaryFile scratch{ "" };
    juce::File dir;

    void SetUp() override
    {
        dir = scratch.getFile();
        // ASSERT in SetUp stops the test when the scratch directory cannot be made.
        ASSERT_TRUE (dir.createDirectory());
    }

    void TearDown() override { dir.deleteRecursively(); }

    static Result run (juce::StringArray args) { return runTool (TESSAL_RENDER_TOOL, std::move (args)); }

    // The tool path becomes the first argument. Failure to start or a timeout is recorded with
    // EXPECT, not ASSERT, so the caller still gets a Result to check.
    static Result runTool (const char* tool, juce::StringArray args)
    {
        args.insert (0, tool);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        return { static_cast<int> (process.getExitCode()), output };
    }

    // Reads a whole WAV file into a buffer, filling rate and bits when asked. An unreadable file
    // gives an empty buffer and leaves rate and bits unset.
    static juce::AudioBuffer<float> read (const juce::File& file, double* rate = nullptr, int* bits = nullptr)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        if (rate != nullptr)
            *rate = reader->sampleRate;
        if (bits != nullptr)
            *bits = (int) reader->bitsPerSample;
        return buffer;
    }

    // Writes the buffer as 24-bit WAV at the given rate.
    static void write (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) buffer.getNumChannels(), 24, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    // A sine at 0.05 rad per sample with amplitude 0.25, the same on every channel.
    static juce::AudioBuffer<float> tone (int channels, int length)
    {
        juce::AudioBuffer<float> buffer (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, 0.25f * std::sin (0.05f * (float) i));
        return buffer;
    }
};

// RMS of channel 0 over samples [from, to); needs to > from.
float rms (const juce::AudioBuffer<float>& b, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) b.getSample (0, i) * b.getSample (0, i);
    return (float) std::sqrt (sum / (to - from));
}
} // namespace

TEST_F (RenderTool, GoldenImpulseAtDefaults)
{
    const auto out = dir.getChildFile ("ir.wav");
    const auto result = run ({ "--impulse", out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    double rate = 0.0;
    int bits = 0;
    const auto ir = read (out, &rate, &bits);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (bits, 32);
    ASSERT_EQ (ir.getNumChannels(), 2);
    // 148321 samples at 48 kHz: the impulse plus a 3.09 s tail.
    EXPECT_NEAR (ir.getNumSamples(), 1 + 3.09 * 48000.0, 1.0); // the impulse and the reported tail
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < ir.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (ir.getSample (ch, i)));

    // The dry impulse at full level, then nothing until the 30 ms pre-delay has passed.
    EXPECT_NEAR (ir.getSample (0, 0), 1.0f, 1.0e-6f);
    // Samples 1 to 1400 (about 29 ms) must be silent, just short of the 1440 samples that 30 ms
    // makes at 48 kHz.
    EXPECT_LT (ir.getMagnitude (0, 1, 1400), 1.0e-6f);
    // early is the RMS of the half second after the pre-delay, late that of the final half second.
    const float early = rms (ir, 1440, 1440 + 24000), late = rms (ir, ir.getNumSamples() - 24000, ir.getNumSamples());
    EXPECT_GT (early, 1.0e-3f);
    // The tail must fall by more than 26 dB (a factor of 20) between the two windows.
    EXPECT_LT (late, early * 0.05f);
}

TEST_F (RenderTool, SettingsAndMonoInput)
{
    const auto in = dir.getChildFile ("mono.wav"), out = dir.getChildFile ("out.wav");
    // A mono 44.1 kHz input checks that rate is kept and that mono becomes stereo.
    write (in, tone (1, 4800), 44100.0);
    const auto result = run ({ "--set",
                               "mix=0%",
                               "--set",
                               "type=Room",
                               "--set",
                               "decay=800 ms",
                               "--tail",
                               "0.1",
                               "--block",
                               "100",
                               in.getFullPathName(),
                               out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    double rate = 0.0;
    const auto rendered = read (out, &rate);
    EXPECT_EQ (rate, 44100.0);
    ASSERT_EQ (rendered.getNumChannels(), 2);
    // 0.1 s of tail at 44.1 kHz adds 4410 samples.
    EXPECT_EQ (rendered.getNumSamples(), 4800 + 4410);
    const auto original = tone (1, 4800);
    for (int i = 0; i < 4800; ++i)
    {
        // The tolerance covers the 24-bit rounding of the written input.
        ASSERT_NEAR (rendered.getSample (0, i), original.getSample (0, i), 1.0e-6f) << i; // dry only at mix 0
        ASSERT_EQ (rendered.getSample (0, i), rendered.getSample (1, i)) << i;
    }
}

// With FREEZE on, the input's reverb is frozen where the input ends and held through --tail:
// where the unfrozen render has died away, the frozen one is still at its level.
TEST_F (RenderTool, FreezeHoldsTheInputsTailThroughTheTail)
{
    constexpr double rate = 48000.0;
    const auto in = dir.getChildFile ("burst.wav");
    juce::AudioBuffer<float> burst (2, (int) (0.5 * rate));
    // A fixed seed makes the noise burst the same on every run.
    juce::Random random (5);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < burst.getNumSamples(); ++i)
            burst.setSample (ch, i, 0.5f * random.nextFloat() - 0.25f);
    write (in, burst, rate);
    const auto frozenFile = dir.getChildFile ("frozen.wav"), plainFile = dir.getChildFile ("plain.wav");
    // The same burst is rendered twice, once frozen and once not, with the same other settings.
    for (const auto& [file, freeze] : { std::pair{ frozenFile, "freeze=On" }, std::pair{ plainFile, "freeze=Off" } })
    {
        const auto result = run ({ "--set",
                                   freeze,
                                   "--set",
                                   "mix=100%",
                                   "--set",
                                   "decay=1s",
                                   "--tail",
                                   "6",
                                   in.getFullPathName(),
                                   file.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.output;
    }
    const auto frozen = read (frozenFile), plain = read (plainFile);
    // 0.5 s of input plus 6 s of tail is 312000 samples.
    ASSERT_EQ (frozen.getNumSamples(), (int) (6.5 * rate));
    // 1e-12 keeps log10 away from zero, so silence reads −240 dB rather than minus infinity.
    const auto db = [] (float x) { return 20.0f * std::log10 (x + 1.0e-12f); };
    // RMS of one second of channel 0, starting at from seconds.
    const auto second = [&] (const juce::AudioBuffer<float>& b, double from)
    { return rms (b, (int) (from * rate), (int) ((from + 1.0) * rate)); };
    EXPECT_GT (db (second (frozen, 0.5)), -40.0f) << "the input's tail, frozen";
    // The last second must sit within 1 dB of the second that starts as the input ends.
    EXPECT_NEAR (db (second (frozen, 5.5)), db (second (frozen, 1.0)), 1.0) << "held to the end";
    // With a 1 s decay the unfrozen render must be at least 60 dB below the frozen one in the last
    // second.
    EXPECT_LT (db (second (plain, 5.5)), db (second (frozen, 5.5)) - 60.0f) << "where the unfrozen tail has gone";
}

TEST_F (RenderTool, ListsParameters)
{
    const auto result = run ({ "--list-params" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.output.contains ("decay"));
    EXPECT_TRUE (result.output.contains ("default 2.20 s"));
    // One line per parameter is expected: 16 in all.
    EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 16);
}

TEST_F (RenderTool, BadInputFailsClearlyAndLeavesFilesAlone)
{
    const auto wavIn = dir.getChildFile ("in.wav"), existing = dir.getChildFile ("existing.wav");
    const auto text = dir.getChildFile ("notes.wav"), surround = dir.getChildFile ("surround.wav");
    write (wavIn, tone (2, 4800), 48000.0);
    // Three channels, so the input is neither mono nor stereo.
    write (surround, tone (3, 4800), 48000.0);
    text.replaceWithText ("this is not audio");
    // An existing output whose text must survive every failed run.
    existing.replaceWithText ("keep me");

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    const auto in = wavIn.getFullPathName(), out = existing.getFullPathName();
    // Each argument list must fail with a nonzero exit, contain its message and start with the
    // tool's name.
    const Case cases[] = {
        { { dir.getChildFile ("missing.wav").getFullPathName(), out }, "no such file" },
        { { text.getFullPathName(), out }, "is not an audio file" },
        { { surround.getFullPathName(), out }, "mono or stereo only" },
        { { "--wobble", in, out }, "unknown option '--wobble'" },
        { { "--set", "reverbness=3", in, out }, "unknown parameter 'reverbness'" },
        { { "--set", "decay=long", in, out }, "'long' is not a value for decay" },
        { { "--set", "type=Hall", in, out }, "'Hall' is not a value for type" },
        { { "--block", "zero", in, out }, "--block needs a number" },
        { { in, in }, "must not be the INPUT" },
        { { in }, "wrong arguments" },
        { { in, dir.getChildFile ("no/such/folder/out.wav").getFullPathName() }, "cannot write" },
    };
    for (const auto& c : cases)
    {
        const auto result = run (c.args);
        EXPECT_NE (result.exitCode, 0) << c.args.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        EXPECT_TRUE (result.output.startsWith ("tessal-render: ")) << result.output;
        EXPECT_EQ (existing.loadFileAsString(), "keep me") << c.args.joinIntoString (" ");
    }
    EXPECT_EQ (read (wavIn).getNumSamples(), 4800); // never overwritten
    // The nested output folder must not be created on the way to failing.
    EXPECT_FALSE (dir.getChildFile ("no").exists());
    // Nothing but the files made above: no temporaries left behind.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 4);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 4);
}

TEST_F (RenderTool, Presets)
{
    // The tool's user presets live under this test's own home.
    const auto savedHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    // Only EXPECT is used below, so even a failing check reaches the line that restores HOME.
    setenv ("HOME", dir.getFullPathName().toRawUTF8(), 1);
    const auto userFolder = dir.getChildFile (".config/Application Support/Corvane Audio/TESSAL/UserPresets");
    userFolder.createDirectory();
    // A user preset that sets decay to 9, and a loose preset file that sets mix to 0.
    userFolder.getChildFile ("My Hall.tspreset")
        .replaceWithText (R"(<TessalPreset name="My Hall"><P id="decay" v="9"/></TessalPreset>)");
    const auto loose = dir.getChildFile ("loose.tspreset");
    loose.replaceWithText (R"(<TessalPreset name="Loose"><P id="mix" v="0"/></TessalPreset>)");

    const auto listing = run ({ "--list-presets" });
    EXPECT_EQ (listing.exitCode, 0);
    // Factory presets are listed under category headings with two-space indents, and user presets
    // after a heading starting "User (".
    EXPECT_TRUE (listing.output.contains ("Vocals\n  Silk Vocal Plate"));
    EXPECT_TRUE (listing.output.contains ("FX\n  Boing Machine"));
    EXPECT_TRUE (listing.output.fromFirstOccurrenceOf ("User (", false, false).contains ("My Hall"));

    // Preset arguments come first, then a 0.5 s tail and an impulse render; returns an empty
    // buffer when nothing was written.
    const auto render = [&] (juce::StringArray presetArgs, const char* name)
    {
        const auto out = dir.getChildFile (name);
        presetArgs.addArray (juce::StringArray{ "--tail", "0.5", "--impulse", out.getFullPathName() });
        const auto result = run (presetArgs);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return read (out);
    };
    const auto defaults = render ({}, "default.wav");
    const auto silk = render ({ "--preset", "Silk Vocal Plate" }, "silk.wav");
    const auto mine = render ({ "--preset", "My Hall" }, "mine.wav");
    const auto dryOnly = render ({ "--preset", loose.getFullPathName() }, "loose.wav");
    // Two renders differ when channel 0 is more than 1e-3 apart at any sample of their common
    // length.
    const auto differs = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = std::max (largest, std::abs (a.getSample (0, i) - b.getSample (0, i)));
        return largest > 1.0e-3f;
    };
    EXPECT_TRUE (differs (silk, defaults));
    EXPECT_TRUE (differs (mine, defaults));
    // Samples 1 to the end must be silent: with mix 0 only the dry impulse at sample 0 remains.
    EXPECT_LT (dryOnly.getMagnitude (0, 1, dryOnly.getNumSamples() - 1), 1.0e-6f); // mix 0: the impulse alone

    // A misspelt name must fail, name the closest preset and write no file.
    const auto unknown = run ({ "--preset", "Silk Vocal Plait", "--impulse", dir.getChildFile ("x.wav").getFullPathName() });
    EXPECT_NE (unknown.exitCode, 0);
    EXPECT_TRUE (unknown.output.contains ("no preset called 'Silk Vocal Plait'; closest: \"Silk Vocal Plate\""))
        << unknown.output;
    EXPECT_FALSE (dir.getChildFile ("x.wav").exists());
    setenv ("HOME", savedHome.toRawUTF8(), 1);
}

TEST_F (RenderTool, DemoWritesDryAndWet)
{
    const auto result = run ({ "--demo", dir.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto dry = read (dir.getChildFile ("tessal-demo-dry.wav"));
    const auto wet = read (dir.getChildFile ("tessal-demo-wet.wav"));
    // The dry phrase must be audible, and the wet render must run longer than it.
    EXPECT_GT (dry.getMagnitude (0, 0, dry.getNumSamples()), 0.1f);
    EXPECT_GT (wet.getNumSamples(), dry.getNumSamples());
    // The phrase ends at 3 s; the reverb keeps sounding after it.
    EXPECT_LT (dry.getMagnitude (0, 3 * 48000 + 100, 48000), 1.0e-6f);
    EXPECT_GT (wet.getMagnitude (0, 3 * 48000 + 100, 48000), 1.0e-3f);
}

TEST_F (RenderTool, SnapshotDrawsTheEditorWithLiveData)
{
    const auto quiet = dir.getChildFile ("quiet.png");
    const auto live = dir.getChildFile ("live.png");
    const auto quietRun = runTool (TESSAL_SNAPSHOT_TOOL, { quiet.getFullPathName(), "--zoom", "50", "--preset", "Tiny Box" });
    ASSERT_EQ (quietRun.exitCode, 0) << quietRun.output;
    const auto liveRun = runTool (
        TESSAL_SNAPSHOT_TOOL, { live.getFullPathName(), "--zoom", "50", "--preset", "Tiny Box", "--set", "smart=On", "--demo" });
    ASSERT_EQ (liveRun.exitCode, 0) << liveRun.output;

    const auto quietImage = juce::ImageFileFormat::loadFrom (quiet);
    const auto liveImage = juce::ImageFileFormat::loadFrom (live);
    ASSERT_TRUE (quietImage.isValid() && liveImage.isValid());
    // At zoom 50 the editor is drawn at 550 × 345 pixels.
    EXPECT_EQ (quietImage.getBounds(), juce::Rectangle<int> (550, 345));
    EXPECT_EQ (liveImage.getBounds(), quietImage.getBounds());
    // Counts pixels that differ between the idle editor and the one fed demo audio with smart on.
    int differing = 0;
    for (int y = 0; y < quietImage.getHeight(); ++y)
        for (int x = 0; x < quietImage.getWidth(); ++x)
            differing += quietImage.getPixelAt (x, y) != liveImage.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 500) << "the fed audio should light the scope, readout and meters";

    const struct
    {
        juce::StringArray args;
        const char* message;
    } failures[] = {
        { { "--zoom", "300" }, "usage:" },
        { { "--preset", "No Such Preset" }, "No Such Preset" },
        { { "--set", "decay=loud" }, "decay" },
        { { "--feed", dir.getChildFile ("missing.wav").getFullPathName() }, "missing.wav" },
    };
    // Each failure must exit with exactly 1, mention the offending value and leave no image
    // behind.
    for (const auto& failure : failures)
    {
        const auto output = dir.getChildFile ("failed.png");
        auto args = failure.args;
        // The output path always comes first, as in the successful runs.
        args.insert (0, output.getFullPathName());
        const auto result = runTool (TESSAL_SNAPSHOT_TOOL, args);
        EXPECT_EQ (result.exitCode, 1) << args.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (failure.message)) << result.output;
        EXPECT_FALSE (output.exists()) << args.joinIntoString (" ");
    }
}

TEST_F (RenderTool, SetAcceptsSpacesCaseAndDisplayNames)
{
    // Each spelling renders exactly what the plain one does (SMART off: no transform rounding).
    struct Case
    {
        const char *spelling, *plain;
    };
    // Each spelling differs in spaces, case or display name from its plain form.
    const Case cases[] = {
        { "type=Spring ", "type=Spring" }, { "type= spring", "type=Spring" },    { "TYPE=Room", "type=Room" },
        { "predelay=10", "preDelay=10" },  { "Pre-Delay=10 ms", "preDelay=10" }, { "Low Cut=300 Hz", "lowCut=300" },
        { "decay = 4 s", "decay=4" },
    };
    const auto render = [&] (const juce::String& setting, const juce::String& name)
    {
        const auto out = dir.getChildFile (name + ".wav");
        // SMART is forced off so both spellings render through the same path and can be compared
        // exactly.
        const auto result = run ({ "--set", "smart=Off", "--set", setting, "--tail", "0.5", "--impulse", out.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << setting << ": " << result.output;
        return read (out);
    };
    int index = 0;
    for (const auto& c : cases)
    {
        // index gives each render its own file name.
        const auto spelled = render (c.spelling, "spelled" + juce::String (index)),
                   plain = render (c.plain, "plain" + juce::String (index));
        ++index;
        ASSERT_EQ (spelled.getNumSamples(), plain.getNumSamples()) << c.spelling;
        bool same = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < plain.getNumSamples(); ++i)
                same = same && spelled.getSample (ch, i) == plain.getSample (ch, i);
        EXPECT_TRUE (same) << "\"" << c.spelling << "\" renders otherwise than \"" << c.plain << "\"";
    }

    // The switch: " on" is On, not Off.
    const auto on = render ("smart= on", "on"), off = render ("smart=Off", "off");
    float difference = 0.0f;
    // Largest absolute difference on channel 0 over the common length.
    for (int i = 0; i < std::min (on.getNumSamples(), off.getNumSamples()); ++i)
        difference = std::max (difference, std::abs (on.getSample (0, i) - off.getSample (0, i)));
    EXPECT_GT (difference, 1.0e-3f) << "\"smart= on\" rendered as Off";
}

namespace
{
// Files made and read with libsndfile, as other programs would.
struct SoundFile
{
    // Format, channels and rate as libsndfile reports them; all zero when the file could not be
    // opened.
    int format = 0, channels = 0, rate = 0;
    std::vector<float> samples; // interleaved
    // Frame count from the interleaved sample count; 0 when there are no channels, avoiding
    // division by zero.
    sf_count_t frames() const { return channels > 0 ? (sf_count_t) samples.size() / channels : 0; }
};

// Reads every frame as float, 4096 frames at a time, appending only the n·channels values each
// read returns.
SoundFile readSound (const juce::File& file)
{
    SoundFile sound;
    SF_INFO info{};
    SNDFILE* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (handle == nullptr)
        return sound;
    sound.format = info.format;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    std::vector<float> piece (4096 * (size_t) info.channels);
    for (sf_count_t n; (n = sf_readf_float (handle, piece.data(), 4096)) > 0;)
        sound.samples.insert (sound.samples.end(), piece.begin(), piece.begin() + n * info.channels);
    sf_close (handle);
    return sound;
}

// One second of a tone, mono, in the given format.
bool writeTone (const juce::File& file, int format)
{
    // One second of a 330 Hz sine at amplitude 0.3, mono at 44.1 kHz. Returns false when the file
    // cannot be opened in this format or fewer frames are written.
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (handle == nullptr)
        return false;
    std::vector<float> tone (44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * std::sin (2.0f * 3.14159265f * 330.0f * (float) i / 44100.0f);
    const bool written = sf_writef_float (handle, tone.data(), (sf_count_t) tone.size()) == (sf_count_t) tone.size();
    sf_close (handle);
    return written;
}
} // namespace

TEST_F (RenderTool, HelpAndVersion)
{
    // Both tools must answer --help and -h with usage and exit 0.
    for (const auto* tool : { TESSAL_RENDER_TOOL, TESSAL_SNAPSHOT_TOOL })
    {
        const juce::String name = juce::File (tool).getFileName();
        for (const auto* flag : { "--help", "-h" })
        {
            const auto help = runTool (tool, { flag });
            EXPECT_EQ (help.exitCode, 0) << name << " " << flag;
            EXPECT_TRUE (help.output.startsWith ("usage: " + name)) << help.output;
        }
        const auto version = runTool (tool, { "--version" });
        EXPECT_EQ (version.exitCode, 0);
        // The version reply is exactly the tool's file name, a space, the version and one newline.
        EXPECT_EQ (version.output, name + " " + TESSAL_PROJECT_VERSION + "\n");
    }
}

TEST_F (RenderTool, ReadsCommonFormatsAndWritesWavFlacAiff)
{
    struct Input
    {
        const char* name;
        int format;
    };
    // Five input formats, each rendered into every one of five outputs: 25 renders.
    const Input inputs[] = { { "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 },
                             { "tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16 },
                             { "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS },
                             { "tone.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24 },
                             { "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III } };
    struct Output
    {
        const char *name, *bits;
        int format;
        const char* description;
    };
    // nullptr bits means the default for that extension: 32-bit float for WAV, 24-bit for FLAC.
    const Output outputs[] = { { "out.wav", nullptr, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "WAV, 32-bit float" },
                               { "out16.wav", "16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "WAV, 16-bit" },
                               { "out.flac", nullptr, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "FLAC, 24-bit" },
                               { "out16.flac", "16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "FLAC, 16-bit" },
                               { "out.aiff", "24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "AIFF, 24-bit" } };
    for (const auto& input : inputs)
    {
        const auto in = dir.getChildFile (input.name);
        ASSERT_TRUE (writeTone (in, input.format)) << input.name;
        for (const auto& output : outputs)
        {
            // The output name carries the input's name so no render overwrites another.
            const auto out = dir.getChildFile (juce::String (input.name) + "-" + output.name);
            juce::StringArray args{ "--tail", "0.5", in.getFullPathName(), out.getFullPathName() };
            // Inserting at 0 twice puts "--bits" before its value.
            if (output.bits != nullptr)
            {
                args.insert (0, output.bits);
                args.insert (0, "--bits");
            }
            const auto result = run (args);
            ASSERT_EQ (result.exitCode, 0) << input.name << " -> " << output.name << ": " << result.output;
            // One line: what was written, in which format, how long, how loud.
            EXPECT_TRUE (result.output.startsWith (out.getFullPathName() + ": " + output.description + ", 44100 Hz, "))
                << result.output;
            EXPECT_TRUE (result.output.containsIgnoreCase ("peak -")) << result.output;
            // The single newline must be the last character, so the summary is exactly one line.
            EXPECT_EQ (result.output.indexOfChar ('\n'), result.output.length() - 1) << result.output;

            const auto sound = readSound (out);
            EXPECT_EQ (sound.format, output.format) << out.getFileName();
            EXPECT_EQ (sound.channels, 2);
            EXPECT_EQ (sound.rate, 44100);
            // One second of input plus 0.5 s of tail, within 5% because MP3 decoding adds padding.
            EXPECT_NEAR ((double) sound.frames(), 1.5 * 44100.0, 0.05 * 44100.0)
                << out.getFileName(); // input + tail (MP3 pads a little)
            float peak = 0.0f;
            for (const float s : sound.samples)
                peak = std::max (peak, std::abs (s));
            // The input peaks at 0.3, so the output must keep most of its level.
            EXPECT_GT (peak, 0.2f) << out.getFileName();
        }
    }
    // 32-bit float into FLAC is refused, as is writing MP3, and neither leaves a file.
    EXPECT_NE (
        run ({ "--bits", "32f", dir.getChildFile ("tone.wav").getFullPathName(), dir.getChildFile ("x.flac").getFullPathName() })
            .exitCode,
        0);
    EXPECT_NE (run ({ dir.getChildFile ("tone.wav").getFullPathName(), dir.getChildFile ("x.mp3").getFullPathName() }).exitCode,
               0);
    EXPECT_FALSE (dir.getChildFile ("x.flac").exists());
    EXPECT_FALSE (dir.getChildFile ("x.mp3").exists());
}

TEST_F (RenderTool, SeveralInputsToAFolder)
{
    const auto flac = dir.getChildFile ("a.flac"), mp3 = dir.getChildFile ("b.mp3");
    ASSERT_TRUE (writeTone (flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    ASSERT_TRUE (writeTone (mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    const auto out = dir.getChildFile ("wet");
    // -o names a folder; each input is written there under its own name.
    const auto result = run ({ "--tail", "0.2", "-o", out.getFullPathName(), flac.getFullPathName(), mp3.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // Each under its own name; MP3, which is not written, as WAV. One line each.
    EXPECT_EQ (readSound (out.getChildFile ("a.flac")).format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    EXPECT_EQ (readSound (out.getChildFile ("b.wav")).format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 2) << result.output;
    // -o with no input files must fail.
    EXPECT_NE (run ({ "-o", out.getFullPathName() }).exitCode, 0); // no input
}

TEST_F (RenderTool, ProgressOnlyOnATerminalAndForLongRenders)
{
    // Two minutes of sound in 1-sample blocks take a few seconds (silence would not: the
    // plug-in idles through it): on a terminal (a pseudo-terminal from script(1)) a progress bar
    // is drawn on stderr; to a pipe nothing but the summary comes.
    const auto in = dir.getChildFile ("long.wav"), out = dir.getChildFile ("long-out.wav");
    // Two minutes at 48 kHz, sent through one sample per block to make the render take long enough
    // to show progress.
    write (in, tone (1, 120 * 48000), 48000.0);
    const juce::String command = juce::String (TESSAL_RENDER_TOOL) + " --block 1 --tail 0 --bits 16 "
                                 + in.getFullPathName().quoted() + " " + out.getFullPathName().quoted();
    // Through sh with stderr sent to stdout the output is a pipe, so no percentage may appear.
    const auto piped = runTool ("/bin/sh", { "-c", command + " 2>&1" });
    EXPECT_EQ (piped.exitCode, 0);
    EXPECT_FALSE (piped.output.contains ("%")) << piped.output;
    // script runs the command on a pseudo-terminal and discards its typescript to /dev/null; its
    // captured output must show the bar.
    const auto terminal = runTool ("/usr/bin/script", { "-qec", command, "/dev/null" });
    EXPECT_EQ (terminal.exitCode, 0) << terminal.output;
    // The bar names the input file and must reach 100%.
    EXPECT_TRUE (terminal.output.contains ("long.wav [")) << terminal.output;
    EXPECT_TRUE (terminal.output.contains ("100%")) << terminal.output;
}
