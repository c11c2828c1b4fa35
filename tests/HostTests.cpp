#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "HostedPlugin.h"

// Loads the freshly built bundles the way VST3 and LV2 hosts do and checks what a host sees. The
// Windows build's host (built with JUCE's VST3 hosting alone) runs the VST3 half under wine.
namespace
{
constexpr auto lv2Uri = "https://corvane.audio/plugins/tessal";
constexpr auto lv2MonoUri = "https://corvane.audio/plugins/tessal-mono"; // the mono track's plug-in
constexpr int processBlockSize = 512;

struct HostFixture : testing::TestWithParam<const char*>
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::TemporaryFile emptyHome;
    juce::String savedHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});

    void SetUp() override
    {
        if (juce::String (GetParam()) == "VST3")
        {
            const juce::File bundle (TESSAL_VST3_BUNDLE); // on Windows, JUCE 7 opens the module inside
            ASSERT_TRUE (bundle.exists()) << bundle.getFullPathName();
            format = std::make_unique<juce::VST3PluginFormat>();
            format->findAllTypesForFile (types, bundle.getFullPathName());
        }
#if JUCE_PLUGINHOST_LV2
        else
        {
            const juce::File bundle (TESSAL_LV2_BUNDLE);
            ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
            // JUCE's LV2 host loads every bundle in ~/.lv2 and the system's LV2 folders. Those are
            // hidden from this binary (only-built-lv2.sh, and an empty home here), so the host sees
            // the built bundle alone: no installed copy can stand in, and no other plug-in's data
            // (some leak in the bundled lilv) is loaded.
            setenv ("HOME", emptyHome.getFile().getFullPathName().toRawUTF8(), 1);
            format = std::make_unique<juce::LV2PluginFormat>();
            setenv ("HOME", savedHome.toRawUTF8(), 1);
            auto known =
                format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false);
            known.sort (false);
            ASSERT_EQ (known, juce::StringArray (lv2Uri, lv2MonoUri)) << "the LV2 host sees more than the built bundles";
            format->findAllTypesForFile (types, lv2Uri);
        }
#endif
        ASSERT_EQ (types.size(), 1);
        instance = makeInstance();
    }

    std::unique_ptr<juce::AudioPluginInstance> makeInstance()
    {
        juce::String error;
        auto made = format->createInstanceFromDescription (*types[0], 44100.0, processBlockSize, error);
        EXPECT_NE (made, nullptr) << error;
        return made;
    }

    // LV2 carries plain values only: a host shows numbers, not the plug-in's texts, and the
    // format has no category, version string or tail length for the host to read.
    bool isLv2() const { return juce::String (GetParam()) == "LV2"; }
    const char* text (const char* vst3, const char* lv2) const { return isLv2() ? lv2 : vst3; }

    // LV2 passes parameter changes both ways with the audio: a host's values reach the plug-in,
    // and restored values come back to the host, in a run.
    void runOneBlock()
    {
        instance->prepareToPlay (44100.0, processBlockSize);
        juce::AudioBuffer<float> buffer (2, processBlockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    // A tenth of a second of noise and what follows it, 1.5 s in all, played through a plug-in
    // from a fresh start.
    static juce::AudioBuffer<float> renderBurst (juce::AudioPluginInstance& plugin)
    {
        constexpr double rate = 44100.0;
        juce::AudioBuffer<float> audio (2, static_cast<int> (1.5 * rate));
        audio.clear();
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < static_cast<int> (0.1 * rate); ++i)
                audio.setSample (ch, i, random.nextFloat() - 0.5f);
        playThrough (plugin, audio, rate, processBlockSize);
        return audio;
    }

    // TESSAL as a host puts it on a mono track: the VST3 with its input bus made mono, the LV2
    // plug-in made for mono tracks.
    std::unique_ptr<juce::AudioPluginInstance> makeMonoInstance()
    {
        if (!isLv2())
        {
            auto made = makeInstance();
            if (made != nullptr)
            {
                EXPECT_TRUE (made->setBusesLayout (monoToStereo()));
            }
            return made;
        }
        juce::OwnedArray<juce::PluginDescription> monoTypes;
        format->findAllTypesForFile (monoTypes, lv2MonoUri);
        EXPECT_EQ (monoTypes.size(), 1);
        if (monoTypes.isEmpty())
            return nullptr;
        EXPECT_EQ (monoTypes[0]->name, "TESSAL Mono");
        juce::String error;
        auto made = format->createInstanceFromDescription (*monoTypes[0], 44100.0, processBlockSize, error);
        EXPECT_NE (made, nullptr) << error;
        return made;
    }

    static juce::AudioProcessor::BusesLayout monoToStereo()
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        return layout;
    }

    juce::AudioProcessorParameter* paramNamed (const juce::String& name) { return parameterNamed (*instance, name); }
};
} // namespace

TEST_P (HostFixture, DescriptionShowsIdentity)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "TESSAL");
    EXPECT_EQ (d.manufacturerName, "Corvane Audio");
    EXPECT_EQ (d.pluginFormatName, GetParam());
    if (!isLv2())
    {
        EXPECT_EQ (d.category, "Fx|Reverb");
        EXPECT_EQ (d.version, TESSAL_PROJECT_VERSION);
    }
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST_P (HostFixture, BusLayoutsStereoOutFromStereoOrMono)
{
    using Set = juce::AudioChannelSet;
    const auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    // The VST3 takes a mono input when the host asks; an LV2 plug-in's ports are fixed, and the
    // mono input is the other plug-in's.
    EXPECT_EQ (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())), !isLv2());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

// On a mono track the plug-in gives, to the last bit, what the stereo plug-in gives for the
// track's signal on both sides, whatever the host leaves in the output's second channel.
TEST_P (HostFixture, AMonoTrackSoundsAsItsSignalOnBothSidesOfAStereoOne)
{
    auto mono = makeMonoInstance();
    ASSERT_NE (mono, nullptr);
    EXPECT_EQ (mono->getTotalNumInputChannels(), 1);
    EXPECT_EQ (mono->getTotalNumOutputChannels(), 2);

    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> bothSides (2, static_cast<int> (1.5 * rate));
    bothSides.clear();
    juce::Random random (7);
    for (int i = 0; i < static_cast<int> (0.1 * rate); ++i)
    {
        const float x = random.nextFloat() - 0.5f;
        bothSides.setSample (0, i, x);
        bothSides.setSample (1, i, x);
    }
    juce::AudioBuffer<float> monoTrack (bothSides);
    juce::Random leftovers (99);
    for (int i = 0; i < monoTrack.getNumSamples(); ++i)
        monoTrack.setSample (1, i, leftovers.nextFloat() - 0.5f);

    playThrough (*instance, bothSides, rate, processBlockSize);
    playThrough (*mono, monoTrack, rate, processBlockSize);
    EXPECT_EQ (mono->getTotalNumInputChannels(), 1); // playing kept the layout
    EXPECT_EQ (largestDifference (monoTrack, bothSides), 0.0f);
    EXPECT_GT (bothSides.getMagnitude (1, static_cast<int> (0.5 * rate), 4410), 1.0e-3f); // a tail on the right
}

TEST_P (HostFixture, ParametersInLayoutOrderWithDefaultTexts)
{
    struct Expected
    {
        const char *name, *vst3Text, *lv2Value;
    };
    const Expected expected[] = {
        { "Type", "Plate", "Plate" },
        { "Pre-Delay", "30 ms", "30" },
        { "Size", "50%", "0.5" },
        { "Decay", "2.20 s", "2.2" },
        { "Damping", "7.0 kHz", "7000" },
        { "Character", "50%", "0.5" },
        { "Modulation", "30%", "0.3" },
        { "Width", "100%", "1" },
        { "Low Cut", "120 Hz", "120" },
        { "High Cut", "11.0 kHz", "11000" },
        { "Smart", "On", "On" },
        { "Smart Strength", "60%", "0.6" },
        { "Duck", "0%", "0" },
        { "Dry/Wet", "30%", "0.3" },
        { "Output Gain", "0.0 dB", "0" },
        { "Freeze", "Off", "Off" },
    };
    constexpr int ours = (int) std::size (expected);
    const auto& params = instance->getParameters();
    ASSERT_EQ (params.size(), ours + 1); // ours and the wrapper's bypass switch
    if (isLv2())
    {
        // JUCE's LV2 host lists parameters in its own order: find each by name.
        for (const auto& e : expected)
        {
            auto* p = paramNamed (e.name);
            ASSERT_NE (p, nullptr) << e.name;
            EXPECT_EQ (p->getCurrentValueAsText(), e.lv2Value) << e.name;
        }
        EXPECT_NE (paramNamed ("Bypass"), nullptr);
        return;
    }
    for (int i = 0; i < ours; ++i)
    {
        EXPECT_EQ (params[i]->getName (100), expected[i].name) << i;
        EXPECT_EQ (params[i]->getCurrentValueAsText(), expected[i].vst3Text) << i;
    }
    EXPECT_EQ (params[ours], instance->getBypassParameter());
}

TEST_P (HostFixture, ValueSetFromTextShowsBack)
{
    auto* decay = paramNamed ("Decay");
    ASSERT_NE (decay, nullptr);
    decay->setValue (decay->getValueForText (text ("5 s", "5")));
    EXPECT_EQ (decay->getCurrentValueAsText(), text ("5.00 s", "5"));

    auto* lowCut = paramNamed ("Low Cut");
    ASSERT_NE (lowCut, nullptr);
    lowCut->setValue (lowCut->getValueForText (text ("off", "20")));
    EXPECT_EQ (lowCut->getCurrentValueAsText(), text ("Off", "20")); // 20 Hz is the Off position
}

TEST_P (HostFixture, TailAndLatency)
{
    EXPECT_NEAR (instance->getTailLengthSeconds(), isLv2() ? 0.0 : 3.09, 1.0e-3);
    EXPECT_EQ (instance->getLatencySamples(), 0);
}

TEST_P (HostFixture, StateSavedAndRestoredThroughTheHost)
{
    auto* decay = paramNamed ("Decay");
    auto* mix = paramNamed ("Dry/Wet");
    ASSERT_NE (decay, nullptr);
    ASSERT_NE (mix, nullptr);
    decay->setValue (decay->getValueForText (text ("7.5 s", "7.5")));
    mix->setValue (mix->getValueForText (text ("80%", "0.8")));
    runOneBlock();

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    decay->setValue (decay->getValueForText (text ("1 s", "1")));
    mix->setValue (mix->getValueForText (text ("10%", "0.1")));
    runOneBlock();
    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    runOneBlock();

    EXPECT_EQ (decay->getCurrentValueAsText(), text ("7.50 s", "7.5"));
    EXPECT_EQ (mix->getCurrentValueAsText(), text ("80%", "0.8"));
}

TEST_P (HostFixture, StateRestoredInAnotherInstanceSoundsTheSame)
{
    auto* type = paramNamed ("Type");
    auto* decay = paramNamed ("Decay");
    auto* mix = paramNamed ("Dry/Wet");
    ASSERT_TRUE (type != nullptr && decay != nullptr && mix != nullptr);
    type->setValue (type->getValueForText ("Room"));
    decay->setValue (decay->getValueForText (text ("7.5 s", "7.5")));
    mix->setValue (mix->getValueForText (text ("80%", "0.8")));
    const auto original = renderBurst (*instance); // the settings reach the plug-in with the audio
    juce::MemoryBlock state;
    instance->getStateInformation (state);

    auto restored = makeInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    const auto fromState = renderBurst (*restored);
    auto fresh = makeInstance();
    ASSERT_NE (fresh, nullptr);
    const auto withDefaults = renderBurst (*fresh);

    EXPECT_LT (largestDifference (original, fromState), 1.0e-6f);
    EXPECT_GT (largestDifference (original, withDefaults), 0.05f); // the settings are audible
}

// A host stops (JUCE's VST3 host then also resets the plug-in) and plays again from the start: the
// second playback must sound as the first, with its reverb whole from the first block.
TEST_P (HostFixture, PlaysTheSameAfterTheHostStopsAndStartsAgain)
{
    auto* type = paramNamed ("Type");
    auto* mix = paramNamed ("Dry/Wet");
    ASSERT_TRUE (type != nullptr && mix != nullptr);
    type->setValue (type->getValueForText ("Room"));
    mix->setValue (mix->getValueForText (text ("80%", "0.8")));
    const auto first = renderBurst (*instance);
    const auto second = renderBurst (*instance);
    EXPECT_EQ (largestDifference (first, second), 0.0f);
}

TEST_P (HostFixture, EditorOpensWithThePanelsProportions)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    ASSERT_GT (editor->getHeight(), 0);
    EXPECT_GE (editor->getWidth(), 440); // never below the smallest zoom
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1100.0 / 690.0, 0.02);
    editor.reset();
}

TEST_P (HostFixture, AudioPassesThroughAProcessCall)
{
    auto* mix = paramNamed ("Dry/Wet");
    ASSERT_NE (mix, nullptr);
    mix->setValue (mix->getValueForText (text ("0%", "0"))); // dry only: what goes in must come out

    constexpr int blockSize = 512;
    instance->setPlayConfigDetails (2, 2, 44100.0, blockSize);
    instance->prepareToPlay (44100.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        const auto s = 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * static_cast<float> (i) / 44100.0f);
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, -s);
    }
    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);

    EXPECT_LT (largestDifference (buffer, input), 1.0e-5f);
    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.4f);
    instance->releaseResources();
}

#if JUCE_PLUGINHOST_LV2
const auto hostedFormats = testing::Values ("VST3", "LV2");
#else
const auto hostedFormats = testing::Values ("VST3");
#endif
INSTANTIATE_TEST_SUITE_P (Formats,
                          HostFixture,
                          hostedFormats,
                          [] (const testing::TestParamInfo<const char*>& format) { return std::string (format.param); });
