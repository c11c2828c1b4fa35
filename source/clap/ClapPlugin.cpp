/*
 * Wraps the processor behind CLAP's plug-in table and extension tables. The host calls static
 * lambdas, which find this instance through plugin_data and forward to member functions. Host
 * parameter changes are applied inside process or flushParams at their sample position. The
 * processor's own edits come back through the listener into toHost, which the next process or
 * flushParams drains. init must succeed before any call that uses processor, and the ports layout
 * can be changed only while inactive.
 */
#include "clap/ClapPlugin.h"

#include <algorithm>
#include <cstring>

namespace
{
// CLAP reads this list up to its null entry.
const char* const features[] = {
    CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_REVERB, CLAP_PLUGIN_FEATURE_STEREO, nullptr
};

// Copies at most size - 1 bytes and always terminates; for example "Output" into a size of 4 gives
// "Out".
void copyText (const juce::String& text, char* destination, size_t size) noexcept
{
    if (size == 0)
        return;
    const auto utf8 = text.toRawUTF8();
    const auto length = std::min (std::strlen (utf8), size - 1);
    std::memcpy (destination, utf8, length);
    destination[length] = '\0';
}
} // namespace

// One static descriptor shared by every instance; the cast matches the field's type.
const clap_plugin_descriptor_t ClapPlugin::descriptor = {
    CLAP_VERSION_INIT,
    "audio.corvane.tessal",
    JucePlugin_Name,
    JucePlugin_Manufacturer,
    JucePlugin_ManufacturerWebsite,
    "",
    "",
    JucePlugin_VersionString,
    JucePlugin_Desc,
    const_cast<const char**> (features),
};

clap_id ClapPlugin::idOf (const juce::String& parameterID) noexcept
{
    // Clearing the top bit keeps every ID at or below 0x7fffffff, so no parameter gets
    // CLAP_INVALID_ID (all bits set).
    return static_cast<clap_id> (parameterID.hashCode()) & 0x7fffffffu;
}

// Only fills the function table; the processor is made later in init, so callbacks that use it
// need a successful init first.
ClapPlugin::ClapPlugin (const clap_host_t* clapHost) : host (clapHost)
{
    plugin.desc = &descriptor;
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return from (p).init(); };
    // Deleting runs the destructor, which unregisters the listener before the processor goes.
    plugin.destroy = [] (const clap_plugin_t* p) { delete &from (p); };
    plugin.activate = [] (const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    { return from (p).activate (rate, minFrames, maxFrames); };
    plugin.deactivate = [] (const clap_plugin_t* p) { from (p).deactivate(); };
    plugin.start_processing = [] (const clap_plugin_t* p)
    {
        // Atomic because queueForHost reads it on the editor's thread to choose between waiting
        // for the next block and requesting a flush.
        from (p).processing = true;
        return true;
    };
    plugin.stop_processing = [] (const clap_plugin_t* p)
    {
        auto& self = from (p);
        self.processing = false;
        // Edits that came too late for the last block: the host is asked on its main thread.
        if (!self.toHost.isEmpty())
            self.host->request_callback (self.host);
    };
    plugin.reset = [] (const clap_plugin_t* p) { from (p).processor->reset(); };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* process) { return from (p).process (process); };
    plugin.get_extension = [] (const clap_plugin_t* p, const char* id) { return from (p).getExtension (id); };
    plugin.on_main_thread = [] (const clap_plugin_t* p)
    {
        // Reached after stop_processing's request_callback; asks the host to call flushParams for
        // the leftover edits.
        if (!from (p).toHost.isEmpty())
            from (p).requestFlush();
    };
}

ClapPlugin::~ClapPlugin()
{
    if (processor != nullptr)
        processor->removeListener (this);
}

// Returns false when no processor can be made. The host then must not call the other entry points.
bool ClapPlugin::init()
{
    processor.reset (createPluginFilter());
    if (processor == nullptr)
        return false;
    for (auto* parameter : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            // parameters and ids grow together, so entry i of one always belongs to entry i of the
            // other.
            parameters.push_back (ranged);
            ids.push_back (idOf (ranged->getParameterID()));
        }
    // Registered last, so no listener callback runs before both vectors are filled.
    processor->addListener (this);
    return true;
}

bool ClapPlugin::activate (double sampleRate, uint32_t, uint32_t maxFrames)
{
    // The block size the host promised as its largest is what the processor prepares for.
    processor->setRateAndBufferSizeDetails (sampleRate, static_cast<int> (maxFrames));
    processor->prepareToPlay (sampleRate, static_cast<int> (maxFrames));
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    processor->releaseResources();
    active = false;
}

namespace
{
// The port layouts a host can choose, by their CLAP IDs.
enum PortsConfigID : clap_id
{
    stereoConfig = 0,
    monoConfig = 1
};
} // namespace

bool ClapPlugin::portInfo (bool isInput, clap_audio_port_info_t* info) const noexcept
{
    *info = {};
    // The input is port 0 and the output port 1; in_place_pair names the other port when both are
    // stereo.
    info->id = isInput ? 0 : 1;
    copyText (isInput ? "Input" : "Output", info->name, CLAP_NAME_SIZE);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    const bool mono = isInput && monoInput;
    info->channel_count = mono ? 1 : 2;
    info->port_type = mono ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    // Processing in place needs as many channels in as out.
    info->in_place_pair = monoInput ? CLAP_INVALID_ID : (isInput ? 1 : 0);
    return true;
}

bool ClapPlugin::portsConfig (uint32_t index, ClapAudioPortsConfig* config) const noexcept
{
    // Only configurations 0 (stereo) and 1 (mono in) exist.
    if (index > monoConfig)
        return false;
    const bool mono = index == monoConfig;
    *config = {};
    config->id = index;
    copyText (mono ? "Mono in, stereo out" : "Stereo", config->name, CLAP_NAME_SIZE);
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = mono ? 1 : 2;
    config->main_input_port_type = mono ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    config->has_main_output = true;
    config->main_output_channel_count = 2;
    config->main_output_port_type = CLAP_PORT_STEREO;
    return true;
}

bool ClapPlugin::selectPortsConfig (clap_id id) noexcept
{
    // Refused while active, the only time CLAP forbids a layout change, and for unknown IDs.
    if (active || id > monoConfig)
        return false;
    monoInput = id == monoConfig;
    // The processor in the same layout, as the other formats would set it.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (monoInput ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The result is the processor's verdict on the layout.
    return processor->setBusesLayout (layout);
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    queueForHost (ClapOutgoingEvents::Kind::value, index, newValue);
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    queueForHost (ClapOutgoingEvents::Kind::gestureBegin, index);
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueForHost (ClapOutgoingEvents::Kind::gestureEnd, index);
}

void ClapPlugin::queueForHost (ClapOutgoingEvents::Kind kind, int index, float normalisedValue) noexcept
{
    // A restored state reaches the host as a rescan, not as edits; the host's own changes stay its.
    if (loadingState || threadApplyingHostChange.load() == juce::Thread::getCurrentThreadId() || index < 0
        || static_cast<size_t> (index) >= parameters.size())
        return;
    const auto i = static_cast<size_t> (index);
    // Values go out in real units. For a linear range of 0 to 100, a normalised 0.25 is sent as
    // 25.
    toHost.push (kind, ids[i], parameters[i]->convertFrom0to1 (normalisedValue));
    // While processing, the next process call drains the queue. Otherwise the host is asked for a
    // flush.
    if (!processing)
        requestFlush();
}

void ClapPlugin::requestFlush() const noexcept
{
    // Without the host's params extension, nothing is requested and the events wait for the next
    // process or flush.
    if (const auto* hostParams = static_cast<const clap_host_params_t*> (host->get_extension (host, CLAP_EXT_PARAMS)))
        hostParams->request_flush (host);
}

juce::RangedAudioParameter* ClapPlugin::parameterFor (clap_id id) const noexcept
{
    // Linear search. The first matching ID wins, and an unknown ID gives nullptr.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            return parameters[i];
    return nullptr;
}

bool ClapPlugin::applyParameterEvent (const clap_event_header_t* event) noexcept
{
    if (event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE)
        return false;
    const auto* change = reinterpret_cast<const clap_event_param_value_t*> (event);
    if (auto* parameter = parameterFor (change->param_id))
    {
        // As the framework's own formats apply a host's change on the audio thread. Its listeners
        // include this wrapper's, which must not send the host its own change back.
        const float normalised = parameter->convertTo0to1 (static_cast<float> (change->value));
        parameter->setValue (normalised);
        // The ID is set only around the notification, so queueForHost ignores exactly the listener
        // calls this change causes on this thread.
        threadApplyingHostChange = juce::Thread::getCurrentThreadId();
        parameter->sendValueChangedMessageToListeners (normalised);
        threadApplyingHostChange = nullptr;
    }
    // True even when no parameter has that ID: the event was still a parameter event.
    return true;
}

clap_process_status ClapPlugin::process (const clap_process_t* p) noexcept
{
    // Needs one input port and one output port with at least two channels. Anything less is an
    // error, with no audio written.
    if (p->audio_inputs_count < 1 || p->audio_outputs_count < 1 || p->audio_outputs[0].channel_count < 2)
        return CLAP_PROCESS_ERROR;
    const auto frames = p->frames_count;
    float* const* out = p->audio_outputs[0].data32;
    const auto& input = p->audio_inputs[0];
    for (uint32_t channel = 0; channel < 2; ++channel)
    {
        // Output channel c takes input channel min(c, count - 1). A mono input (count 1) feeds
        // channel 0 to both outputs; no input channels give silence. In-place buffers are not
        // copied.
        const float* in = input.channel_count > 0 ? input.data32[std::min (channel, input.channel_count - 1)] : nullptr;
        if (in == nullptr)
            std::fill (out[channel], out[channel] + frames, 0.0f);
        else if (in != out[channel])
            std::copy (in, in + frames, out[channel]);
    }

    // The block runs in pieces between the host's parameter changes, each taking effect at its
    // sample.
    const auto runTo = [&] (uint32_t start, uint32_t end)
    {
        if (end <= start)
            return;
        float* channels[2] = { out[0] + start, out[1] + start };
        // The piece points into the output buffers at start, so the processor works in place on
        // the host's output.
        juce::AudioBuffer<float> piece (channels, 2, static_cast<int> (end - start));
        processor->processBlock (piece, noMidi);
    };
    uint32_t done = 0;
    const uint32_t eventCount = p->in_events != nullptr ? p->in_events->size (p->in_events) : 0;
    for (uint32_t i = 0; i < eventCount; ++i)
    {
        const auto* event = p->in_events->get (p->in_events, i);
        // Times past the block are clamped to its end. For 256 frames with changes at 64 and 128,
        // the pieces are 0-64, 64-128 and 128-256; a change at 300 applies after the last sample.
        const uint32_t at = std::min (event->time, frames);
        if (event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_PARAM_VALUE)
        {
            runTo (done, at);
            // done never moves back, so an out-of-order event only gives an empty piece, which
            // runTo skips.
            done = std::max (done, at);
            applyParameterEvent (event);
        }
    }
    runTo (done, frames);
    // Queued editor edits follow the block's audio on the host's output list.
    toHost.writeTo (p->out_events);
    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::flushParams (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    // Any non-parameter events are ignored by applyParameterEvent; the queued edits then go out on
    // the same call.
    const uint32_t eventCount = in != nullptr ? in->size (in) : 0;
    for (uint32_t i = 0; i < eventCount; ++i)
        applyParameterEvent (in->get (in, i));
    toHost.writeTo (out);
}

uint32_t ClapPlugin::paramCount() const noexcept { return static_cast<uint32_t> (parameters.size()); }

bool ClapPlugin::paramInfo (uint32_t index, clap_param_info_t* info) const noexcept
{
    if (index >= parameters.size())
        return false;
    const auto* parameter = parameters[index];
    const auto& range = parameter->getNormalisableRange();
    *info = {};
    info->id = ids[index];
    // Every parameter is automatable. Discrete ones are also stepped, so the host offers only
    // their steps.
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    if (parameter->isDiscrete())
        info->flags |= CLAP_PARAM_IS_STEPPED;
    copyText (parameter->getName (CLAP_NAME_SIZE), info->name, CLAP_NAME_SIZE);
    // Bounds in real units, matching paramValue, which also converts out of 0..1.
    info->min_value = range.start;
    info->max_value = range.end;
    info->default_value = parameter->convertFrom0to1 (parameter->getDefaultValue());
    return true;
}

bool ClapPlugin::paramValue (clap_id id, double* value) const noexcept
{
    const auto* parameter = parameterFor (id);
    if (parameter == nullptr)
        return false;
    *value = parameter->convertFrom0to1 (parameter->getValue());
    return true;
}

bool ClapPlugin::valueToText (clap_id id, double value, char* display, uint32_t size) const noexcept
{
    const auto* parameter = parameterFor (id);
    if (parameter == nullptr)
        return false;
    // Real value to normalised, then the parameter's own text, limited to size characters and cut
    // to fit the buffer.
    copyText (parameter->getText (parameter->convertTo0to1 (static_cast<float> (value)), static_cast<int> (size)), display, size);
    return true;
}

bool ClapPlugin::textToValue (clap_id id, const char* display, double* value) const noexcept
{
    const auto* parameter = parameterFor (id);
    if (parameter == nullptr)
        return false;
    *value = parameter->convertFrom0to1 (parameter->getValueForText (juce::String::fromUTF8 (display)));
    return true;
}

bool ClapPlugin::saveState (const clap_ostream_t* stream)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    const auto* bytes = static_cast<const char*> (state.getData());
    // A stream may take fewer bytes than offered, so writing loops on the rest. A zero or negative
    // count fails the save.
    for (size_t written = 0; written < state.getSize();)
    {
        const auto n = stream->write (stream, bytes + written, state.getSize() - written);
        if (n <= 0)
            return false;
        written += static_cast<size_t> (n);
    }
    return true;
}

bool ClapPlugin::loadState (const clap_istream_t* stream)
{
    juce::MemoryBlock state;
    char chunk[4096];
    // Reads 4096-byte chunks until the stream reports 0 bytes. A negative count fails the load
    // before the processor sees anything.
    for (;;)
    {
        const auto n = stream->read (stream, chunk, sizeof (chunk));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        state.append (chunk, static_cast<size_t> (n));
    }
    {
        // The flag is set only for this call, so the listener calls it causes queue nothing. The
        // rescan below tells the host instead.
        const juce::ScopedValueSetter<bool> restoring (loadingState, true);
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }
    // Asks the host to re-read every parameter value after the restore.
    if (const auto* hostParams = static_cast<const clap_host_params_t*> (host->get_extension (host, CLAP_EXT_PARAMS)))
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

const void* ClapPlugin::getExtension (const char* extensionID) const noexcept
{
    // Static tables, shared by all instances; each lambda finds its instance through p.
    static const clap_plugin_audio_ports_t audioPorts{
        [] (const clap_plugin_t*, bool) -> uint32_t { return 1; },
        [] (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
        { return index == 0 && from (p).portInfo (isInput, info); },
    };
    static const ClapPluginAudioPortsConfig audioPortsConfig{
        [] (const clap_plugin_t*) -> uint32_t { return 2; },
        [] (const clap_plugin_t* p, uint32_t index, ClapAudioPortsConfig* config)
        { return from (p).portsConfig (index, config); },
        [] (const clap_plugin_t* p, clap_id id) { return from (p).selectPortsConfig (id); },
    };
    static const clap_plugin_params_t params{
        [] (const clap_plugin_t* p) { return from (p).paramCount(); },
        [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) { return from (p).paramInfo (index, info); },
        [] (const clap_plugin_t* p, clap_id id, double* value) { return from (p).paramValue (id, value); },
        [] (const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size)
        { return from (p).valueToText (id, value, display, size); },
        [] (const clap_plugin_t* p, clap_id id, const char* display, double* value)
        { return from (p).textToValue (id, display, value); },
        [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
        { from (p).flushParams (in, out); },
    };
    static const clap_plugin_state_t state{
        [] (const clap_plugin_t* p, const clap_ostream_t* stream) { return from (p).saveState (stream); },
        [] (const clap_plugin_t* p, const clap_istream_t* stream) { return from (p).loadState (stream); },
    };
    static const clap_plugin_latency_t latency{ [] (const clap_plugin_t*) -> uint32_t { return 0; } };
    static const clap_plugin_gui_t guiExtension{
        [] (const clap_plugin_t*, const char* api, bool isFloating) { return ClapGui::isApiSupported (api, isFloating); },
        [] (const clap_plugin_t*, const char** api, bool* isFloating)
        {
            *api = ClapGui::windowApi;
            *isFloating = false;
            return true;
        },
        [] (const clap_plugin_t* p, const char* api, bool isFloating)
        {
            auto& self = from (p);
            // Refuses an unsupported window API or a second editor while one exists.
            if (!ClapGui::isApiSupported (api, isFloating) || self.gui != nullptr)
                return false;
            self.gui = std::make_unique<ClapGui> (*self.processor, self.host);
            // An editor that failed to open is dropped, and create reports false.
            if (!self.gui->isOpen())
                self.gui.reset();
            return self.gui != nullptr;
        },
        [] (const clap_plugin_t* p) { from (p).gui.reset(); },
        [] (const clap_plugin_t* p, double scale)
        {
            // The calls from here on use gui without a check; they rely on the host calling them
            // only between create and destroy.
            from (p).gui->setScale (scale);
            return true;
        },
        [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
        {
            from (p).gui->getSize (width, height);
            return true;
        },
        [] (const clap_plugin_t* p) { return from (p).gui->canResize(); },
        [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
        {
            from (p).gui->getResizeHints (hints);
            return true;
        },
        [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
        {
            from (p).gui->adjustSize (width, height);
            return true;
        },
        [] (const clap_plugin_t* p, uint32_t width, uint32_t height)
        {
            from (p).gui->setSize (width, height);
            return true;
        },
        [] (const clap_plugin_t* p, const clap_window_t* window) { return from (p).gui->setParent (window); },
        [] (const clap_plugin_t*, const clap_window_t*) { return false; },
        [] (const clap_plugin_t*, const char*) {},
        [] (const clap_plugin_t* p)
        {
            from (p).gui->setVisible (true);
            return true;
        },
        [] (const clap_plugin_t* p)
        {
            from (p).gui->setVisible (false);
            return true;
        },
    };
    static const clap_plugin_timer_support_t timerSupport{ [] (const clap_plugin_t* p, clap_id)
                                                           {
                                                               // Timer ticks are forwarded only while an editor
                                                               // exists.
                                                               if (auto* open = from (p).gui.get())
                                                                   open->onTimer();
                                                           } };

    // An extension ID not matched below gets nullptr, meaning unsupported.
    if (std::strcmp (extensionID, CLAP_EXT_AUDIO_PORTS) == 0)
        return &audioPorts;
    if (std::strcmp (extensionID, clapExtAudioPortsConfig) == 0)
        return &audioPortsConfig;
    if (std::strcmp (extensionID, CLAP_EXT_PARAMS) == 0)
        return &params;
    if (std::strcmp (extensionID, CLAP_EXT_STATE) == 0)
        return &state;
    if (std::strcmp (extensionID, CLAP_EXT_GUI) == 0)
        return &guiExtension;
    if (std::strcmp (extensionID, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &timerSupport;
    if (std::strcmp (extensionID, CLAP_EXT_LATENCY) == 0)
        return &latency;
    return nullptr;
}
