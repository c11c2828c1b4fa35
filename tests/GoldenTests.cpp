// The sound as a contract. Every factory preset, at 44.1 and 96 kHz, with SMART on and off:
// its impulse response (with the tail the plug-in reports) and five seconds of the sung demo
// phrase, rendered as tessal-render renders them, plus the state block and the preset file the
// preset gives. Each is hashed and compared with tests/golden/hashes.txt; a change that is not
// meant to change the sound keeps every hash. After a change that is meant to, the record is made
// again with TESSAL_GOLDEN_UPDATE=1 (and the commit says why).
//
// A performance change may move a render by at most 1e-6 per sample. To measure by how much it
// does, run the build before the change with TESSAL_GOLDEN_SAVE=<folder> (every render is written
// there as raw floats) and the build after it with TESSAL_GOLDEN_COMPARE=<folder>: the test then
// prints the largest difference, render by render, and fails beyond 1e-6.
//
// The hashes hold for the reference build (gcc, Release, FFTW) on x86-64: other compilers and
// flags round differently, so other builds skip this test.

#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "TemporaryHome.h"
#include "common/DemoPhrase.h"
#include "common/OfflineRender.h"
#include "plugin/PluginProcessor.h"

namespace
{
const juce::File record (TESSAL_GOLDEN_RECORD);

// 64-bit FNV-1a of the bytes: a fingerprint, enough to see that anything changed.
juce::String hashOf (const void* data, size_t size)
{
    juce::uint64 hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const juce::uint8*> (data)[i]) * 0x100000001b3ull;
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

juce::String hashOf (const juce::AudioBuffer<float>& audio)
{
    juce::MemoryBlock bytes;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        bytes.append (audio.getReadPointer (channel), sizeof (float) * (size_t) audio.getNumSamples());
    return hashOf (bytes.getData(), bytes.getSize());
}

// Eight seconds of the sung phrase at 48 kHz in blocks of changing size, every parameter moving
// between blocks as a host's automation would move it: the glides, the cross-fades of type,
// pre-delay and SMART, and the algorithms let go and started again.
juce::AudioBuffer<float> renderAutomated (TessalAudioProcessor& processor)
{
    constexpr double rate = 48000.0;
    processor.setStateInformation (nullptr, 0);
    for (const auto* id : ParameterIDs::all)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }
    processor.prepareToPlay (rate, 256);
    auto audio = makeDemoPhrase (rate);
    audio.setSize (2, (int) (8.0 * rate), true, true); // silence after the phrase
    const auto set = [&] (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    juce::MidiBuffer midi;
    int block = 0;
    for (int offset = 0; offset < audio.getNumSamples(); ++block)
    {
        const int n = std::min (1 + (block * 37) % 256, audio.getNumSamples() - offset);
        const int phase = block % 120;
        namespace ID = ParameterIDs;
        set (ID::type, (float) ((block / 150) % 3));
        set (ID::mix, phase < 60 ? 0.3f : 0.9f);
        set (ID::width, phase < 30 ? 1.0f : (phase < 90 ? 0.4f : 1.5f));
        set (ID::preDelay, phase < 45 ? 30.0f : (phase < 50 ? 30.5f : (phase < 100 ? 120.0f : 121.0f)));
        set (ID::smart, (block / 75) % 2 == 0 ? 1.0f : 0.0f);
        set (ID::strength, (block / 40) % 2 ? 0.3f : 0.9f);
        set (ID::outputGain, phase < 70 ? 0.0f : -6.0f);
        set (ID::size, (block / 50) % 2 ? 0.2f : 0.8f);
        set (ID::decay, (block / 90) % 2 ? 1.0f : 4.0f);
        set (ID::character, (block / 110) % 2 ? 0.1f : 0.9f);
        set (ID::modulation, (block / 130) % 2 ? 0.0f : 0.7f);
        set (ID::damping, (block / 60) % 2 ? 3000.0f : 12000.0f);
        set (ID::duck, (block / 200) % 2 ? 0.8f : 0.0f);
        set (ID::lowCut, (block / 170) % 2 ? 300.0f : 20.0f);
        set (ID::highCut, (block / 190) % 2 ? 4000.0f : 20000.0f);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, offset, n);
        processor.processBlock (view, midi);
        offset += n;
    }
    return audio;
}

// Saves every render into a folder, or compares it with the one saved there.
class RenderArchive
{
public:
    enum class Mode
    {
        none,
        save,
        compare
    };

    RenderArchive()
    {
        for (const auto& [variable, useMode] :
             { std::pair{ "TESSAL_GOLDEN_SAVE", Mode::save }, std::pair{ "TESSAL_GOLDEN_COMPARE", Mode::compare } })
        {
            const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
            if (path.isNotEmpty())
            {
                folder = juce::File (path);
                mode = useMode;
            }
        }
        if (mode == Mode::save)
            folder.createDirectory();
    }

    void take (const juce::String& key, const juce::AudioBuffer<float>& audio)
    {
        if (mode == Mode::none)
            return;
        const auto file = folder.getChildFile (juce::String::toHexString (key.hashCode64()) + ".f32");
        juce::MemoryBlock bytes;
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            bytes.append (audio.getReadPointer (channel), sizeof (float) * (size_t) audio.getNumSamples());
        if (mode == Mode::save)
        {
            EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
            return;
        }
        juce::MemoryBlock saved;
        if (!file.loadFileAsData (saved) || saved.getSize() != bytes.getSize())
        {
            ADD_FAILURE() << key << ": no saved render of the same length in " << folder.getFullPathName();
            return;
        }
        const auto* before = static_cast<const float*> (saved.getData());
        const auto* after = static_cast<const float*> (bytes.getData());
        double largest = 0.0;
        for (size_t i = 0; i < bytes.getSize() / sizeof (float); ++i)
            largest = std::max (largest, (double) std::abs (after[i] - before[i]));
        std::cout << "difference " << largest << "  " << key << "\n";
        EXPECT_LE (largest, 1.0e-6) << key;
        largestDifference = std::max (largestDifference, largest);
    }

    ~RenderArchive()
    {
        if (mode == Mode::compare)
            std::cout << "largest difference over every render: " << largestDifference << "\n";
    }

private:
    Mode mode = Mode::none;
    juce::File folder;
    double largestDifference = 0.0;
};

// Every hash, keyed "<preset> | <what>".
std::map<juce::String, juce::String> hashEverything()
{
    RenderArchive archive;
    const auto hashRender = [&] (const juce::String& key, const juce::AudioBuffer<float>& audio)
    {
        archive.take (key, audio);
        return hashOf (audio);
    };
    std::map<juce::String, juce::String> hashes;
    const TemporaryHome home; // preset files are written where a user's would be
    TessalAudioProcessor processor;
    for (const auto& preset : makeFactoryPresets())
    {
        processor.presets.applyPreset (preset);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        hashes[preset.name + " | state"] = hashOf (state.getData(), state.getSize());
        if (processor.presets.saveUserPreset (preset.name))
            hashes[preset.name + " | preset file"] =
                hashOf (processor.presets.getUserPresetFile (preset.name).loadFileAsString().toRawUTF8(),
                        (size_t) processor.presets.getUserPresetFile (preset.name).getSize());

        for (const double rate : { 44100.0, 96000.0 })
            for (const bool smart : { true, false })
            {
                processor.presets.applyPreset (preset);
                auto* switchParameter = processor.parameters.getParameter ("smart");
                switchParameter->setValueNotifyingHost (smart ? 1.0f : 0.0f);
                const auto what = juce::String (" | ") + juce::String ((int) rate) + " Hz, SMART " + (smart ? "on" : "off");

                Audio impulse;
                impulse.rate = rate;
                impulse.buffer.setSize (2, 1);
                impulse.buffer.setSample (0, 0, 1.0f);
                impulse.buffer.setSample (1, 0, 1.0f);
                hashes[preset.name + what + ", impulse"] =
                    hashRender (preset.name + what + ", impulse",
                                renderOffline (processor, impulse, 512, processor.getTailLengthSeconds()).buffer);

                Audio phrase{ makeDemoPhrase (rate), rate };
                phrase.buffer.setSize (2, (int) (5.0 * rate), true);
                hashes[preset.name + what + ", phrase"] =
                    hashRender (preset.name + what + ", phrase", renderOffline (processor, phrase, 512, 0.0).buffer);
            }
    }
    const juce::String automation = "Automation | 48000 Hz, every parameter moving";
    hashes[automation] = hashRender (automation, renderAutomated (processor));
    return hashes;
}
} // namespace

TEST (Golden, RendersStatesAndPresetFilesAsRecorded)
{
#if !TESSAL_GOLDEN_REFERENCE_BUILD
    GTEST_SKIP() << "the record holds for the reference build (gcc, Release, FFTW) only";
#endif
    const auto hashes = hashEverything();
    ASSERT_EQ (hashes.size(), 30u * (2u + 2u * 2u * 2u) + 1u);

    if (juce::SystemStats::getEnvironmentVariable ("TESSAL_GOLDEN_UPDATE", {}) == "1")
    {
        juce::StringArray lines;
        for (const auto& [key, hash] : hashes)
            lines.add (hash + "  " + key);
        ASSERT_TRUE (record.replaceWithText (lines.joinIntoString ("\n") + "\n"));
        GTEST_SKIP() << "wrote " << record.getFullPathName();
    }

    std::map<juce::String, juce::String> recorded;
    for (const auto& line : juce::StringArray::fromLines (record.loadFileAsString()))
        if (line.isNotEmpty())
            recorded[line.fromFirstOccurrenceOf ("  ", false, false)] = line.upToFirstOccurrenceOf ("  ", false, false);
    ASSERT_EQ (recorded.size(), hashes.size()) << "the record at " << record.getFullPathName() << " is incomplete";
    int changed = 0;
    for (const auto& [key, hash] : hashes)
        if (recorded[key] != hash)
        {
            ADD_FAILURE() << key << " changed";
            ++changed;
        }
    EXPECT_EQ (changed, 0);
}
