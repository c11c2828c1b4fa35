#include "plugin/PluginProcessor.h"

#include "session/ParameterLayout.h"
#include "session/XmlReading.h"

#include <cmath>

TessalAudioProcessor::TessalAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (ParameterIDs::all[i]);

    // Usable before the host's first prepareToPlay.
    engine.prepare (44100.0);
}

TessalAudioProcessor::~TessalAudioProcessor() = default;

const juce::String TessalAudioProcessor::getName() const { return "TESSAL"; }

void TessalAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
    // Preparing empties the reverb: a clear asked for before it (VST3 hosts reset a plug-in when
    // they stop it) would only fade out the start of the next playback.
    tailClearRequested.store (false, std::memory_order_relaxed);
    meterHoldL = meterHoldR = meterHoldWet = 0.0f;
}

void TessalAudioProcessor::releaseResources() {}

ReverbEngine::Settings TessalAudioProcessor::readSettings() const noexcept
{
    ReverbEngine::Settings s;
    for (size_t i = 0; i < numParameters; ++i)
        if (const auto setting = parameterTable[i].setting)
            s.*setting = rawValues[i]->load();
    s.type = algorithmAt (static_cast<int> (std::lround (getRawValue (ParameterIDs::type))));
    s.smart = getRawValue (ParameterIDs::smart) > 0.5f;
    s.freeze = getRawValue (ParameterIDs::freeze) > 0.5f;
    return s;
}

void TessalAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 2 || numSamples == 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    // A mono input is heard as a centred stereo one: the host leaves the second channel as it
    // likes (often unset) for the output.
    if (getTotalNumInputChannels() == 1)
        juce::FloatVectorOperations::copy (right, left, numSamples);
    const auto settings = readSettings();

    engine.getSmart().setPublishing (openEditors.load (std::memory_order_relaxed) > 0);
    if (tailClearRequested.load (std::memory_order_relaxed) && tailClearRequested.exchange (false))
        engine.startClearing();
    engine.clearBlockPeaks();
    ReverbEngine::forEachChunk (
        numSamples, [&] (int offset, int length) { engine.processChunk (left + offset, right + offset, length, settings); });
    publishMeters (numSamples);
}

void TessalAudioProcessor::publishMeters (int numSamples) noexcept
{
    if (meterRestRequested.load (std::memory_order_relaxed) && meterRestRequested.exchange (false))
        meterHoldL = meterHoldR = meterHoldWet = 0.0f;
    const auto hold = [] (float held, float peak, float fall) { return held < peak ? peak : held * fall; };
    meterHoldL = hold (meterHoldL, engine.getBlockPeakL(), outputMeterFall);
    meterHoldR = hold (meterHoldR, engine.getBlockPeakR(), outputMeterFall);
    meterHoldWet = hold (meterHoldWet, engine.getBlockWetPeak(), wetMeterFall);
    // Only this thread writes them: plain stores, the count last, so that the editor, seeing a new
    // count, reads values at least as new.
    outputPeakL.store (meterHoldL, std::memory_order_relaxed);
    outputPeakR.store (meterHoldR, std::memory_order_relaxed);
    wetPeak.store (meterHoldWet, std::memory_order_relaxed);
    activeAlgorithms.store (engine.getActiveAlgorithmMask(), std::memory_order_relaxed);
    lastBlockSize.store (numSamples, std::memory_order_relaxed);
    blockCount.store (blockCount.load (std::memory_order_relaxed) + 1, std::memory_order_release);
}

double TessalAudioProcessor::getTailLengthSeconds() const
{
    // A frozen tail lasts as long as the freeze.
    if (getRawValue (ParameterIDs::freeze) > 0.5f)
        return std::numeric_limits<double>::infinity();
    return 1.3 * static_cast<double> (getRawValue (ParameterIDs::decay))
           + 0.001 * static_cast<double> (getRawValue (ParameterIDs::preDelay)) + 0.2;
}

bool TessalAudioProcessor::acceptsMidi() const { return false; }
bool TessalAudioProcessor::producesMidi() const { return false; }

bool TessalAudioProcessor::hasEditor() const { return true; }

// Presets live in the editor's preset bar; the host sees one unnamed program.
int TessalAudioProcessor::getNumPrograms() { return 1; }
int TessalAudioProcessor::getCurrentProgram() { return 0; }
void TessalAudioProcessor::setCurrentProgram (int) {}
const juce::String TessalAudioProcessor::getProgramName (int) { return {}; }
void TessalAudioProcessor::changeProgramName (int, const juce::String&) {}

int TessalAudioProcessor::getSavedZoomPercent() const
{
    const juce::ScopedLock lock (stateLock);
    return static_cast<int> (parameters.state.getProperty ("uiScale", 0));
}

void TessalAudioProcessor::setSavedZoomPercent (int percent)
{
    const juce::ScopedLock lock (stateLock);
    parameters.state.setProperty ("uiScale", percent, nullptr);
}

void TessalAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    auto state = parameters.copyState();
    // The A/B slots and the mix lock as they are now, in place of what a restore left in the tree.
    state.removeChild (state.getChildWithName (CompareSlots::sessionType), nullptr);
    if (auto session = compare.makeSessionTree (presets.isMixLocked()); session.isValid())
        state.appendChild (session, nullptr);
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
// A damaged block is made plain before use, so that what is restored is what the next save
// writes: an attribute given twice keeps its last value (as the XML writer would), and a
// parameter value that is not a finite number is dropped, returning that parameter to its default
// (as is a zoom too long for the integer reader).
std::unique_ptr<juce::XmlElement> plainStateXml (const juce::XmlElement& source)
{
    auto xml = std::make_unique<juce::XmlElement> (source.getTagName());
    for (int i = 0; i < source.getNumAttributes(); ++i)
        xml->setAttribute (source.getAttributeName (i), source.getAttributeValue (i));
    if (xml->hasAttribute ("value") && !std::isfinite (readNumberAttribute (*xml, "value")))
        xml->removeAttribute ("value");
    if (xml->hasAttribute ("uiScale") && !fitsIntegerReader (xml->getStringAttribute ("uiScale")))
        xml->removeAttribute ("uiScale");
    for (const auto* child : source.getChildIterator())
        if (child->isTextElement())
            xml->addChildElement (new juce::XmlElement (*child));
        else
            xml->addChildElement (plainStateXml (*child).release());
    return xml;
}
} // namespace

void TessalAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything unrecognised is ignored: a host may hand back a damaged or foreign block.
    const auto xml = parseStateBlock (data, sizeInBytes);
    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
    {
        const auto plain = plainStateXml (*xml);
        const auto restored = juce::ValueTree::fromXml (*plain);
        const juce::ScopedLock lock (stateLock);
        parameters.replaceState (restored);
        presets.setMixLocked (compare.restoreFrom (*plain));
    }
}

bool TessalAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // Stereo out, from a stereo input or a mono track's.
    const auto input = layout.getMainInputChannelSet();
    return (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono())
           && layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TessalAudioProcessor(); }
