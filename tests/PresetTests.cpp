/*
 * Exercises the processor's preset store: the factory banks and their order, applying a preset,
 * and the user folder's saving, listing, loading, deleting and importing, including files that are
 * damaged, huge, blocking, or named outside the legal-file-name rule. Each test gets a fresh
 * TemporaryHome and processor, and the user folder lies inside that home. Two scoped helpers make
 * storage fail, one by a folder that refuses new entries and one by a file-size limit. Each undoes
 * its change in its destructor, so the checks after its scope see a normal folder again. Failure
 * tests compare the folder's files before and after, requiring that a failed save leaves the old
 * file and no partial one.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TemporaryHome.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Makes a folder refuse new entries for as long as it lives: by its permission bits, or, for root
// (which ignores them), by the file system's immutable flag.
struct ReadOnlyFolder
{
    juce::File folder;
    // immutable records which method took effect, so the destructor undoes that same method;
    // active is false when neither worked, and the test then skips.
    bool immutable = false, active = false;

    explicit ReadOnlyFolder (const juce::File& f) : folder (f)
    {
        // An effective user ID of 0 bypasses permission bits, so for root only the immutable flag
        // stops writes.
        if (geteuid() == 0)
            active = immutable = setImmutable (true);
        else
            active = chmod (folder.getFullPathName().toRawUTF8(), 0500) == 0;
    }

    // Restores write access: clears the flag if it was set, and otherwise gives the owner 0700
    // back.
    ~ReadOnlyFolder()
    {
        if (immutable)
            setImmutable (false);
        else
            chmod (folder.getFullPathName().toRawUTF8(), 0700);
    }

    bool setImmutable (bool on)
    {
        // The flag ioctls need a descriptor of the folder itself, hence read-only with
        // O_DIRECTORY.
        const int fd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        // Reads the current flags first and changes only the immutable bit, so any other flags on
        // the folder are kept.
        bool ok = ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        // The descriptor is closed whichever ioctl failed; ok carries either failure to the
        // caller.
        close (fd);
        return ok;
    }
};

// Lets this process write files no larger than `bytes`, as a disk about to fill up would: writes
// beyond the limit are cut short, then refused.
struct FileSizeLimit
{
    // The limits in force before, restored by the destructor.
    rlimit saved{};

    explicit FileSizeLimit (rlim_t bytes)
    {
        // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with
        // the signal ignored, the write instead comes back short or fails with EFBIG, which the
        // save code has to notice.
        std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        // Only the soft limit changes; the hard limit stays, so the destructor can raise the soft
        // limit back.
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit() { setrlimit (RLIMIT_FSIZE, &saved); }
};

struct Presets : testing::Test
{
    // Declared before processor: members are built in declaration order and destroyed in reverse,
    // so the home is set up before the processor is constructed and torn down after it is
    // destroyed.
    TemporaryHome home;
    TessalAudioProcessor processor;

    float value (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
    juce::String text (const char* id) { return processor.parameters.getParameter (id)->getCurrentValueAsText(); }

    void set (const char* id, float real)
    {
        auto* p = processor.parameters.getParameter (id);
        // Converts real units to the normalised value through the parameter's range, as a host
        // would.
        p->setValueNotifyingHost (p->convertTo0to1 (real));
    }

    // Throws when no factory preset has this name, which GoogleTest reports as a failed test.
    const FactoryPreset& factory (const juce::String& name)
    {
        for (const auto& preset : processor.presets.getFactoryPresets())
            if (preset.name == name)
                return preset;
        throw std::runtime_error ("no such preset");
    }

    juce::File folder() { return processor.presets.getUserPresetsDirectory(); }

    juce::File writeFile (const juce::String& fileName, const juce::String& xml)
    {
        // Writes raw text straight into the user folder, past the save path, so tests can plant
        // files the save code would never write.
        auto file = folder().getChildFile (fileName);
        file.replaceWithText (xml);
        return file;
    }
};
} // namespace

// Six banks in fixed order, holding 7, 5, 5, 4, 5 and 4 presets, 30 in all.
TEST_F (Presets, BanksAndTable)
{
    const auto banks = getFactoryPresetCategories();
    const std::vector<juce::String> expectedBanks{ "Vocals", "Drums", "Instruments", "Ambient", "Vintage", "FX" };
    EXPECT_EQ (banks, expectedBanks);

    ASSERT_EQ (processor.presets.getFactoryPresets().size(), 30u);
    const int expectedSizes[] = { 7, 5, 5, 4, 5, 4 };
    for (size_t b = 0; b < banks.size(); ++b)
        EXPECT_EQ (std::count_if (processor.presets.getFactoryPresets().begin(),
                                  processor.presets.getFactoryPresets().end(),
                                  [&] (const FactoryPreset& p) { return p.category == banks[b]; }),
                   expectedSizes[b])
            << banks[b];

    // Banks are contiguous, in bank order.
    size_t bank = 0;
    // bank only moves forward, so a preset whose bank came before the current one runs the index
    // past the end: the order Vocals, Drums, Vocals fails at the third preset.
    for (const auto& preset : processor.presets.getFactoryPresets())
    {
        while (bank < banks.size() && preset.category != banks[bank])
            ++bank;
        ASSERT_LT (bank, banks.size()) << preset.name;
    }

    // Compared as whole maps, so an extra or a missing key also fails; Silk stores no modulation
    // or width, and those take their defaults when it is applied.
    const std::map<juce::String, float> silk{ { "type", 1.0f },      { "preDelay", 45.0f },   { "size", 0.55f },
                                              { "decay", 2.4f },     { "damping", 8000.0f },  { "character", 0.75f },
                                              { "lowCut", 180.0f },  { "highCut", 10000.0f }, { "smart", 1.0f },
                                              { "strength", 0.65f }, { "duck", 0.25f },       { "mix", 0.28f } };
    EXPECT_EQ (factory ("Silk Vocal Plate").values, silk);
    EXPECT_EQ (processor.presets.getFactoryPresets().front().name, "Silk Vocal Plate");
    const std::map<juce::String, float> deepSpace{ { "type", 0.0f },       { "preDelay", 100.0f }, { "size", 1.0f },
                                                   { "decay", 10.0f },     { "damping", 3800.0f }, { "character", 0.1f },
                                                   { "modulation", 0.9f }, { "width", 1.4f },      { "lowCut", 150.0f },
                                                   { "highCut", 6500.0f }, { "smart", 1.0f },      { "strength", 0.7f },
                                                   { "mix", 0.5f } };
    EXPECT_EQ (factory ("Deep Space").values, deepSpace);
    EXPECT_EQ (processor.presets.getFactoryPresets().back().name, "Tiny Box");
    // No factory preset stores outputGain, so applying any of them sets the gain back to its
    // default.
    for (const auto& preset : processor.presets.getFactoryPresets())
        EXPECT_EQ (preset.values.count ("outputGain"), 0u) << preset.name;
}

// applyPreset sets every parameter the preset leaves out back to its default, rather than keeping
// the current value.
TEST_F (Presets, ApplyingResetsWhatThePresetLeavesOut)
{
    set ("outputGain", -6.0f);
    set ("duck", 0.8f);
    set ("strength", 0.1f);
    processor.presets.applyPreset (factory ("Tiny Box"));
    // Tiny Box puts both cut filters at their Off ends, 20 Hz and 20000 Hz.
    EXPECT_EQ (text ("lowCut"), "Off");
    EXPECT_EQ (text ("highCut"), "Off");
    EXPECT_FLOAT_EQ (value ("lowCut"), 20.0f);
    EXPECT_FLOAT_EQ (value ("highCut"), 20000.0f);
    EXPECT_FLOAT_EQ (value ("modulation"), 0.0f);
    EXPECT_FLOAT_EQ (value ("size"), 0.0f);
    EXPECT_FLOAT_EQ (value ("outputGain"), 0.0f);
    EXPECT_FLOAT_EQ (value ("duck"), 0.0f);
    EXPECT_FLOAT_EQ (value ("strength"), 0.6f);
    EXPECT_FLOAT_EQ (value ("type"), 0.0f);

    set ("damping", 2000.0f);
    processor.presets.applyPreset (factory ("Harmony Glue"));
    EXPECT_FLOAT_EQ (value ("damping"), 7000.0f);
    EXPECT_FLOAT_EQ (value ("strength"), 1.0f);

    // An empty preset leaves everything out, so each parameter's normalised value equals its
    // default.
    processor.presets.applyPreset (FactoryPreset{});
    for (auto* p : processor.getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (32);

    set ("mix", 0.9f);
    // The unknown ID loudness is ignored; decay applies, and mix, left out, drops from 0.9 to its
    // default 0.3.
    processor.presets.applyPreset (FactoryPreset{ "odd", "User", { { "decay", 4.0f }, { "loudness", 3.0f } } });
    EXPECT_FLOAT_EQ (value ("decay"), 4.0f);
    EXPECT_FLOAT_EQ (value ("mix"), 0.3f);
}

TEST_F (Presets, FolderAndListing)
{
    const auto dir = folder();
    EXPECT_TRUE (dir.isDirectory());
    // The folder sits under an Application Support path inside the temporary home and starts out
    // empty.
    EXPECT_TRUE (dir.getFullPathName().endsWith ("Application Support/Corvane Audio/TESSAL/UserPresets"));
    EXPECT_TRUE (dir.isAChildOf (home.folder));
    EXPECT_TRUE (processor.presets.getUserPresetNames().empty());

    for (const char* name : { "Take 10", "take 2", "Alpha" })
        ASSERT_TRUE (processor.presets.saveUserPreset (name));
    dir.getChildFile ("notes.txt").replaceWithText ("not a preset");
    dir.getChildFile ("Folder.tspreset").createDirectory();
    // Sorted without regard to case and with numbers in numeric order, so "take 2" comes before
    // "Take 10"; the text file and the folder with a preset's extension are not listed.
    const std::vector<juce::String> expected{ "Alpha", "take 2", "Take 10" };
    EXPECT_EQ (processor.presets.getUserPresetNames(), expected);
}

// Only "Real One" may be listed: the 3000 non-XML files, the XML file with another root, the
// preset with no parameter elements and the oversized file are all left out.
TEST_F (Presets, ListingShowsOnlyPresetsAndSkipsHugeFiles)
{
    const auto dir = folder();
    ASSERT_TRUE (processor.presets.saveUserPreset ("Real One"));
    for (int i = 0; i < 3000; ++i)
        dir.getChildFile ("clutter " + juce::String (i) + ".tspreset").replaceWithText ("not xml at all");
    dir.getChildFile ("Other XML.tspreset").replaceWithText ("<?xml version=\"1.0\"?>\n<Session tempo=\"120\"/>");
    dir.getChildFile ("Empty Preset.tspreset").replaceWithText ("<TessalPreset name=\"x\"/>");
    // 4 GB that would have to be read to be parsed: sparse, so it costs no disk.
    const auto huge = dir.getChildFile ("Huge.tspreset");
    huge.replaceWithText ("<TessalPreset name=\"Huge\"><P id=\"decay\" v=\"5\"/>");
    // 4 << 30 bytes is 4 GiB, 4294967296 bytes; resizing only sets the length, so the file is
    // sparse.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), std::uintmax_t{ 4 } << 30);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (processor.presets.getUserPresetNames(), std::vector<juce::String>{ "Real One" });
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 5000.0) << "listing 3000 small files took too long";

    // Loading or importing the huge file refuses it without reading it.
    EXPECT_FALSE (processor.presets.loadUserPreset ("Huge"));
    juce::String imported;
    EXPECT_FALSE (processor.presets.importPresetFile (huge, imported));
}

TEST_F (Presets, SavedFilesAndNames)
{
    set ("decay", 5.0f);
    set ("type", 2.0f);
    // Characters a file name may not hold are dropped, so "a/b:c" becomes abc.tspreset, while the
    // name attribute keeps the name as given.
    ASSERT_TRUE (processor.presets.saveUserPreset ("a/b:c"));
    const auto file = folder().getChildFile ("abc.tspreset");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TessalPreset");
    EXPECT_EQ (xml->getStringAttribute ("name"), "a/b:c");
    EXPECT_EQ (xml->getStringAttribute ("version"), TESSAL_PROJECT_VERSION); // the VERSION file's
    // One P element per parameter in layout order: type first, outputGain at index 14 and freeze
    // last at 15.
    ASSERT_EQ (xml->getNumChildElements(), 16);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "type");
    EXPECT_EQ (xml->getChildElement (14)->getStringAttribute ("id"), "outputGain");
    EXPECT_EQ (xml->getChildElement (15)->getStringAttribute ("id"), "freeze");
    EXPECT_NEAR (xml->getChildByAttribute ("id", "decay")->getDoubleAttribute ("v"), 5.0, 1.0e-5);
    // Whole values are written with one decimal, as in "2.0", and lines end in CR LF.
    EXPECT_TRUE (file.loadFileAsString().contains ("v=\"2.0\"")); // whole numbers as the framework writes them
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
    // The listing shows the file name, not the name attribute.
    EXPECT_EQ (processor.presets.getUserPresetNames(), std::vector<juce::String>{ "abc" });

    // Reading it back restores the settings.
    processor.presets.applyPreset (FactoryPreset{});
    // Loading goes by the listed name, so "abc" finds the preset saved as "a/b:c".
    ASSERT_TRUE (processor.presets.loadUserPreset ("abc"));
    EXPECT_FLOAT_EQ (value ("decay"), 5.0f);
    EXPECT_FLOAT_EQ (value ("type"), 2.0f);

    // Once the file is deleted, the same name no longer loads.
    processor.presets.deleteUserPreset ("abc");
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (processor.presets.loadUserPreset ("abc"));
}

// readPresetXml accepts a root named TessalPreset in any case that holds at least one known
// parameter element; another root, only unknown IDs, or no elements at all is refused.
TEST_F (Presets, ReadingRules)
{
    struct Case
    {
        const char* xml;
        bool isPreset;
    };
    const Case cases[] = {
        { R"(<TESSALPRESET name="caps"><P id="decay" v="3"/></TESSALPRESET>)", true },
        { R"(<tessalpreset><p id="decay" v="3"/></tessalpreset>)", true },
        { R"(<OtherPreset><P id="decay" v="3"/></OtherPreset>)", false },
        { R"(<TessalPreset><P id="loudness" v="3"/><P id="colour" v="1"/></TessalPreset>)", false },
        { R"(<TessalPreset name="empty"/>)", false },
    };
    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr);
        FactoryPreset preset{ "before", "User", { { "mix", 1.0f } } };
        // preset is filled in place; only the return value says whether the XML was a preset.
        EXPECT_EQ (processor.presets.readPresetXml (*xml, preset), c.isPreset) << c.xml;
        // Only the OtherPreset case reaches this check: refused for its root, it must leave the
        // preset's name as it was.
        if (!c.isPreset && !juce::String (c.xml).contains ("TessalPreset"))
        {
            EXPECT_EQ (preset.name, "before") << c.xml;
        }
    }

    // Only decay: decay 5 s, the rest at defaults; a "v" that is not a number reads 0 and clamps.
    set ("mix", 0.9f);
    // size "big" reads as 0, the bottom of its range; mix, absent, goes from 0.9 back to its
    // default.
    writeFile ("Only Decay.tspreset", R"(<TessalPreset name="x"><P id="decay" v="5"/><P id="size" v="big"/></TessalPreset>)");
    ASSERT_TRUE (processor.presets.loadUserPreset ("Only Decay"));
    EXPECT_FLOAT_EQ (value ("decay"), 5.0f);
    EXPECT_FLOAT_EQ (value ("size"), 0.0f);
    EXPECT_FLOAT_EQ (value ("mix"), 0.3f);

    // Damaged files change nothing.
    set ("mix", 0.7f);
    // Unterminated XML fails to parse, so loading fails before any parameter changes and mix stays
    // at 0.7.
    writeFile ("Broken.tspreset", "<TessalPreset name=\"x\"><P id=\"decay\" v=\"5\"");
    EXPECT_FALSE (processor.presets.loadUserPreset ("Broken"));
    EXPECT_FLOAT_EQ (value ("mix"), 0.7f);
}

TEST_F (Presets, DamagedFilesAreRefusedAndBadNumbersIgnored)
{
    // JUCE's parser would never return from this text; it is refused before parsing.
    set ("mix", 0.9f);
    // A processing instruction inside the content: the file is refused outright, the listing skips
    // it, and import neither applies nor copies it.
    writeFile ("Stuck.tspreset", R"(<TessalPreset name="x"><P id="decay" v="5"/><?pi?>text</TessalPreset>)");
    EXPECT_FALSE (processor.presets.loadUserPreset ("Stuck"));
    juce::String name;
    EXPECT_FALSE (processor.presets.importPresetFile (folder().getChildFile ("Stuck.tspreset"), name));
    EXPECT_TRUE (processor.presets.getUserPresetNames().empty());
    EXPECT_FLOAT_EQ (value ("mix"), 0.9f);

    // A value that is not a finite number is passed over: that parameter takes its default.
    writeFile ("Odd.tspreset",
               R"(<?xml version="1.0"?><TessalPreset name="x"><P id="decay" v="nan"/>)"
               R"(<P id="mix" v="-inf"/><P id="size" v="0.8"/><P id="width" v="1e-3204901161"/></TessalPreset>)");
    // nan, -inf and an exponent no float can hold are each passed over, so decay, mix and width
    // take their defaults 2.2, 0.3 and 1.0, while the valid size 0.8 applies.
    ASSERT_TRUE (processor.presets.loadUserPreset ("Odd"));
    EXPECT_FLOAT_EQ (value ("decay"), 2.2f);
    EXPECT_FLOAT_EQ (value ("mix"), 0.3f);
    EXPECT_FLOAT_EQ (value ("size"), 0.8f);
    EXPECT_FLOAT_EQ (value ("width"), 1.0f);
}

TEST_F (Presets, ImportingCopiesInOnceAndApplies)
{
    // A file from elsewhere is copied in under its own file name, keeping what this version ignores.
    const auto outside = home.folder.getChildFile ("Downloads").getChildFile ("Big Hall.tspreset");
    outside.getParentDirectory().createDirectory();
    outside.replaceWithText (R"(<TessalPreset name="Someone's Hall" author="K"><P id="decay" v="7"/>)"
                             R"(<P id="future" v="1" extra="y"/><Notes>hand made</Notes></TessalPreset>)");
    juce::String name;
    // A file from outside the folder is copied in under its file name, Big Hall, and applied, with
    // the copy's name attribute rewritten to match; unknown attributes, elements and parameter IDs
    // survive in the copy.
    ASSERT_TRUE (processor.presets.importPresetFile (outside, name));
    EXPECT_EQ (name, "Big Hall");
    EXPECT_FLOAT_EQ (value ("decay"), 7.0f);
    const auto copy = juce::parseXML (folder().getChildFile ("Big Hall.tspreset"));
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getStringAttribute ("name"), "Big Hall");
    EXPECT_EQ (copy->getStringAttribute ("author"), "K");
    EXPECT_NE (copy->getChildByName ("Notes"), nullptr);
    EXPECT_EQ (copy->getChildByAttribute ("id", "future")->getStringAttribute ("extra"), "y");

    // A file already in the folder is applied without being rewritten.
    const auto inside = writeFile ("Mine.tspreset", R"(<TessalPreset name="Old Name"><P id="decay" v="3"/></TessalPreset>)");
    const auto before = inside.loadFileAsString();
    // A file already inside the folder is applied in place: its name comes from the file, not from
    // the attribute Old Name, and its bytes are unchanged.
    ASSERT_TRUE (processor.presets.importPresetFile (inside, name));
    EXPECT_EQ (name, "Mine");
    EXPECT_FLOAT_EQ (value ("decay"), 3.0f);
    EXPECT_EQ (inside.loadFileAsString(), before);

    // Not a preset: refused, nothing applied, nothing copied.
    const auto junk = home.folder.getChildFile ("junk.tspreset");
    junk.replaceWithText ("definitely not xml");
    // Text that does not parse: import fails, decay keeps the 3 from the previous import, and no
    // copy appears.
    EXPECT_FALSE (processor.presets.importPresetFile (junk, name));
    EXPECT_FLOAT_EQ (value ("decay"), 3.0f);
    EXPECT_FALSE (folder().getChildFile ("junk.tspreset").exists());
}

// With the folder read-only, saving over an existing preset and saving a new one both fail, and
// the old file's text and the listing stay as they were.
TEST_F (Presets, FailedSaveLeavesTheOldFileIntact)
{
    set ("decay", 4.0f);
    ASSERT_TRUE (processor.presets.saveUserPreset ("Keep"));
    const auto file = folder().getChildFile ("Keep.tspreset");
    const auto before = file.loadFileAsString();

    set ("decay", 9.0f);
    {
        // Scoped so write access comes back before the checks below; on a skip, the destructor
        // still runs as the scope is left.
        const ReadOnlyFolder readOnly (folder());
        if (!readOnly.active)
            GTEST_SKIP() << "this file system cannot make the folder read-only";
        EXPECT_FALSE (processor.presets.saveUserPreset ("Keep"));
        EXPECT_FALSE (processor.presets.saveUserPreset ("Brand New"));
    }
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (processor.presets.getUserPresetNames(), std::vector<juce::String>{ "Keep" });
}

// A 256-byte file-size limit stands for a disk that fills up part-way through a write.
TEST_F (Presets, SaveOntoAFillingDiskKeepsTheOldFileAndLeavesNoPartialOne)
{
    set ("decay", 4.0f);
    ASSERT_TRUE (processor.presets.saveUserPreset ("Keep"));
    const auto file = folder().getChildFile ("Keep.tspreset");
    const auto before = file.loadFileAsString();
    // The preset must be larger than the limit, over 400 characters against 256 bytes, so the save
    // is really cut short.
    ASSERT_GT (before.length(), 400);

    const juce::TemporaryFile elsewhere (".tspreset");
    // A copy outside the folder, made before the limit, to import while the limit holds.
    ASSERT_TRUE (file.copyFileTo (elsewhere.getFile()));

    set ("decay", 9.0f);
    juce::String name;
    {
        // Room for half a preset: the write is cut short part-way, with no error on that write.
        const FileSizeLimit diskFull (256);
        EXPECT_FALSE (processor.presets.saveUserPreset ("Keep"));
        EXPECT_FALSE (processor.presets.saveUserPreset ("Brand New"));
        // Import applies the file's values, decay 4 from the copy, even though copying the file
        // into the folder fails under the limit.
        EXPECT_TRUE (processor.presets.importPresetFile (elsewhere.getFile(), name)); // applied, though no copy is kept
    }
    EXPECT_EQ (file.loadFileAsString(), before);
    // Exactly one file remains, Keep.tspreset, and no temporary or partial file is left from the
    // failed saves or the copy; on failure the last file found is printed.
    const auto left = folder().findChildFiles (juce::File::findFiles, false, "*");
    ASSERT_EQ (left.size(), 1) << left.getLast().getFileName();
    EXPECT_EQ (processor.presets.getUserPresetNames(), std::vector<juce::String>{ "Keep" });
    // Decay is 4, not the 9 set before the limit, because the import applied the saved copy.
    EXPECT_FLOAT_EQ (value ("decay"), 4.0f);
}

TEST_F (Presets, ListingReadsWhatIsAPresetAndOpensOnlyRegularFiles)
{
    ASSERT_TRUE (processor.presets.saveUserPreset ("Plain"));
    // A preset whose root element comes after 2 KB of comment, and one saved as UTF-16: both
    // within the size limit, both presets.
    writeFile ("Late Root.tspreset",
               "<?xml version=\"1.0\"?>\n<!-- " + juce::String::repeatedString ("notes ", 400)
                   + "-->\n<TessalPreset name=\"Late Root\"><P id=\"decay\" v=\"7\"/></TessalPreset>");
    {
        const juce::String xml (
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<TessalPreset name=\"Wide\"><P id=\"decay\" v=\"6\"/></TessalPreset>");
        // Scoped so the stream is flushed and closed before the listing reads the file.
        juce::FileOutputStream out (folder().getChildFile ("Wide.tspreset"));
        out.writeText (xml, true, true, nullptr); // UTF-16 with its byte-order mark
    }
    // A named pipe posing as a preset: opening it for reading would wait for a writer for ever.
    const auto pipe = folder().getChildFile ("Pipe.tspreset");
    // A named pipe with a preset's extension; the listing must not open it, since it is not a
    // regular file.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // Listed on another thread so a blocking open cannot hang the test itself; five seconds is the
    // deadline.
    auto listing = std::async (std::launch::async, [&] { return processor.presets.getUserPresetNames(); });
    if (listing.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
    {
        ADD_FAILURE() << "listing blocked on the pipe";
        const int unblock = open (pipe.getFullPathName().toRawUTF8(), O_RDWR); // lets the blocked reader go
        // Waits for the listing to end before the pipe and the processor it uses go away; a future
        // from std::async would block in its destructor anyway.
        listing.wait();
        close (unblock);
        return;
    }
    // The three real presets in sorted order, with the pipe absent.
    EXPECT_EQ (listing.get(), (std::vector<juce::String>{ "Late Root", "Plain", "Wide" }));
    ASSERT_TRUE (processor.presets.loadUserPreset ("Wide"));
    EXPECT_EQ (text ("decay"), "6.00 s");
    ASSERT_TRUE (processor.presets.loadUserPreset ("Late Root"));
    EXPECT_EQ (text ("decay"), "7.00 s");
}

// "Vox #2" becomes "Vox 2" under the legal-file-name rule, so looking up the legal form alone
// would load or delete the other file; loading "Vox #2" must give decay 8, not 2.
TEST_F (Presets, FilesWhoseNamesAreNotInLegalFormAreUsedByTheirRealPaths)
{
    // "Vox #2" copied in from elsewhere beside "Vox 2", the name the legal-file-name rule makes of it.
    set ("decay", 2.0f);
    ASSERT_TRUE (processor.presets.saveUserPreset ("Vox 2"));
    set ("decay", 8.0f);
    ASSERT_TRUE (processor.presets.saveUserPreset ("Other"));
    ASSERT_TRUE (folder().getChildFile ("Other.tspreset").moveFileTo (folder().getChildFile ("Vox #2.tspreset")));

    EXPECT_EQ (processor.presets.getUserPresetNames(), (std::vector<juce::String>{ "Vox #2", "Vox 2" }));
    ASSERT_TRUE (processor.presets.loadUserPreset ("Vox #2"));
    EXPECT_EQ (text ("decay"), "8.00 s");
    ASSERT_TRUE (processor.presets.loadUserPreset ("Vox 2"));
    EXPECT_EQ (text ("decay"), "2.00 s");

    // Deletion removes only the file with the exact name and leaves "Vox 2" in place.
    processor.presets.deleteUserPreset ("Vox #2");
    EXPECT_FALSE (folder().getChildFile ("Vox #2.tspreset").exists());
    EXPECT_TRUE (folder().getChildFile ("Vox 2.tspreset").existsAsFile());
    EXPECT_FALSE (processor.presets.loadUserPreset ("Vox #2"));
}

// Every character of these names is dropped or trimmed by the file-name rule, leaving no file
// name: saving is refused and getUserPresetFile returns an empty File.
TEST_F (Presets, ANameWithNothingAFileNameCanHoldIsRefused)
{
    for (const auto* name : { "???", "\"*:\"", " / " })
    {
        EXPECT_FALSE (processor.presets.saveUserPreset (name)) << name;
        EXPECT_EQ (processor.presets.getUserPresetFile (name), juce::File()) << name;
    }
    EXPECT_TRUE (folder().findChildFiles (juce::File::findFiles, false, "*").isEmpty()); // no ".tspreset"
}
