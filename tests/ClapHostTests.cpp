/*
 * Holds the CLAP build up against the JUCE processor that the other formats wrap: its description,
 * ports and parameter list; renders under block-start and mid-block automation; the mono-input
 * port configuration; and its saved state. Renders are compared with exact sample equality, so any
 * difference in processing order or parameter conversion fails. Each test runs on a fresh
 * ClapFixture instance, and some create a second instance on the same host.
 */
#include "ClapHost.h"
#include "HostedPlugin.h"
#include "clap/ClapAudioPortsConfig.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The CLAP in the tests' own host, against the processor the other formats wrap: what it
// describes, what it renders, its state.
namespace
{
// What the CLAP's renders are held against: the built VST3 where the tests can host one, else the
// processor it wraps, built with the same compiler.
std::unique_ptr<juce::AudioProcessor> referencePlugin()
{
#if JUCE_PLUGINHOST_VST3
    // Loads the built VST3 bundle by path and expects it to describe exactly one plug-in type. If
    // none is found, it returns an empty pointer, which callers assert against.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::File (TESSAL_VST3_BUNDLE).getFullPathName());
    EXPECT_EQ (types.size(), 1);
    if (types.isEmpty())
        return {};
    juce::String error;
    // The instance is created with the fixture's own rate and block size, so it matches the CLAP's
    // activation.
    auto made = format.createInstanceFromDescription (*types[0], ClapFixture::rate, (int) ClapFixture::blockSize, error);
    EXPECT_NE (made, nullptr) << error.toStdString();
    return made;
#else
    return std::make_unique<TessalAudioProcessor>();
#endif
}
} // namespace

TEST_F (ClapFixture, DescribesTessalWithStereoPortsAndTheParameters)
{
    const auto& d = *plugin->desc;
    EXPECT_STREQ (d.id, "audio.corvane.tessal");
    EXPECT_STREQ (d.name, "TESSAL");
    EXPECT_STREQ (d.vendor, "Corvane Audio");
    EXPECT_STREQ (d.version, JucePlugin_VersionString);
    std::vector<std::string> features;
    for (auto** f = d.features; *f != nullptr; ++f)
        features.emplace_back (*f);
    // The features must appear exactly in this order; the list ends at the first null pointer.
    EXPECT_EQ (features, (std::vector<std::string>{ "audio-effect", "reverb", "stereo" }));

    const auto& ports = extension<clap_plugin_audio_ports_t> (plugin, CLAP_EXT_AUDIO_PORTS);
    // Each direction has exactly one main port, with two channels.
    for (const bool isInput : { true, false })
    {
        ASSERT_EQ (ports.count (plugin, isInput), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE (ports.get (plugin, 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_TRUE (info.flags & CLAP_AUDIO_PORT_IS_MAIN);
    }
    // Zero latency; an unknown extension id must yield nullptr.
    EXPECT_EQ (extension<clap_plugin_latency_t> (plugin, CLAP_EXT_LATENCY).get (plugin), 0u);
    EXPECT_EQ (plugin->get_extension (plugin, "clap.no-such-extension"), nullptr);

    // Every parameter as the processor has it: its ID (the VST3's), name, range, default and texts.
    TessalAudioProcessor processor;
    const auto& params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    // Parameters are matched by index, so the CLAP must list them in the processor's own order.
    ASSERT_EQ (params.count (plugin), (uint32_t) processor.getParameters().size());
    for (uint32_t i = 0; i < params.count (plugin); ++i)
    {
        auto& expected = *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) i]);
        SCOPED_TRACE (expected.getParameterID().toStdString());
        clap_param_info_t info{};
        ASSERT_TRUE (params.get_info (plugin, i, &info));
        EXPECT_EQ (info.id, idOf (expected.getParameterID().toRawUTF8()));
        EXPECT_EQ (juce::String (info.name), expected.getName (100));
        // min and max are plain values, not normalised ones. The default is compared after
        // converting the processor's normalised default to a plain value, in float precision.
        EXPECT_EQ (info.min_value, expected.getNormalisableRange().start);
        EXPECT_EQ (info.max_value, expected.getNormalisableRange().end);
        EXPECT_FLOAT_EQ ((float) info.default_value, expected.convertFrom0to1 (expected.getDefaultValue()));
        EXPECT_TRUE (info.flags & CLAP_PARAM_IS_AUTOMATABLE);
        double value = 0.0;
        ASSERT_TRUE (params.get_value (plugin, info.id, &value));
        // A fresh instance reports each parameter at its default.
        EXPECT_EQ (value, info.default_value);
        char text[64];
        // The text round trip is checked through the processor's text of the value parsed back,
        // not by the number itself, so rounding in the displayed text cannot fail it.
        ASSERT_TRUE (params.value_to_text (plugin, info.id, value, text, sizeof (text)));
        EXPECT_EQ (juce::String (text), expected.getCurrentValueAsText());
        double back = -1.0;
        ASSERT_TRUE (params.text_to_value (plugin, info.id, text, &back));
        EXPECT_EQ (juce::String (expected.getText (expected.convertTo0to1 ((float) back), 64)), juce::String (text));
    }
    double ignored = 0.0;
    // An ID expected to match no parameter must be refused.
    EXPECT_FALSE (params.get_value (plugin, 12345, &ignored));
}

TEST_F (ClapFixture, RendersTheSamplesOfTheOtherFormatsUnderTheSameAutomation)
{
    // Decay, damping and the type automated at block starts; the reference given the same values
    // before the same blocks.
    const struct
    {
        // block is the index of the block that starts with the change, id addresses the CLAP
        // parameter, name finds the hosted reference parameter, and value is a plain value.
        int block;
        const char* id;
        const char* name;
        float value;
    } changes[] = { { 0, ParameterIDs::decay, "Decay", 5.0f },
                    { 0, ParameterIDs::mix, "Dry/Wet", 0.8f },
                    { 20, ParameterIDs::damping, "Damping", 2500.0f },
                    { 60, ParameterIDs::type, "Type", 0.0f } };
    auto clapAudio = burst();
    play (plugin,
          clapAudio,
          [&] (int offset, EventList& events)
          {
              // A change lands at time 0 of the block whose start equals block * blockSize; for
              // example, block 20 starts at offset 10240.
              for (const auto& c : changes)
                  if (c.block * (int) blockSize == offset)
                      events.add (0, idOf (c.id), c.value);
          });

    auto reference = referencePlugin();
    ASSERT_NE (reference, nullptr);
    auto referenceAudio = burst();
    reference->setPlayConfigDetails (2, 2, rate, (int) blockSize);
    reference->prepareToPlay (rate, (int) blockSize);
    juce::MidiBuffer midi;
    // Only used to convert the plain values into the normalised values the hosted parameters take.
    TessalAudioProcessor ranges; // the parameters' ranges
    for (int offset = 0; offset < referenceAudio.getNumSamples(); offset += (int) blockSize)
    {
        for (const auto& c : changes)
            if (c.block * (int) blockSize == offset)
            {
                auto* hosted = parameterNamed (*reference, c.name);
                ASSERT_NE (hosted, nullptr) << c.name;
                hosted->setValueNotifyingHost (ranges.parameters.getParameter (c.id)->convertTo0to1 (c.value));
            }
        // Wraps referenceAudio's own channels at offset, so the reference processes the burst in
        // place, block by block, just as play() does; the last block has 102 frames.
        juce::AudioBuffer<float> block (referenceAudio.getArrayOfWritePointers(),
                                        2,
                                        offset,
                                        std::min ((int) blockSize, referenceAudio.getNumSamples() - offset));
        reference->processBlock (block, midi);
    }
    reference->releaseResources();
    // Guards against the equality below holding only because both renders are silent.
    EXPECT_GT (clapAudio.getMagnitude (0, clapAudio.getNumSamples()), 0.01f);
    EXPECT_EQ (largestDifference (clapAudio, referenceAudio), 0.0f);
}

// A host on a mono track chooses the mono configuration: one input channel, stereo out, and the
// sound, to the last bit, of the track's signal on both sides of the stereo configuration.
TEST_F (ClapFixture, AMonoTrackConfigurationSoundsAsItsSignalOnBothSides)
{
    // Port configurations come through the extension declared in clap/ClapAudioPortsConfig.h;
    // exactly two are offered.
    const auto& configs = extension<ClapPluginAudioPortsConfig> (plugin, clapExtAudioPortsConfig);
    ASSERT_EQ (configs.count (plugin), 2u);
    const struct
    {
        const char* name;
        uint32_t inputs;
        const char* inputType;
    } expected[] = { { "Stereo", 2, CLAP_PORT_STEREO }, { "Mono in, stereo out", 1, CLAP_PORT_MONO } };
    for (uint32_t i = 0; i < 2; ++i)
    {
        ClapAudioPortsConfig config{};
        ASSERT_TRUE (configs.get (plugin, i, &config));
        // Each configuration's id equals its index.
        EXPECT_EQ (config.id, i);
        EXPECT_STREQ (config.name, expected[i].name);
        EXPECT_EQ (config.main_input_channel_count, expected[i].inputs);
        EXPECT_STREQ (config.main_input_port_type, expected[i].inputType);
        EXPECT_EQ (config.main_output_channel_count, 2u);
        EXPECT_STREQ (config.main_output_port_type, CLAP_PORT_STEREO);
    }
    ClapAudioPortsConfig none{};
    // Index 2 lies past the two configurations and is rejected by both get and select.
    EXPECT_FALSE (configs.get (plugin, 2, &none));
    EXPECT_FALSE (configs.select (plugin, 2));

    // Chosen while inactive only; the ports follow the choice.
    ASSERT_TRUE (plugin->activate (plugin, rate, 1, blockSize));
    // A configuration cannot be selected while the plug-in is active.
    EXPECT_FALSE (configs.select (plugin, 1));
    plugin->deactivate (plugin);
    ASSERT_TRUE (configs.select (plugin, 1));
    const auto& ports = extension<clap_plugin_audio_ports_t> (plugin, CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info_t input{}, output{};
    ASSERT_TRUE (ports.get (plugin, 0, true, &input));
    ASSERT_TRUE (ports.get (plugin, 0, false, &output));
    EXPECT_EQ (input.channel_count, 1u);
    EXPECT_STREQ (input.port_type, CLAP_PORT_MONO);
    // With one input channel against two outputs, neither port is paired for in-place processing.
    EXPECT_EQ (input.in_place_pair, CLAP_INVALID_ID);
    EXPECT_EQ (output.channel_count, 2u);
    EXPECT_EQ (output.in_place_pair, CLAP_INVALID_ID);

    auto bothSides = burst();
    // burst() gives each channel its own noise, so the left channel is copied over the right to
    // make both sides identical.
    bothSides.copyFrom (1, 0, bothSides, 0, 0, bothSides.getNumSamples());
    auto monoTrack = bothSides;
    juce::Random leftovers (99); // what a host may leave in the buffer the plug-in does not read
    // The right channel of the mono track is replaced by other noise for the whole length. In the
    // mono configuration, the plug-in must not let it reach the output.
    for (int i = 0; i < monoTrack.getNumSamples(); ++i)
        monoTrack.setSample (1, i, leftovers.nextFloat() - 0.5f);
    // Only this instance sees a single input channel; the value is restored before the stereo
    // instance plays.
    inputChannels = 1;
    play (plugin, monoTrack, [] (int, EventList&) {});
    inputChannels = 2;
    // A second instance on the same host, left in its default stereo configuration.
    const auto* stereo = create();
    play (stereo, bothSides, [] (int, EventList&) {});
    stereo->destroy (stereo);
    // The right channel over 4410 samples from 0.5 s, long after the 0.1 s burst has ended, must
    // still carry a tail.
    EXPECT_GT (bothSides.getMagnitude (1, (int) (0.5 * rate), 4410), 1.0e-3f); // a tail on the right
    // play() left each instance's output in its buffer, so both channels must match bit for bit.
    EXPECT_EQ (largestDifference (monoTrack, bothSides), 0.0f);

    // Switching back to configuration 0 restores two input channels, paired in place with output
    // port 1.
    ASSERT_TRUE (configs.select (plugin, 0));
    ASSERT_TRUE (ports.get (plugin, 0, true, &input));
    EXPECT_EQ (input.channel_count, 2u);
    EXPECT_EQ (input.in_place_pair, 1u);
}

// The gain change lands 100 samples into the first block. The reference reaches the same result by
// splitting that block around the change.
TEST_F (ClapFixture, AutomationTakesEffectAtItsSample)
{
    // A change in the middle of a block sounds as if the block had been split there.
    const auto id = idOf (ParameterIDs::outputGain);
    auto whole = burst();
    play (plugin,
          whole,
          [&] (int offset, EventList& events)
          {
              if (offset == 0)
                  events.add (100, id, -24.0);
          });
    auto reference = burst();
    TessalAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, rate, (int) blockSize);
    processor.prepareToPlay (rate, (int) blockSize);
    juce::MidiBuffer midi;
    auto& gain = *processor.parameters.getParameter (ParameterIDs::outputGain);
    for (int offset = 0; offset < reference.getNumSamples(); offset += (int) blockSize)
    {
        const int n = std::min ((int) blockSize, reference.getNumSamples() - offset);
        // Offset 0 gives split 100: the first 100 frames, then the gain change, then the remaining
        // 412 frames. Every later block is processed whole.
        const int split = offset == 0 ? 100 : 0;
        if (split > 0)
        {
            juce::AudioBuffer<float> first (reference.getArrayOfWritePointers(), 2, offset, split);
            processor.processBlock (first, midi);
            gain.setValueNotifyingHost (gain.convertTo0to1 (-24.0f));
        }
        juce::AudioBuffer<float> rest (reference.getArrayOfWritePointers(), 2, offset + split, n - split);
        processor.processBlock (rest, midi);
    }
    EXPECT_EQ (largestDifference (whole, reference), 0.0f);
}

TEST_F (ClapFixture, StateIsTheProcessorsBlockAndCrossesFormats)
{
    const auto& params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    const auto& state = extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE);
    EventList changes;
    changes.add (0, idOf (ParameterIDs::decay), 7.5);
    changes.add (0, idOf (ParameterIDs::type), 2.0);
    changes.add (0, idOf (ParameterIDs::smart), 0.0);
    // The values are flushed with no output list; they are plain values.
    params.flush (plugin, &changes.list, nullptr);

    std::vector<char> saved;
    // The output stream appends everything it is given and reports the full size as written.
    clap_ostream_t out{ &saved,
                        [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
                        {
                            auto& bytes = *static_cast<std::vector<char>*> (s->ctx);
                            bytes.insert (bytes.end(), (const char*) data, (const char*) data + size);
                            return (int64_t) size;
                        } };
    ASSERT_TRUE (state.save (plugin, &out));

    // The same settings in the processor the other formats wrap write the same bytes.
    TessalAudioProcessor processor;
    // Gives the processor the same plain values, matching each of its parameters by the ID that
    // idOf derives from that parameter's ID.
    for (const auto& c : changes.events)
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                idOf (ranged->getParameterID().toRawUTF8()) == c.param_id)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) c.value));
    juce::MemoryBlock expected;
    processor.getStateInformation (expected);
    // The CLAP's saved state must equal the processor's state block byte for byte.
    EXPECT_EQ (juce::MemoryBlock (saved.data(), saved.size()), expected);

    // A new instance restores it, in pieces as a host's stream may hand it over, and asks the host
    // to show the values.
    const auto* restored = create();
    // Keeps a reference to the saved bytes and the read position.
    struct Reader
    {
        const std::vector<char>& bytes;
        size_t position = 0;
    } reader{ saved };
    clap_istream_t in{ &reader,
                       [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
                       {
                           auto& r = *static_cast<Reader*> (s->ctx);
                           // Each read hands over at most 100 bytes, fewer at the end, and 0 once
                           // everything is read. For example, 250 saved bytes arrive as 100, 100
                           // and 50, then 0.
                           const auto n = std::min<size_t> ({ (size_t) size, r.bytes.size() - r.position, 100 });
                           std::memcpy (buffer, r.bytes.data() + r.position, n);
                           r.position += n;
                           return (int64_t) n;
                       } };
    const auto& restoredState = extension<clap_plugin_state_t> (restored, CLAP_EXT_STATE);
    ASSERT_TRUE (restoredState.load (restored, &in));
    // The load asked the host to rescan the parameters exactly once. The counter is the fixture's
    // own, shared with the first instance, which has not rescanned.
    EXPECT_EQ (rescans, 1);
    const auto& restoredParams = extension<clap_plugin_params_t> (restored, CLAP_EXT_PARAMS);
    for (const auto& c : changes.events)
    {
        double value = -1.0;
        ASSERT_TRUE (restoredParams.get_value (restored, c.param_id, &value));
        // The tolerance scales with the value: 7.5e-5 for a decay of 7.5, and zero for the 0.0 of
        // smart, which must therefore come back exactly.
        EXPECT_NEAR (value, c.value, 1.0e-5 * c.value); // through the normalised value the state keeps
    }
    // Instances made with create() are destroyed by the test; TearDown only destroys plugin.
    restored->destroy (restored);
}
