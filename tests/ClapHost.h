/*
 * Hosts the built CLAP module inside the test process. SetUp opens the module, calls clap_entry's
 * init and creates one plug-in through the factory; TearDown destroys the plug-in, deinits the
 * entry and closes the module, in that order. The host struct passes this fixture as host_data, so
 * every host callback reaches its fixture through from() and writes into the counters and lists
 * below. Audio runs on a std::thread from startAudioThread, which publishes its id in audioThread
 * so the thread check and request_flush can tell audio calls from main-thread ones. Calls made on
 * the wrong thread collect in misplacedCalls, and TearDown fails the test if there are any.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small CLAP host: it opens the built TESSAL.clap as a host does (the module, clap_entry, the
// plug-in factory), runs the plug-in's audio on a thread of its own, and checks that what the
// plug-in asks of it comes on the thread CLAP allows. What the plug-in sends back (gestures and
// values) is recorded.
struct ClapFixture : testing::Test
{
    // Used for activate (minimum 1 frame, maximum blockSize frames), for the block loops, and for
    // the length of burst().
    static constexpr double rate = 44100.0;
    static constexpr uint32_t blockSize = 512;

    // Parameter changes for the plug-in, as one block's input event list.
    struct EventList
    {
        std::vector<clap_event_param_value_t> events;
        // ctx is this EventList, so the plug-in reads events through the object the list was built
        // in; an EventList must stay where it was made while the plug-in reads list, because a
        // copy's list still points at the original.
        clap_input_events_t list{ this,
                                  [] (const clap_input_events_t* l)
                                  { return (uint32_t) static_cast<EventList*> (l->ctx)->events.size(); },
                                  [] (const clap_input_events_t* l, uint32_t i) -> const clap_event_header_t*
                                  { return &static_cast<EventList*> (l->ctx)->events[i].header; } };

        // Appends one parameter value event at sample offset time within the block. Events are
        // kept in the order they are added, and CLAP expects them in time order, so callers must
        // add them that way.
        void add (uint32_t time, clap_id id, double value)
        {
            clap_event_param_value_t e{};
            e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            e.param_id = id;
            e.note_id = -1;
            // -1 in each of these fields is CLAP's wildcard, so the value applies to the whole
            // parameter rather than to one note, port, channel or key.
            e.port_index = e.channel = e.key = -1;
            e.value = value;
            events.push_back (e);
        }
    };

    // What the plug-in sent the host: gesture begin and end, and values, in order.
    struct SentEvent
    {
        uint16_t type;
        clap_id id;
        // Gesture events carry no value, so they are recorded with 0.0.
        double value;
    };
    struct SentEvents
    {
        std::vector<SentEvent> events;
        // The try_push callback keeps only parameter values and gesture begin/end. Any other event
        // type is dropped, yet it is still reported to the plug-in as accepted.
        clap_output_events_t list{
            this,
            [] (const clap_output_events_t* l, const clap_event_header_t* e)
            {
                auto& self = *static_cast<SentEvents*> (l->ctx);
                if (e->type == CLAP_EVENT_PARAM_VALUE)
                {
                    const auto* v = reinterpret_cast<const clap_event_param_value_t*> (e);
                    self.events.push_back ({ e->type, v->param_id, v->value });
                }
                else if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END)
                    self.events.push_back ({ e->type, reinterpret_cast<const clap_event_param_gesture_t*> (e)->param_id, 0.0 });
                return true;
            }
        };
    };

    // The module must outlive entry and plugin, because their functions live in its code; TearDown
    // closes it last.
    juce::DynamicLibrary module;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_t* plugin = nullptr;

    // The threads, and the calls the plug-in made of the host.
    const std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because the audio thread writes it while the plug-in's calls on other threads read
    // it. A default id means no audio thread is running, and a default id never equals a live
    // thread's id.
    std::atomic<std::thread::id> audioThread{};
    std::mutex misplacedLock;
    std::vector<std::string> misplacedCalls; // main-thread calls made elsewhere
    // Plain ints are only touched on the main thread. The atomics may be bumped from any thread
    // the plug-in calls from.
    int rescans = 0;
    std::atomic<int> resizeRequests{ 0 };
    juce::Point<int> requestedSize; // the last size the editor asked for
    // flushRequests only ever grows; serviceRequests compares it with a count the caller keeps.
    // callbackRequests is cleared each time it is served.
    std::atomic<int> flushRequests{ 0 }, callbackRequests{ 0 };
    // Incremented by register_timer and decremented by unregister_timer, so it reads 0 once the
    // editor has let its timer go.
    int timers = 0; // the host's timers (one at most here)

    // Records the call's name when it arrives on any thread other than the one that built the
    // fixture.
    void onMainThread (const char* call)
    {
        if (std::this_thread::get_id() == mainThread)
            return;
        const std::scoped_lock lock (misplacedLock);
        misplacedCalls.emplace_back (call);
    }
    static ClapFixture& from (const clap_host_t* h) { return *static_cast<ClapFixture*> (h->host_data); }

    // register_timer ignores the period and always hands out id 7. It succeeds only while it is
    // the only live timer: a second registration still raises timers to 2 but returns false.
    // unregister_timer decrements the count whatever the id, and reports success only for 7.
    clap_host_timer_support_t hostTimers{ [] (const clap_host_t* h, uint32_t, clap_id* id)
                                          {
                                              from (h).onMainThread ("register_timer");
                                              *id = 7;
                                              return ++from (h).timers == 1;
                                          },
                                          [] (const clap_host_t* h, clap_id id)
                                          {
                                              from (h).onMainThread ("unregister_timer");
                                              --from (h).timers;
                                              return id == 7;
                                          } };
    // rescan and clear must come on the main thread. rescan is also counted, so tests can see that
    // a state load asked the host to refresh its values.
    clap_host_params_t hostParams{ [] (const clap_host_t* h, clap_param_rescan_flags)
                                   {
                                       from (h).onMainThread ("params.rescan");
                                       ++from (h).rescans;
                                   },
                                   [] (const clap_host_t* h, clap_id, clap_param_clear_flags)
                                   { from (h).onMainThread ("params.clear"); },
                                   [] (const clap_host_t* h)
                                   {
                                       // Allowed anywhere but the audio thread.
                                       if (std::this_thread::get_id() == from (h).audioThread.load())
                                       {
                                           const std::scoped_lock lock (from (h).misplacedLock);
                                           from (h).misplacedCalls.emplace_back ("params.request_flush on the audio thread");
                                       }
                                       ++from (h).flushRequests;
                                   } };
    // In clap_host_gui order: resize_hints_changed is ignored, request_resize stores the size and
    // accepts it, request_show and request_hide refuse, and closed is ignored.
    clap_host_gui_t hostGui{ [] (const clap_host_t*) {},
                             [] (const clap_host_t* h, uint32_t width, uint32_t height)
                             {
                                 from (h).requestedSize = { (int) width, (int) height };
                                 ++from (h).resizeRequests;
                                 return true;
                             },
                             [] (const clap_host_t*) { return false; },
                             [] (const clap_host_t*) { return false; },
                             [] (const clap_host_t*, bool) {} };
    // is_audio_thread is false whenever no audio thread is running, since audioThread then holds
    // the default id.
    clap_host_thread_check_t threadCheck{ [] (const clap_host_t* h) { return std::this_thread::get_id() == from (h).mainThread; },
                                          [] (const clap_host_t* h)
                                          { return std::this_thread::get_id() == from (h).audioThread.load(); } };
    // get_extension offers only params, gui, thread-check and timer-support; any other id gets
    // nullptr. request_restart is only checked for its thread, request_process is ignored, and
    // request_callback is counted so that serviceRequests can answer it on the main thread.
    clap_host_t host{ CLAP_VERSION_INIT,
                      this,
                      "TESSAL tests",
                      "Corvane Audio",
                      "",
                      "1",
                      [] (const clap_host_t* h, const char* id) -> const void*
                      {
                          auto& self = from (h);
                          if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
                              return &self.hostParams;
                          if (std::strcmp (id, CLAP_EXT_GUI) == 0)
                              return &self.hostGui;
                          if (std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)
                              return &self.threadCheck;
                          return std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 ? &self.hostTimers : nullptr;
                      },
                      [] (const clap_host_t* h) { from (h).onMainThread ("request_restart"); },
                      [] (const clap_host_t*) {},
                      [] (const clap_host_t* h) { ++from (h).callbackRequests; } };

    void SetUp() override
    {
        // The same full path is given both to the loader and to entry->init.
        const auto path = juce::File (TESSAL_CLAP_FILE).getFullPathName(); // in the system's own spelling
        ASSERT_TRUE (module.open (path)) << path;
        entry = static_cast<const clap_plugin_entry_t*> (module.getFunction ("clap_entry"));
        ASSERT_NE (entry, nullptr);
        ASSERT_TRUE (entry->init (path.toRawUTF8()));
        plugin = create();
    }

    // Runs even when an assertion in SetUp returned early, hence the null checks before each step.
    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->destroy (plugin);
        if (entry != nullptr)
            entry->deinit();
        module.close();
        EXPECT_EQ (misplacedCalls, std::vector<std::string>{}) << "main-thread calls the plug-in made on another thread";
    }

    // Used by SetUp and by tests that need a second instance on the same host; such extra
    // instances share this fixture's counters and are destroyed by the test that made them.
    const clap_plugin_t* create()
    {
        const auto* factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        EXPECT_NE (factory, nullptr);
        const auto* made = factory->create_plugin (factory, &host, "audio.corvane.tessal");
        EXPECT_NE (made, nullptr);
        EXPECT_TRUE (made->init (made));
        return made;
    }

    // Reports the missing extension against the id through EXPECT_NE, then returns the plug-in's
    // struct.
    template <typename Extension>
    const Extension& extension (const clap_plugin_t* p, const char* id)
    {
        const auto* found = static_cast<const Extension*> (p->get_extension (p, id));
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // Derives a CLAP parameter ID from the JUCE String hash of the parameter's ID, with the top
    // bit cleared so it fits in 31 bits. For example, a hash that reads as 0xFFFFFFFF becomes
    // 0x7FFFFFFF. The tests compare the plug-in's reported IDs against this value.
    static clap_id idOf (const char* parameterID)
    {
        return static_cast<clap_id> (juce::String (parameterID).hashCode()) & 0x7fffffffu;
    }

    // What a host does on its main thread when the plug-in asked: a flush of the parameters, the
    // main-thread callback. Returns what the plug-in sent in the flush.
    std::vector<SentEvent> serviceRequests (int& flushesSeen)
    {
        SentEvents sent;
        // exchange(0) clears every pending callback request at once, so several requests made
        // before this call are answered with a single on_main_thread.
        if (callbackRequests.exchange (0) > 0)
            plugin->on_main_thread (plugin);
        // Flushes only when more requests have arrived than the caller has already seen. For
        // example, flushesSeen 2 and flushRequests 3 give one flush, and flushesSeen becomes 3.
        if (flushRequests.load() > flushesSeen)
        {
            flushesSeen = flushRequests.load();
            EventList none;
            // The flush gets an empty input list; whatever the plug-in sends back during it is
            // returned.
            extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS).flush (plugin, &none.list, &sent.list);
        }
        return sent.events;
    }

    // The channels of the input port given to the plug-in: two, or one for a mono track.
    uint32_t inputChannels = 2;

    // One block through the plug-in, on whichever thread calls it.
    void processBlock (const clap_plugin_t* p,
                       float* const* in,
                       float* const* out,
                       uint32_t n,
                       int64_t steadyTime,
                       EventList& events,
                       SentEvents& sent)
    {
        // The input port gets inputChannels channels, so a test can hand the plug-in a mono input.
        // Latency and the constant mask are 0.
        clap_audio_buffer_t input{ const_cast<float**> (in), nullptr, inputChannels, 0, 0 };
        clap_audio_buffer_t output{ const_cast<float**> (out), nullptr, 2, 0, 0 };
        // The fields are steady time, frame count, no transport, one input and one output buffer,
        // then the input and output event lists.
        const clap_process_t process{ steadyTime, n, nullptr, &input, &output, 1, 1, &events.list, &sent.list };
        EXPECT_EQ (p->process (p, &process), CLAP_PROCESS_CONTINUE);
    }

    // A block of silence through the plug-in.
    void processSilentBlock (int64_t steadyTime, EventList& events, SentEvents& sent)
    {
        // The output buffer is not cleared, so the plug-in has to write every output sample
        // itself.
        juce::AudioBuffer<float> in (2, (int) blockSize), out (2, (int) blockSize);
        in.clear();
        processBlock (plugin, in.getArrayOfWritePointers(), out.getArrayOfWritePointers(), blockSize, steadyTime, events, sent);
    }

    // The host's audio thread, started: body runs on it between start_processing and
    // stop_processing. The plug-in is to be activated before, and deactivated after the join.
    template <typename Body>
    std::thread startAudioThread (const clap_plugin_t* p, Body body)
    {
        // audioThread is set before start_processing and reset after stop_processing, so the
        // thread check sees the audio thread for the whole processing span. The caller must join
        // the thread before the fixture goes away, since the thread uses this.
        return std::thread (
            [this, p, body]() mutable
            {
                audioThread = std::this_thread::get_id();
                EXPECT_TRUE (p->start_processing (p));
                body();
                p->stop_processing (p);
                audioThread = std::thread::id{};
            });
    }

    // Plays audio through the plug-in in blocks on an audio thread, each block's parameter events
    // from eventsAt; activated and deactivated on the main thread as CLAP asks.
    template <typename EventsAt>
    void play (const clap_plugin_t* p, juce::AudioBuffer<float>& audio, EventsAt&& eventsAt)
    {
        ASSERT_TRUE (p->activate (p, rate, 1, blockSize));
        startAudioThread (p,
                          [&]
                          {
                              juce::AudioBuffer<float> out (2, (int) blockSize);
                              for (int offset = 0; offset < audio.getNumSamples(); offset += (int) blockSize)
                              {
                                  // The last block may be short. burst() has 66150 samples: 129
                                  // full blocks cover 66048, so the final block has 102 frames.
                                  const auto n = (uint32_t) std::min ((int) blockSize, audio.getNumSamples() - offset);
                                  // After each block the output is copied over these input
                                  // samples, so audio ends up holding the rendered result in
                                  // place.
                                  float* in[2] = { audio.getWritePointer (0, offset), audio.getWritePointer (1, offset) };
                                  EventList events;
                                  SentEvents sent;
                                  eventsAt (offset, events);
                                  processBlock (p, in, out.getArrayOfWritePointers(), n, offset, events, sent);
                                  // Parameter events the host sent in must not come back to it as
                                  // output events.
                                  EXPECT_TRUE (sent.events.empty()) << "the host's own automation sent back to it";
                                  for (int ch = 0; ch < 2; ++ch)
                                      std::copy (out.getReadPointer (ch), out.getReadPointer (ch) + n, in[ch]);
                              }
                          })
            .join();
        // Deactivation happens on the main thread, after the audio thread has been joined.
        p->deactivate (p);
    }

    // Returns 1.5 s of stereo audio at rate. The first 0.1 s (4410 samples per channel) is noise
    // in [-0.5, 0.5), independent on each channel, and the rest is silence. The fixed seed makes
    // every call return the same samples.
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
};
