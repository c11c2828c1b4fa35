#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/FactoryPresets.h"
#include "session/ParameterSnapshot.h"

#include <atomic>
#include <vector>

// The presets a processor offers: the factory bank, the user's preset files, and the bank and
// preset last chosen in the editor. Message thread only.
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& parameters);

    // The 30 factory presets, bank by bank.
    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }

    // Sets every parameter the preset names and returns the others to their defaults, as one
    // gesture; with the mix lock on, Dry/Wet and Output Gain stay as they are.
    void applyPreset (const FactoryPreset& preset);

    // The mix lock: presets applied, stepped to or loaded keep Dry/Wet and Output Gain. Saved with
    // the session; off in a new instance. Any thread.
    bool isMixLocked() const noexcept { return mixLocked.load(); }
    void setMixLocked (bool locked) noexcept { mixLocked = locked; }

    // The user preset folder, created when missing.
    juce::File getUserPresetsDirectory() const;
    // The user preset files TESSAL can read, in natural order of their names.
    std::vector<juce::File> getUserPresetFiles() const;
    // Their names (file names without the extension), in that order.
    std::vector<juce::String> getUserPresetNames() const;
    // The listed user preset of exactly that name, or no file.
    juce::File findUserPreset (const juce::String& name) const;
    // Fills preset from a preset file's XML; true when it names at least one parameter.
    bool readPresetXml (const juce::XmlElement& xml, FactoryPreset& preset) const;
    // The same from a file; false when it is no preset, damaged, or far too large to be one.
    bool readPresetFile (const juce::File& file, FactoryPreset& preset) const;

    // The file a preset saved under `name` goes to (its name in legal file-name form), or no file
    // when nothing of the name can stand in a file name ("???").
    juce::File getUserPresetFile (const juce::String& name) const;
    // Writes the current settings as the user preset `name`; false when the file could not be
    // written (an existing file of that name is then left as it was).
    bool saveUserPreset (const juce::String& name) const;
    // Applies the user preset `name`; false (and nothing changes) when it is missing or damaged.
    bool loadUserPreset (const juce::String& name);
    // Applies a preset file from anywhere and keeps a copy in the user folder; false when the file
    // is not a preset. userBankName receives the name it has in the user bank.
    bool importPresetFile (const juce::File& file, juce::String& userBankName);
    // Where an import keeps its copy: the user folder, under the file's own name.
    juce::File getImportTarget (const juce::File& file) const;
    void deleteUserPreset (const juce::String& name) const;

    // The bank and preset last chosen, shown again when an editor opens; not saved.
    int getCurrentBankIndex() const noexcept { return currentBankIndex; }
    const juce::String& getCurrentPresetName() const noexcept { return currentPresetName; }
    void setCurrentBank (int bankIndex) { currentBankIndex = bankIndex; }
    void setCurrentPreset (int bankIndex, const juce::String& name)
    {
        currentBankIndex = bankIndex;
        currentPresetName = name;
    }

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::vector<FactoryPreset> factoryPresets;
    int currentBankIndex = 0;
    juce::String currentPresetName;
    std::atomic<bool> mixLocked{ false };
};
