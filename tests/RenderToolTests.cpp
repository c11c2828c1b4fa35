#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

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
    juce::TemporaryFile scratch { "" };
    juce::File dir;

    void SetUp() override
    {
        dir = scratch.getFile();
        ASSERT_TRUE (dir.createDirectory());
    }

    void TearDown() override { dir.deleteRecursively(); }

    static Result run (juce::StringArray args) { return runTool (TESSAL_RENDER_TOOL, std::move (args)); }

    static Result runTool (const char* tool, juce::StringArray args)
    {
        args.insert (0, tool);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        return { static_cast<int> (process.getExitCode()), output };
    }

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

    static void write (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) buffer.getNumChannels(), 24, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    static juce::AudioBuffer<float> tone (int channels, int length)
    {
        juce::AudioBuffer<float> buffer (channels, length);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, 0.25f * std::sin (0.05f * (float) i));
        return buffer;
    }
};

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
    EXPECT_NEAR (ir.getNumSamples(), 1 + 3.09 * 48000.0, 1.0); // the impulse and the reported tail
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < ir.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (ir.getSample (ch, i)));

    // The dry impulse at full level, then nothing until the 30 ms pre-delay has passed.
    EXPECT_NEAR (ir.getSample (0, 0), 1.0f, 1.0e-6f);
    EXPECT_LT (ir.getMagnitude (0, 1, 1400), 1.0e-6f);
    const float early = rms (ir, 1440, 1440 + 24000), late = rms (ir, ir.getNumSamples() - 24000, ir.getNumSamples());
    EXPECT_GT (early, 1.0e-3f);
    EXPECT_LT (late, early * 0.05f);
}

TEST_F (RenderTool, SettingsAndMonoInput)
{
    const auto in = dir.getChildFile ("mono.wav"), out = dir.getChildFile ("out.wav");
    write (in, tone (1, 4800), 44100.0);
    const auto result = run ({ "--set", "mix=0%", "--set", "type=Room", "--set", "decay=800 ms", "--tail", "0.1",
                               "--block", "100", in.getFullPathName(), out.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    double rate = 0.0;
    const auto rendered = read (out, &rate);
    EXPECT_EQ (rate, 44100.0);
    ASSERT_EQ (rendered.getNumChannels(), 2);
    EXPECT_EQ (rendered.getNumSamples(), 4800 + 4410);
    const auto original = tone (1, 4800);
    for (int i = 0; i < 4800; ++i)
    {
        ASSERT_NEAR (rendered.getSample (0, i), original.getSample (0, i), 1.0e-6f) << i; // dry only at mix 0
        ASSERT_EQ (rendered.getSample (0, i), rendered.getSample (1, i)) << i;
    }
}

TEST_F (RenderTool, ListsParameters)
{
    const auto result = run ({ "--list-params" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.output.contains ("decay"));
    EXPECT_TRUE (result.output.contains ("default 2.20 s"));
    EXPECT_EQ (juce::StringArray::fromLines (result.output.trim()).size(), 15);
}

TEST_F (RenderTool, BadInputFailsClearlyAndLeavesFilesAlone)
{
    const auto wavIn = dir.getChildFile ("in.wav"), existing = dir.getChildFile ("existing.wav");
    const auto text = dir.getChildFile ("notes.wav"), surround = dir.getChildFile ("surround.wav");
    write (wavIn, tone (2, 4800), 48000.0);
    write (surround, tone (3, 4800), 48000.0);
    text.replaceWithText ("this is not audio");
    existing.replaceWithText ("keep me");

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    const auto in = wavIn.getFullPathName(), out = existing.getFullPathName();
    const Case cases[] = {
        { { dir.getChildFile ("missing.wav").getFullPathName(), out }, "no such file" },
        { { text.getFullPathName(), out }, "is not a WAV file" },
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
    EXPECT_FALSE (dir.getChildFile ("no").exists());
    // Nothing but the files made above: no temporaries left behind.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 4);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 4);
}

TEST_F (RenderTool, Presets)
{
    // The tool's user presets live under this test's own home.
    const auto savedHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    setenv ("HOME", dir.getFullPathName().toRawUTF8(), 1);
    const auto userFolder = dir.getChildFile (".config/Application Support/Corvane Audio/TESSAL/UserPresets");
    userFolder.createDirectory();
    userFolder.getChildFile ("My Hall.tspreset").replaceWithText (R"(<TessalPreset name="My Hall"><P id="decay" v="9"/></TessalPreset>)");
    const auto loose = dir.getChildFile ("loose.tspreset");
    loose.replaceWithText (R"(<TessalPreset name="Loose"><P id="mix" v="0"/></TessalPreset>)");

    const auto listing = run ({ "--list-presets" });
    EXPECT_EQ (listing.exitCode, 0);
    EXPECT_TRUE (listing.output.contains ("Vocals\n  Silk Vocal Plate"));
    EXPECT_TRUE (listing.output.contains ("FX\n  Boing Machine"));
    EXPECT_TRUE (listing.output.fromFirstOccurrenceOf ("User (", false, false).contains ("My Hall"));

    const auto render = [&] (juce::StringArray presetArgs, const char* name)
    {
        const auto out = dir.getChildFile (name);
        presetArgs.addArray (juce::StringArray { "--tail", "0.5", "--impulse", out.getFullPathName() });
        const auto result = run (presetArgs);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return read (out);
    };
    const auto defaults = render ({}, "default.wav");
    const auto silk = render ({ "--preset", "Silk Vocal Plate" }, "silk.wav");
    const auto mine = render ({ "--preset", "My Hall" }, "mine.wav");
    const auto dryOnly = render ({ "--preset", loose.getFullPathName() }, "loose.wav");
    const auto differs = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = std::max (largest, std::abs (a.getSample (0, i) - b.getSample (0, i)));
        return largest > 1.0e-3f;
    };
    EXPECT_TRUE (differs (silk, defaults));
    EXPECT_TRUE (differs (mine, defaults));
    EXPECT_LT (dryOnly.getMagnitude (0, 1, dryOnly.getNumSamples() - 1), 1.0e-6f); // mix 0: the impulse alone

    const auto unknown = run ({ "--preset", "Silk Vocal Plait", "--impulse", dir.getChildFile ("x.wav").getFullPathName() });
    EXPECT_NE (unknown.exitCode, 0);
    EXPECT_TRUE (unknown.output.contains ("no preset called 'Silk Vocal Plait'; closest: \"Silk Vocal Plate\"")) << unknown.output;
    EXPECT_FALSE (dir.getChildFile ("x.wav").exists());
    setenv ("HOME", savedHome.toRawUTF8(), 1);
}

TEST_F (RenderTool, DemoWritesDryAndWet)
{
    const auto result = run ({ "--demo", dir.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto dry = read (dir.getChildFile ("tessal-demo-dry.wav"));
    const auto wet = read (dir.getChildFile ("tessal-demo-wet.wav"));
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
    const auto liveRun = runTool (TESSAL_SNAPSHOT_TOOL,
                                  { live.getFullPathName(), "--zoom", "50", "--preset", "Tiny Box", "--set", "smart=On", "--demo" });
    ASSERT_EQ (liveRun.exitCode, 0) << liveRun.output;

    const auto quietImage = juce::ImageFileFormat::loadFrom (quiet);
    const auto liveImage = juce::ImageFileFormat::loadFrom (live);
    ASSERT_TRUE (quietImage.isValid() && liveImage.isValid());
    EXPECT_EQ (quietImage.getBounds(), juce::Rectangle<int> (550, 345));
    EXPECT_EQ (liveImage.getBounds(), quietImage.getBounds());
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
    for (const auto& failure : failures)
    {
        const auto output = dir.getChildFile ("failed.png");
        auto args = failure.args;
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
    const Case cases[] = {
        { "type=Spring ", "type=Spring" },         { "type= spring", "type=Spring" },   { "TYPE=Room", "type=Room" },
        { "predelay=10", "preDelay=10" },          { "Pre-Delay=10 ms", "preDelay=10" }, { "Low Cut=300 Hz", "lowCut=300" },
        { "decay = 4 s", "decay=4" },
    };
    const auto render = [&] (const juce::String& setting, const juce::String& name)
    {
        const auto out = dir.getChildFile (name + ".wav");
        const auto result = run ({ "--set", "smart=Off", "--set", setting, "--tail", "0.5", "--impulse", out.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << setting << ": " << result.output;
        return read (out);
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const auto spelled = render (c.spelling, "spelled" + juce::String (index)), plain = render (c.plain, "plain" + juce::String (index));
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
    for (int i = 0; i < std::min (on.getNumSamples(), off.getNumSamples()); ++i)
        difference = std::max (difference, std::abs (on.getSample (0, i) - off.getSample (0, i)));
    EXPECT_GT (difference, 1.0e-3f) << "\"smart= on\" rendered as Off";
}
