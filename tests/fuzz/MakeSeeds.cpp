// Writes the fuzzers' seed corpora: real state blocks and real preset files, from the defaults
// and a spread of factory presets.  tessal-fuzz-seeds tests/fuzz/corpus

#include "TemporaryHome.h"
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tessal-fuzz-seeds CORPUS_FOLDER\n");
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    // The corpus folder is taken relative to the working directory.
    const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto stateFolder = corpus.getChildFile ("state"), presetFolder = corpus.getChildFile ("preset");
    stateFolder.createDirectory();
    presetFolder.createDirectory();

    // A scratch home, so saveUserPreset writes into a temporary folder rather than the real
    // user's.
    TemporaryHome home;
    TessalAudioProcessor processor;
    // The defaults seed plus every sixth factory preset (indices 0, 6, 12 and so on), so the seeds
    // spread across the list.
    std::vector<FactoryPreset> seeds{ FactoryPreset{ "Defaults", {}, {} } };
    for (size_t i = 0; i < processor.presets.getFactoryPresets().size(); i += 6)
        seeds.push_back (processor.presets.getFactoryPresets()[i]);

    for (const auto& preset : seeds)
    {
        processor.presets.applyPreset (preset);
        // A file-system-safe name without apostrophes or spaces: for example "Tom's Room" becomes
        // "Toms-Room".
        const auto name = juce::File::createLegalFileName (preset.name).removeCharacters ("'").replaceCharacter (' ', '-');

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        stateFolder.getChildFile (name + ".state").replaceWithData (state.getData(), state.getSize());

        // The preset file is produced by really saving it and then copying it out; a failed save
        // ends the tool with status 1.
        if (!processor.presets.saveUserPreset (preset.name))
            return 1;
        processor.presets.getUserPresetFile (preset.name).copyFileTo (presetFolder.getChildFile (name + ".tspreset"));
    }
    std::printf ("%d seeds each in %s\n", (int) seeds.size(), corpus.getFullPathName().toRawUTF8());
    return 0;
}
