#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Loads the freshly built bundle the way a VST3 host does and checks what the host sees.
namespace
{
juce::File bundle() { return juce::File (TESSAL_VST3_BUNDLE); }

struct HostFixture : testing::Test
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    void SetUp() override
    {
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
        format.findAllTypesForFile (types, bundle().getFullPathName());
        ASSERT_EQ (types.size(), 1);
        juce::String error;
        instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    // The wrapper may add its own bypass parameter after ours; the plug-in's parameters come first.
    juce::AudioProcessorParameter* param (int index) { return instance->getParameters()[index]; }

    juce::AudioProcessorParameter* paramNamed (const juce::String& name)
    {
        for (auto* p : instance->getParameters())
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }
};
} // namespace

TEST_F (HostFixture, DescriptionShowsIdentity)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "TESSAL");
    EXPECT_EQ (d.manufacturerName, "Corvane Audio");
    EXPECT_EQ (d.category, "Fx|Reverb");
    EXPECT_EQ (d.version, "1.0.1");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST_F (HostFixture, BusLayoutsStereoOnly)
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
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (HostFixture, ParametersInLayoutOrderWithDefaultTexts)
{
    const std::pair<const char*, const char*> expected[] = {
        { "Type", "Plate" },           { "Pre-Delay", "30 ms" },   { "Size", "50%" },
        { "Decay", "2.20 s" },         { "Damping", "7.0 kHz" },   { "Character", "50%" },
        { "Modulation", "30%" },       { "Width", "100%" },        { "Low Cut", "120 Hz" },
        { "High Cut", "11.0 kHz" },    { "Smart", "On" },          { "Smart Strength", "60%" },
        { "Duck", "0%" },              { "Dry/Wet", "30%" },       { "Output Gain", "0.0 dB" },
    };
    const auto& params = instance->getParameters();
    ASSERT_GE (params.size(), 15);
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ (params[i]->getName (100), expected[i].first) << i;
        EXPECT_EQ (params[i]->getCurrentValueAsText(), expected[i].second) << i;
    }
    // Anything beyond our fifteen can only be the wrapper's own bypass switch.
    for (int i = 15; i < params.size(); ++i)
        EXPECT_EQ (params[i], instance->getBypassParameter());
}

TEST_F (HostFixture, ValueSetFromTextShowsBack)
{
    auto* decay = paramNamed ("Decay");
    ASSERT_NE (decay, nullptr);
    decay->setValue (decay->getValueForText ("5 s"));
    EXPECT_EQ (decay->getCurrentValueAsText(), "5.00 s");

    auto* lowCut = paramNamed ("Low Cut");
    ASSERT_NE (lowCut, nullptr);
    lowCut->setValue (lowCut->getValueForText ("off"));
    EXPECT_EQ (lowCut->getCurrentValueAsText(), "Off");
}

TEST_F (HostFixture, TailAndLatency)
{
    EXPECT_NEAR (instance->getTailLengthSeconds(), 3.09, 1.0e-3);
    EXPECT_EQ (instance->getLatencySamples(), 0);
}

TEST_F (HostFixture, StateSavedAndRestoredThroughTheHost)
{
    auto* decay = paramNamed ("Decay");
    auto* mix = paramNamed ("Dry/Wet");
    ASSERT_NE (decay, nullptr);
    ASSERT_NE (mix, nullptr);
    decay->setValue (decay->getValueForText ("7.5 s"));
    mix->setValue (mix->getValueForText ("80%"));

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    decay->setValue (decay->getValueForText ("1 s"));
    mix->setValue (mix->getValueForText ("10%"));
    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    EXPECT_EQ (decay->getCurrentValueAsText(), "7.50 s");
    EXPECT_EQ (mix->getCurrentValueAsText(), "80%");
}

TEST_F (HostFixture, AudioPassesThroughAProcessCall)
{
    auto* mix = paramNamed ("Dry/Wet");
    ASSERT_NE (mix, nullptr);
    mix->setValue (mix->getValueForText ("0%")); // dry only: what goes in must come out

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

    float maxError = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            maxError = std::max (maxError, std::abs (buffer.getSample (ch, i) - input.getSample (ch, i)));
    EXPECT_LT (maxError, 1.0e-5f);
    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.4f);
    instance->releaseResources();
}
