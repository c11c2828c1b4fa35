/*
 * Loads one VST3 plug-in from a bundle, prepares it, and hosts its editor in a HostWindow and its
 * processing on a thread of its own. The constructor throws unless the bundle yields exactly one
 * plug-in type and an instance of it. openEditor creates the window only once and closeEditor
 * destroys it. startAudio stops any running thread before it starts another. The destructor stops
 * audio and closes the editor before releasing the instance, so neither the thread nor the editor
 * outlives the processor it uses.
 */
#include "PluginWindowHost.h"

#include <stdexcept>

// The host's window: it holds the plug-in's editor and follows its size.
class PluginWindowHost::HostWindow : public juce::Component, private juce::ComponentListener
{
public:
    // Takes ownership of the editor. The window is sized to the editor with a floor of 10 pixels
    // per side, so an editor 0 wide still gets a window 10 wide, and it is put on the desktop as a
    // top-level window.
    explicit HostWindow (juce::AudioProcessorEditor* editorToOwn) : editor (editorToOwn)
    {
        setName (windowTitle);
        setOpaque (true);
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
        setBounds (0, 0, std::max (editor->getWidth(), 10), std::max (editor->getHeight(), 10));
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~HostWindow() override
    {
        // The listener is removed while the editor still exists, so resize callbacks stop before
        // the editor is deleted.
        editor->removeComponentListener (this);
        editor = nullptr; // the plug-in's editor goes before the window that holds it
    }

    juce::AudioProcessorEditor& getEditor() { return *editor; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    // Follows only resizes, with the same 10-pixel floor: an editor that grows to 800x600 makes
    // the window 800x600. Moves are ignored.
    void componentMovedOrResized (juce::Component& component, bool, bool wasResized) override
    {
        if (wasResized)
            setSize (std::max (component.getWidth(), 10), std::max (component.getHeight(), 10));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

PluginWindowHost::PluginWindowHost (const juce::File& bundle) : format (std::make_unique<juce::VST3PluginFormat>())
{
    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, bundle.getFullPathName());
    // A bundle with no types or with several is rejected rather than picking one.
    if (types.size() != 1)
        throw std::runtime_error (("no plug-in in " + bundle.getFullPathName()).toStdString());
    juce::String error;
    instance = format->createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        throw std::runtime_error (error.toStdString());
    // Buses are enabled before prepareToPlay, so the plug-in is prepared with the layout it will
    // process.
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
}

PluginWindowHost::~PluginWindowHost()
{
    // The thread calls processBlock on the instance, so it is joined first. The editor belongs to
    // the instance and is closed before releaseResources and reset.
    stopAudio();
    closeEditor();
    instance->releaseResources();
    instance.reset();
}

juce::AudioProcessorParameter& PluginWindowHost::parameter (int index) { return *instance->getParameters()[index]; }

void PluginWindowHost::openEditor()
{
    // Later calls keep the first window, and createEditorIfNeeded is only reached when none
    // exists.
    if (window == nullptr)
        window = std::make_unique<HostWindow> (instance->createEditorIfNeeded());
}

void PluginWindowHost::closeEditor() { window.reset(); }

void PluginWindowHost::setEditorScale (float scale)
{
    if (window != nullptr)
        window->getEditor().setScaleFactor (scale);
}

void PluginWindowHost::startAudio (juce::AudioBuffer<float> loop)
{
    // A running loop is joined before the counters reset, so played never mixes counts from two
    // loops.
    stopAudio();
    audioRunning = true;
    played = 0;
    audio = std::thread (
        [this, loop = std::move (loop)]
        {
            // The block is stereo. A mono loop feeds its one channel to both, through the min with
            // getNumChannels() - 1.
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            int position = 0;
            // For example, 1e6 * 512 / 48000 gives 10666 microseconds per block after truncation.
            const auto blockTime = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));
            auto due = std::chrono::steady_clock::now();
            while (audioRunning)
            {
                // position wraps at the loop's length, so a 480000-sample loop restarts at 0 after
                // its last sample.
                for (int i = 0; i < blockSize; ++i, position = (position + 1) % loop.getNumSamples())
                    for (int channel = 0; channel < 2; ++channel)
                        block.setSample (channel, i, loop.getSample (std::min (channel, loop.getNumChannels() - 1), position));
                instance->processBlock (block, midi);
                outputPeak = std::max (block.getMagnitude (0, 0, blockSize), block.getMagnitude (1, 0, blockSize));
                played += blockSize;
                // Deadlines accumulate from the start instead of from each wake, so a late block
                // is followed by shorter sleeps and the average rate stays at real time.
                due += blockTime;
                std::this_thread::sleep_until (due);
            }
        });
}

void PluginWindowHost::stopAudio()
{
    audioRunning = false;
    if (audio.joinable())
        audio.join();
}
