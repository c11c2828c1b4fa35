#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include <memory>

#include "clap/ClapAudioPortsConfig.h"
#include "clap/ClapGui.h"
#include "clap/ClapOutgoingEvents.h"

#include <atomic>
#include <vector>

// TESSAL as a CLAP plug-in: the same processor as the other formats behind CLAP's plug-in
// interface and its audio-ports, audio-ports-config, params, state, latency, gui and
// timer-support extensions. A host chooses stereo in (the default) or a mono track's input; the
// output is stereo.
// Parameters keep the IDs the VST3 gives them (a hash of the parameter's ID), so they never change
// as the list grows; their values are the real units the processor shows, and host automation
// takes effect at its sample position. The editor's edits go to the host as gestures and values.
// The state is the processor's own block, the VST3's and LV2's too.
class ClapPlugin : private juce::AudioProcessorListener
{
public:
    static const clap_plugin_descriptor_t descriptor;

    explicit ClapPlugin (const clap_host_t* host);
    ~ClapPlugin() override;
    const clap_plugin_t* getClapPlugin() const noexcept { return &plugin; }

    // The CLAP ID of a processor parameter ID.
    static clap_id idOf (const juce::String& parameterID) noexcept;

private:
    // What the host's calls reach, by the CLAP names.
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    clap_process_status process (const clap_process_t* process) noexcept;
    const void* getExtension (const char* id) const noexcept;

    bool portInfo (bool isInput, clap_audio_port_info_t* info) const noexcept;
    bool portsConfig (uint32_t index, ClapAudioPortsConfig* config) const noexcept;
    bool selectPortsConfig (clap_id id) noexcept;

    uint32_t paramCount() const noexcept;
    bool paramInfo (uint32_t index, clap_param_info_t* info) const noexcept;
    bool paramValue (clap_id id, double* value) const noexcept;
    bool valueToText (clap_id id, double value, char* display, uint32_t size) const noexcept;
    bool textToValue (clap_id id, const char* display, double* value) const noexcept;
    void flushParams (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;
    bool saveState (const clap_ostream_t* stream);
    bool loadState (const clap_istream_t* stream);

    // The processor's own changes (the editor, a preset), queued for the host. The host is asked
    // to flush them when it is not processing; while it is, the next block carries them.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void queueForHost (ClapOutgoingEvents::Kind kind, int index, float normalisedValue = 0.0f) noexcept;
    void requestFlush() const noexcept;

    juce::RangedAudioParameter* parameterFor (clap_id id) const noexcept;
    // Applies a parameter event; false for any other event.
    bool applyParameterEvent (const clap_event_header_t* event) noexcept;

    static ClapPlugin& from (const clap_plugin_t* plugin) noexcept { return *static_cast<ClapPlugin*> (plugin->plugin_data); }

    const clap_host_t* host;
    clap_plugin_t plugin;
    juce::ScopedJuceInitialiser_GUI juceLibrary;
    std::unique_ptr<juce::AudioProcessor> processor;
    // The processor's parameters and their CLAP IDs, in the host's order.
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<clap_id> ids;
    juce::MidiBuffer noMidi;
    std::unique_ptr<ClapGui> gui;
    ClapOutgoingEvents toHost;
    std::atomic<bool> processing{ false };
    bool active = false;
    bool monoInput = false;
    std::atomic<juce::Thread::ThreadID> threadApplyingHostChange{ nullptr };
    bool loadingState = false;
};
