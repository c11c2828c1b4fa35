#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

// TESSAL's standalone application: JUCE's standalone window around the plug-in, keeping its
// settings where JUCE's own application keeps them (~/.config/TESSAL.settings on Linux). On Linux
// it starts on JACK, or PipeWire's JACK, when a server is running.
namespace
{
#if JUCE_JACK
// With no audio system chosen in the settings, or JACK chosen: JACK when a server is running,
// with the devices saved when they are still there, else the server's first. The window reads the
// choice from the settings, so it is written there before the window opens the device: opening
// another system first and then switching would cost its start and JUCE's pause between systems.
// A choice of another system (ALSA) is the user's and is kept; with no server the framework falls
// back to ALSA by itself.
void startOnJackWhenRunning (juce::PropertySet& settings)
{
    auto setup = settings.getXmlValue ("audioSetup");
    if (setup != nullptr && setup->getStringAttribute ("deviceType") != "JACK")
        return;
    std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr)
        return;
    jack->scanForDevices();
    const auto outputs = jack->getDeviceNames (false), inputs = jack->getDeviceNames (true);
    if (outputs.isEmpty())
        return;
    if (setup == nullptr)
        setup = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    setup->setAttribute ("deviceType", "JACK");
    setup->removeAttribute ("audioDeviceName");
    const auto keepOrFirst = [&setup] (const char* attribute, const juce::StringArray& names)
    {
        if (!names.contains (setup->getStringAttribute (attribute)))
            setup->setAttribute (attribute, names[0]);
    };
    keepOrFirst ("audioOutputDeviceName", outputs);
    keepOrFirst ("audioInputDeviceName", inputs);
    settings.setValue ("audioSetup", setup.get());
}
#endif
} // namespace

class TessalStandaloneApp : public juce::JUCEApplication
{
public:
    TessalStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        auto* settings = properties.getUserSettings();
#if JUCE_JACK
        startOnJackWhenRunning (*settings);
#endif
        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, settings, false);
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->getPluginHolder()->savePluginState();
        // An open dialog is closed first; the request comes again once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        else
            quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

juce::JUCEApplicationBase* juce_CreateApplication() { return new TessalStandaloneApp(); }
