/*
 * Runs every stored fuzz input through the fuzzers' checks. filesIn lists the files in one
 * subfolder of the fuzz folder. The fixture loads a file's bytes and passes them to the
 * state-block or preset-file check, where an empty string means the input passed. The first test
 * also confirms that the seeds are genuine inputs: each state seed decodes to a PARAMETERS element
 * with 15 children, and each preset seed imports.
 */
#include <gtest/gtest.h>

#include "FuzzChecks.h"
#include "TemporaryHome.h"

// The fuzzers' seeds and every input they ever broke something with, replayed through the same
// checks in the ordinary build.
namespace
{
const juce::File fuzzFolder (TESSAL_FUZZ_FOLDER);

std::vector<juce::File> filesIn (const juce::String& relativePath)
{
    std::vector<juce::File> files;
    for (const auto& entry :
         juce::RangedDirectoryIterator (fuzzFolder.getChildFile (relativePath), false, "*", juce::File::findFiles))
        files.push_back (entry.getFile());
    // Sorted because directory iteration order is unspecified, so the order of files and failures
    // is the same on every run.
    std::sort (files.begin(), files.end());
    return files;
}

struct FuzzInputs : testing::Test
{
    TemporaryHome home;
    FuzzChecks checks;

    juce::String check (const juce::String& target, const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        const auto* data = static_cast<const uint8_t*> (bytes.getData());
        // Any target other than "state" takes the preset check.
        return target == "state" ? checks.checkStateBlock (data, bytes.getSize())
                                 : checks.checkPresetFile (data, bytes.getSize());
    }
};
} // namespace

TEST_F (FuzzInputs, SeedsAreRealStateBlocksAndPresetFiles)
{
    const auto states = filesIn ("corpus/state"), presets = filesIn ("corpus/preset");
    // At least five seeds of each kind, so a missing or empty folder fails instead of passing with
    // nothing checked.
    ASSERT_GE (states.size(), 5u);
    ASSERT_GE (presets.size(), 5u);

    TessalAudioProcessor processor;
    for (const auto& file : states)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        ASSERT_NE (xml, nullptr) << file.getFileName();
        EXPECT_EQ (xml->getTagName(), "PARAMETERS") << file.getFileName();
        EXPECT_EQ (xml->getNumChildElements(), 15) << file.getFileName();
    }
    for (const auto& file : presets)
    {
        juce::String name;
        EXPECT_TRUE (processor.presets.importPresetFile (file, name)) << file.getFileName();
    }
}

TEST_F (FuzzInputs, SeedsAndKeptReproducersPassEveryCheck)
{
    // Four folders in all: corpus/state, regressions/state, corpus/preset and regressions/preset.
    for (const juce::String target : { "state", "preset" })
        for (const auto* folder : { "corpus/", "regressions/" })
            for (const auto& file : filesIn (folder + target))
                EXPECT_EQ (check (target, file), "") << folder << target << "/" << file.getFileName();
}
