/*
 * Drives one processor with arbitrary bytes, either as a host state block or as an imported preset
 * file, and reports the first broken rule as text. Both entry points first apply the same empty
 * preset and then load the bytes. Both end in checkParametersAndAudio, which checks parameter
 * ranges, a state round trip and one block of noise. The helpers take snapshots of the parameter
 * values and of the user folder listing, so a load can be compared with what was there before. The
 * processor, the audio buffer and the temporary preset file persist from one call to the next.
 */
#include "FuzzChecks.h"

namespace
{
// The buffer and prepareToPlay both use this size, so processBlock always gets exactly the block
// it was prepared for.
constexpr int blockSize = 256;
// The soak's output bound: full-scale noise in, every parameter anywhere in its range.
constexpr float outputBound = 64.0f;
} // namespace

FuzzChecks::FuzzChecks() : buffer (2, blockSize) { processor.prepareToPlay (48000.0, blockSize); }

// Normalised values in getParameters order, so an index here names the same parameter in
// describeDifference.
std::vector<float> FuzzChecks::parameterValues() const
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Uses exact equality, written as !(a == b), so a NaN never matches even itself and is reported.
// The name is cut to 32 characters, giving for example "decay 0.5 became 0.25"; an empty result
// means every value matched.
juce::String FuzzChecks::describeDifference (const std::vector<float>& expected, const std::vector<float>& actual) const
{
    const auto& parameters = processor.getParameters();
    for (size_t i = 0; i < expected.size(); ++i)
        if (!(expected[i] == actual[i]))
            return parameters[(int) i]->getName (32) + " " + juce::String (expected[i]) + " became " + juce::String (actual[i]);
    return {};
}

// Lists only the top level of the folder, files and folders alike, and sorts the names
// case-sensitively, so two listings compare equal regardless of the order in which the iterator
// returns entries.
juce::StringArray FuzzChecks::userFolderContents() const
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (
             processor.presets.getUserPresetsDirectory(), false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}

// Whatever was loaded, every parameter holds a legal value, the state reads back as it was
// written, and a block of audio comes out finite and bounded.
juce::String FuzzChecks::checkParametersAndAudio()
{
    // isfinite is tested first, so a NaN is reported rather than slipping past the range
    // comparisons.
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        if (!std::isfinite (value) || value < 0.0f || value > 1.0f)
            return "parameter " + parameter->getName (32) + " holds " + juce::String (value);
    }

    // The processor's own state must survive a save and reload unchanged; otherwise some value
    // does not round-trip.
    const auto before = parameterValues();
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    if (const auto difference = describeDifference (before, parameterValues()); difference.isNotEmpty())
        return "the state does not read back as it was written: " + difference;

    // A fixed seed feeds the same noise in [-1, 1) on every call, so a failing input reproduces
    // exactly.
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            if (const auto y = buffer.getSample (ch, i); !std::isfinite (y) || std::abs (y) > outputBound)
                return "output sample " + juce::String (y);
    return {};
}

juce::String FuzzChecks::checkStateBlock (const uint8_t* data, size_t size)
{
    // Starting from the same empty preset keeps earlier inputs from carrying over into this one.
    processor.presets.applyPreset ({});
    // setStateInformation takes an int size, so inputs beyond INT_MAX bytes are cut to that
    // length.
    processor.setStateInformation (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));
    return checkParametersAndAudio();
}

juce::String FuzzChecks::checkPresetFile (const uint8_t* data, size_t size)
{
    processor.presets.applyPreset ({});
    const auto file = presetFile.getFile();
    if (!file.replaceWithData (data, size))
        return "could not write the input file";

    // These snapshots let a refused import be shown to have changed neither the parameters nor the
    // user folder.
    const auto folderBefore = userFolderContents();
    const auto valuesBefore = parameterValues();
    juce::String name;
    // On success, name receives the name under which the preset was stored.
    if (!processor.presets.importPresetFile (file, name))
    {
        if (const auto difference = describeDifference (valuesBefore, parameterValues()); difference.isNotEmpty())
            return "a refused file changed the parameters: " + difference;
        if (userFolderContents() != folderBefore)
            return "a refused file left something in the user folder";
        return checkParametersAndAudio();
    }

    // An imported preset is listed, loads again from its copy, and leaves as it came.
    const auto imported = parameterValues();
    const auto names = processor.presets.getUserPresetNames();
    if (std::find (names.begin(), names.end(), name) == names.end())
        return "the imported preset \"" + name + "\" is not listed";
    // Resets again so that loadUserPreset must set the values itself; without this, the comparison
    // below would pass on the values the import already left.
    processor.presets.applyPreset ({});
    if (!processor.presets.loadUserPreset (name))
        return "the imported preset \"" + name + "\" does not load";
    if (const auto difference = describeDifference (imported, parameterValues()); difference.isNotEmpty())
        return "the imported copy loads other values than the file: " + difference;
    // Removing the copy returns the folder to its earlier listing, so the next input starts from
    // the same folder.
    processor.presets.deleteUserPreset (name);
    if (userFolderContents() != folderBefore)
        return "deleting the imported preset left the folder changed";
    return checkParametersAndAudio();
}
