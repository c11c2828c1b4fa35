#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include "HostedPlugin.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <cstring>
#include <vector>

// A small CLAP host: it opens the built TESSAL.clap as a host does (dlopen, clap_entry, the plug-in
// factory), and holds what it sees against the processor and the built VST3.
namespace
{
constexpr double rate = 44100.0;
constexpr uint32_t blockSize = 512;

struct EventList
{
    std::vector<clap_event_param_value_t> events;
    clap_input_events_t list{ this,
                              [] (const clap_input_events_t* l)
                              { return (uint32_t) static_cast<EventList*> (l->ctx)->events.size(); },
                              [] (const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t*
                              { return &static_cast<EventList*> (l->ctx)->events[i].header; } };

    void add (uint32_t time, clap_id id, double value)
    {
        clap_event_param_value_t e{};
        e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        e.param_id = id;
        e.note_id = -1;
        e.port_index = e.channel = e.key = -1;
        e.value = value;
        events.push_back (e);
    }
};

struct ClapFixture : testing::Test
{
    void* module = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_t* plugin = nullptr;
    int rescans = 0;
    // The host's timers (one at most here) and the sizes the plug-in asked for.
    int timers = 0;
    clap_host_timer_support_t hostTimers{ [] (const clap_host_t* h, uint32_t, clap_id* id)
                                          {
                                              *id = 7;
                                              return ++static_cast<ClapFixture*> (h->host_data)->timers == 1;
                                          },
                                          [] (const clap_host_t* h, clap_id id)
                                          {
                                              --static_cast<ClapFixture*> (h->host_data)->timers;
                                              return id == 7;
                                          } };
    clap_host_params_t hostParams{ [] (const clap_host_t* h, clap_param_rescan_flags)
                                   { ++static_cast<ClapFixture*> (h->host_data)->rescans; },
                                   [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
                                   [] (const clap_host_t*) {} };
    clap_host_t host{ CLAP_VERSION_INIT,
                      this,
                      "TESSAL tests",
                      "Corvane Audio",
                      "",
                      "1",
                      [] (const clap_host_t* h, const char* id) -> const void*
                      {
                          auto& self = *static_cast<ClapFixture*> (h->host_data);
                          if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
                              return &self.hostParams;
                          return std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 ? &self.hostTimers : nullptr;
                      },
                      [] (const clap_host_t*) {},
                      [] (const clap_host_t*) {},
                      [] (const clap_host_t*) {} };

    void SetUp() override
    {
        module = dlopen (TESSAL_CLAP_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (module, nullptr) << dlerror();
        entry = static_cast<const clap_plugin_entry_t*> (dlsym (module, "clap_entry"));
        ASSERT_NE (entry, nullptr);
        ASSERT_TRUE (entry->init (TESSAL_CLAP_FILE));
        plugin = create();
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->destroy (plugin);
        if (entry != nullptr)
            entry->deinit();
        if (module != nullptr)
            dlclose (module);
    }

    const clap_plugin_t* create()
    {
        const auto* factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        EXPECT_NE (factory, nullptr);
        const auto* made = factory->create_plugin (factory, &host, "audio.corvane.tessal");
        EXPECT_NE (made, nullptr);
        EXPECT_TRUE (made->init (made));
        return made;
    }

    template <typename Extension>
    const Extension& extension (const clap_plugin_t* p, const char* id)
    {
        const auto* found = static_cast<const Extension*> (p->get_extension (p, id));
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    clap_id idOf (const char* parameterID) const
    {
        return static_cast<clap_id> (juce::String (parameterID).hashCode()) & 0x7fffffffu;
    }

    // Plays audio through the plug-in in blocks, each block's parameter events from eventsAt.
    template <typename EventsAt>
    void play (const clap_plugin_t* p, juce::AudioBuffer<float>& audio, EventsAt&& eventsAt)
    {
        ASSERT_TRUE (p->activate (p, rate, 1, blockSize));
        ASSERT_TRUE (p->start_processing (p));
        juce::AudioBuffer<float> out (2, (int) blockSize);
        for (int offset = 0; offset < audio.getNumSamples(); offset += (int) blockSize)
        {
            const auto n = (uint32_t) std::min ((int) blockSize, audio.getNumSamples() - offset);
            float* in[2] = { audio.getWritePointer (0, offset), audio.getWritePointer (1, offset) };
            clap_audio_buffer_t input{ in, nullptr, 2, 0, 0 };
            float* outChannels[2] = { out.getWritePointer (0), out.getWritePointer (1) };
            clap_audio_buffer_t output{ outChannels, nullptr, 2, 0, 0 };
            EventList events;
            eventsAt (offset, events);
            clap_output_events_t outEvents{ nullptr,
                                            [] (const clap_output_events_t*, const clap_event_header_t*) { return true; } };
            const clap_process_t process{ offset, n, nullptr, &input, &output, 1, 1, &events.list, &outEvents };
            ASSERT_EQ (p->process (p, &process), CLAP_PROCESS_CONTINUE);
            for (int ch = 0; ch < 2; ++ch)
                std::copy (out.getReadPointer (ch), out.getReadPointer (ch) + n, in[ch]);
        }
        p->stop_processing (p);
        p->deactivate (p);
    }

    static juce::AudioBuffer<float> burst()
    {
        juce::AudioBuffer<float> audio (2, (int) (1.5 * rate));
        audio.clear();
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < (int) (0.1 * rate); ++i)
                audio.setSample (ch, i, random.nextFloat() - 0.5f);
        return audio;
    }

    static std::unique_ptr<juce::AudioPluginInstance> loadVst3()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, juce::File (TESSAL_VST3_BUNDLE).getFullPathName());
        EXPECT_EQ (types.size(), 1);
        juce::String error;
        auto made = format.createInstanceFromDescription (*types[0], rate, (int) blockSize, error);
        EXPECT_NE (made, nullptr) << error.toStdString();
        return made;
    }
};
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
    EXPECT_EQ (features, (std::vector<std::string>{ "audio-effect", "reverb", "stereo" }));

    const auto& ports = extension<clap_plugin_audio_ports_t> (plugin, CLAP_EXT_AUDIO_PORTS);
    for (const bool isInput : { true, false })
    {
        ASSERT_EQ (ports.count (plugin, isInput), 1u);
        clap_audio_port_info_t info{};
        ASSERT_TRUE (ports.get (plugin, 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_TRUE (info.flags & CLAP_AUDIO_PORT_IS_MAIN);
    }
    EXPECT_EQ (extension<clap_plugin_latency_t> (plugin, CLAP_EXT_LATENCY).get (plugin), 0u);
    EXPECT_EQ (plugin->get_extension (plugin, "clap.no-such-extension"), nullptr);

    // Every parameter as the processor has it: its ID (the VST3's), name, range, default and texts.
    TessalAudioProcessor processor;
    const auto& params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    ASSERT_EQ (params.count (plugin), (uint32_t) processor.getParameters().size());
    for (uint32_t i = 0; i < params.count (plugin); ++i)
    {
        auto& expected = *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) i]);
        SCOPED_TRACE (expected.getParameterID().toStdString());
        clap_param_info_t info{};
        ASSERT_TRUE (params.get_info (plugin, i, &info));
        EXPECT_EQ (info.id, idOf (expected.getParameterID().toRawUTF8()));
        EXPECT_EQ (juce::String (info.name), expected.getName (100));
        EXPECT_EQ (info.min_value, expected.getNormalisableRange().start);
        EXPECT_EQ (info.max_value, expected.getNormalisableRange().end);
        EXPECT_FLOAT_EQ ((float) info.default_value, expected.convertFrom0to1 (expected.getDefaultValue()));
        EXPECT_TRUE (info.flags & CLAP_PARAM_IS_AUTOMATABLE);
        double value = 0.0;
        ASSERT_TRUE (params.get_value (plugin, info.id, &value));
        EXPECT_EQ (value, info.default_value);
        char text[64];
        ASSERT_TRUE (params.value_to_text (plugin, info.id, value, text, sizeof (text)));
        EXPECT_EQ (juce::String (text), expected.getCurrentValueAsText());
        double back = -1.0;
        ASSERT_TRUE (params.text_to_value (plugin, info.id, text, &back));
        EXPECT_EQ (juce::String (expected.getText (expected.convertTo0to1 ((float) back), 64)), juce::String (text));
    }
    double ignored = 0.0;
    EXPECT_FALSE (params.get_value (plugin, 12345, &ignored));
}

TEST_F (ClapFixture, RendersTheSamplesOfTheVst3UnderTheSameAutomation)
{
    // Decay, damping and the type automated at block starts; the VST3 given the same values before
    // the same blocks.
    const struct
    {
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
              for (const auto& c : changes)
                  if (c.block * (int) blockSize == offset)
                      events.add (0, idOf (c.id), c.value);
          });

    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);
    auto vst3Audio = burst();
    vst3->setPlayConfigDetails (2, 2, rate, (int) blockSize);
    vst3->prepareToPlay (rate, (int) blockSize);
    juce::MidiBuffer midi;
    TessalAudioProcessor reference; // for the parameters' ranges
    for (int offset = 0; offset < vst3Audio.getNumSamples(); offset += (int) blockSize)
    {
        for (const auto& c : changes)
            if (c.block * (int) blockSize == offset)
            {
                auto* hosted = parameterNamed (*vst3, c.name);
                ASSERT_NE (hosted, nullptr) << c.name;
                hosted->setValue (reference.parameters.getParameter (c.id)->convertTo0to1 (c.value));
            }
        juce::AudioBuffer<float> block (
            vst3Audio.getArrayOfWritePointers(), 2, offset, std::min ((int) blockSize, vst3Audio.getNumSamples() - offset));
        vst3->processBlock (block, midi);
    }
    vst3->releaseResources();
    EXPECT_GT (clapAudio.getMagnitude (0, clapAudio.getNumSamples()), 0.01f);
    EXPECT_EQ (largestDifference (clapAudio, vst3Audio), 0.0f);
}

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
    params.flush (plugin, &changes.list, nullptr);

    std::vector<char> saved;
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
    for (const auto& c : changes.events)
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                idOf (ranged->getParameterID().toRawUTF8()) == c.param_id)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) c.value));
    juce::MemoryBlock expected;
    processor.getStateInformation (expected);
    EXPECT_EQ (juce::MemoryBlock (saved.data(), saved.size()), expected);

    // A new instance restores it, in pieces as a host's stream may hand it over, and asks the host
    // to show the values.
    const auto* restored = create();
    struct Reader
    {
        const std::vector<char>& bytes;
        size_t position = 0;
    } reader{ saved };
    clap_istream_t in{ &reader,
                       [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
                       {
                           auto& r = *static_cast<Reader*> (s->ctx);
                           const auto n = std::min<size_t> ({ (size_t) size, r.bytes.size() - r.position, 100 });
                           std::memcpy (buffer, r.bytes.data() + r.position, n);
                           r.position += n;
                           return (int64_t) n;
                       } };
    const auto& restoredState = extension<clap_plugin_state_t> (restored, CLAP_EXT_STATE);
    ASSERT_TRUE (restoredState.load (restored, &in));
    EXPECT_EQ (rescans, 1);
    const auto& restoredParams = extension<clap_plugin_params_t> (restored, CLAP_EXT_PARAMS);
    for (const auto& c : changes.events)
    {
        double value = -1.0;
        ASSERT_TRUE (restoredParams.get_value (restored, c.param_id, &value));
        EXPECT_NEAR (value, c.value, 1.0e-5 * c.value); // through the normalised value the state keeps
    }
    restored->destroy (restored);
}

TEST_F (ClapFixture, EditorOpensInTheHostsWindowResizesAndCloses)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "an X display is needed";
    const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1600, 1200, 0, 0, 0);
    XMapWindow (display, parent);
    XSync (display, False);

    const auto& gui = extension<clap_plugin_gui_t> (plugin, CLAP_EXT_GUI);
    const auto& timerSupport = extension<clap_plugin_timer_support_t> (plugin, CLAP_EXT_TIMER_SUPPORT);
    const auto runTimers = [&] (int times)
    {
        for (int i = 0; i < times; ++i)
        {
            timerSupport.on_timer (plugin, 7);
            usleep (10000);
        }
        XSync (display, False);
    };
    const auto children = [&]
    {
        Window root = 0, parentOfParent = 0, *list = nullptr;
        unsigned int count = 0;
        XQueryTree (display, parent, &root, &parentOfParent, &list, &count);
        std::vector<Window> found (list, list + count);
        if (list != nullptr)
            XFree (list);
        return found;
    };

    EXPECT_TRUE (gui.is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui.is_api_supported (plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui.is_api_supported (plugin, CLAP_WINDOW_API_WAYLAND, false));
    ASSERT_TRUE (gui.create (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_EQ (timers, 1) << "the editor runs on the host's timer";
    uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui.get_size (plugin, &width, &height));
    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE (gui.get_resize_hints (plugin, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    const double aspect = (double) hints.aspect_ratio_width / hints.aspect_ratio_height;
    EXPECT_NEAR ((double) width / height, aspect, 0.01);

    clap_window_t window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE (gui.set_parent (plugin, &window));
    ASSERT_TRUE (gui.show (plugin));
    runTimers (30);
    const auto shown = children();
    ASSERT_EQ (shown.size(), 1u) << "the editor's window inside the host's";
    XWindowAttributes attributes{};
    XGetWindowAttributes (display, shown[0], &attributes);
    EXPECT_EQ ((uint32_t) attributes.width, width);
    EXPECT_EQ ((uint32_t) attributes.height, height);
    EXPECT_EQ (attributes.map_state, IsViewable);
    // The panel is painted (most of the window is not the host window's black), and follows a
    // change of the type, which it shows only when the host's timer has run the toolkit's events.
    const auto picture = [&]
    {
        std::vector<unsigned long> pixels;
        if (auto* image = XGetImage (display, shown[0], 0, 0, width, height, AllPlanes, ZPixmap))
        {
            for (uint32_t y = 0; y < height; y += 4)
                for (uint32_t x = 0; x < width; x += 4)
                    pixels.push_back (XGetPixel (image, (int) x, (int) y));
            XDestroyImage (image);
        }
        return pixels;
    };
    runTimers (30);
    const auto before = picture();
    ASSERT_FALSE (before.empty()) << "the editor's window could not be read";
    EXPECT_GT (std::count_if (before.begin(), before.end(), [] (unsigned long p) { return p != 0; }), (long) before.size() / 2);
    EventList change;
    change.add (0, idOf (ParameterIDs::type), 2.0);
    extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS).flush (plugin, &change.list, nullptr);
    runTimers (30);
    const auto after = picture();
    ASSERT_EQ (after.size(), before.size());
    size_t changed = 0;
    for (size_t k = 0; k < before.size(); ++k)
        changed += before[k] != after[k] ? 1u : 0u;
    EXPECT_GT (changed, 20u) << "the type selector shows SPRING";

    // A size the host proposes comes back with the panel's proportions, and the editor takes it.
    uint32_t proposedWidth = width * 3 / 2, proposedHeight = height;
    ASSERT_TRUE (gui.adjust_size (plugin, &proposedWidth, &proposedHeight));
    EXPECT_NEAR ((double) proposedWidth / proposedHeight, aspect, 0.01);
    ASSERT_TRUE (gui.set_size (plugin, proposedWidth, proposedHeight));
    runTimers (10);
    XGetWindowAttributes (display, shown[0], &attributes);
    EXPECT_NEAR (attributes.width, (int) proposedWidth, 1);
    EXPECT_NEAR (attributes.height, (int) proposedHeight, 1);

    gui.destroy (plugin);
    XSync (display, False);
    EXPECT_TRUE (children().empty()) << "the editor's window is gone";
    EXPECT_EQ (timers, 0) << "and its timer";
    XDestroyWindow (display, parent);
    XCloseDisplay (display);
}
