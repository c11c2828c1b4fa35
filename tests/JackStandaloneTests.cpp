// The standalone application on JACK: a JACK server of the test's own (jackd's dummy driver: no
// sound card, a clock of its own, a name no other server has), the standalone started as a user
// starts it, its ports as jack_lsp lists them, and reverb read back through them by a JACK client
// of the test's.

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include "ChildProgram.h"

#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int rate = 48000;

// The output of a command, as text.
juce::String outputOf (const std::string& command)
{
    juce::String text;
    if (FILE* pipe = popen (command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
            text << buffer;
        pclose (pipe);
    }
    return text;
}

juce::File newHome (const char* name)
{
    auto home = juce::File::createTempFile (name);
    home.createDirectory();
    return home;
}

// A home whose standalone settings hear the input (the framework's own default mutes it, against a
// microphone's feedback) and hold the given audio set-up, if any. Its ALSA has a device whatever
// the machine has: the default device discards what it plays and records silence.
juce::File standaloneHome (const juce::String& audioSetup = {})
{
    auto home = newHome ("jack-standalone-home");
    home.getChildFile (".asoundrc").replaceWithText ("pcm.!default { type null }\n");
    juce::PropertiesFile::Options options;
    options.applicationName = "TESSAL";
    options.filenameSuffix = ".settings";
    juce::PropertiesFile settings (home.getChildFile (".config/TESSAL.settings"), options);
    settings.setValue ("shouldMuteInput", false);
    if (audioSetup.isNotEmpty())
        settings.setValue ("audioSetup", juce::parseXML (audioSetup).get());
    settings.save();
    return home;
}

juce::String savedDeviceType (const juce::File& home)
{
    juce::PropertiesFile::Options options;
    juce::PropertiesFile settings (home.getChildFile (".config/TESSAL.settings"), options);
    const auto setup = settings.getXmlValue ("audioSetup");
    return setup != nullptr ? setup->getStringAttribute ("deviceType") : juce::String();
}

// A client of the test's: a noise burst out of one port, two ports recording from the moment the
// burst starts.
class RecordingClient
{
public:
    explicit RecordingClient (const char* server) : recorded (2, std::vector<float> (3 * rate))
    {
        jack_status_t status{};
        client =
            jack_client_open ("tessal-test", static_cast<jack_options_t> (JackNoStartServer | JackServerName), &status, server);
        if (client == nullptr)
            return;
        burstPort = jack_port_register (client, "burst", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        inputPorts[0] = jack_port_register (client, "left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        inputPorts[1] = jack_port_register (client, "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        juce::Random random (5);
        for (auto& sample : burst)
            sample = random.nextFloat() - 0.5f;
        jack_set_process_callback (
            client, [] (jack_nframes_t n, void* self) { return static_cast<RecordingClient*> (self)->process (n); }, this);
        jack_activate (client);
    }

    ~RecordingClient()
    {
        if (client != nullptr)
        {
            jack_deactivate (client);
            jack_client_close (client);
        }
    }

    bool isOpen() const { return client != nullptr; }
    bool connect (const char* from, const char* to) { return jack_connect (client, from, to) == 0; }
    void start() { started = true; }
    bool isDone() const { return done.load(); }

    // The RMS of a channel between two times after the burst started.
    float rms (int channel, double fromSeconds, double toSeconds) const
    {
        double sum = 0.0;
        const auto from = static_cast<size_t> (fromSeconds * rate), to = static_cast<size_t> (toSeconds * rate);
        for (auto i = from; i < to; ++i)
            sum += recorded[(size_t) channel][i] * recorded[(size_t) channel][i];
        return static_cast<float> (std::sqrt (sum / static_cast<double> (to - from)));
    }

private:
    int process (jack_nframes_t n)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (burstPort, n));
        const float* in[2] = { static_cast<float*> (jack_port_get_buffer (inputPorts[0], n)),
                               static_cast<float*> (jack_port_get_buffer (inputPorts[1], n)) };
        for (jack_nframes_t i = 0; i < n; ++i)
        {
            out[i] = started && position < burst.size() ? burst[position] : 0.0f;
            if (started && position < recorded[0].size())
            {
                recorded[0][position] = in[0][i];
                recorded[1][position] = in[1][i];
                ++position;
            }
        }
        done = position >= recorded[0].size();
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* burstPort = nullptr;
    jack_port_t* inputPorts[2] = {};
    std::vector<float> burst = std::vector<float> (rate / 10);
    std::vector<std::vector<float>> recorded;
    size_t position = 0;
    std::atomic<bool> started{ false }, done{ false };
};

struct JackStandalone : testing::Test
{
    const std::string server = "tessal-test-" + std::to_string (getpid());
    std::unique_ptr<ChildProgram> jackd;

    void SetUp() override
    {
        ASSERT_TRUE (juce::File (TESSAL_JACKD).existsAsFile()) << "jackd is not installed (Debian's jackd2)";
        // Every JACK program started from here, jack_lsp too, finds this server and no other.
        setenv ("JACK_DEFAULT_SERVER", server.c_str(), 1);
        setenv ("JACK_NO_START_SERVER", "1", 1);
        jackd = std::make_unique<ChildProgram> (std::vector<std::string>{ TESSAL_JACKD,
                                                                          "--no-realtime",
                                                                          "--sync",
                                                                          "--timeout",
                                                                          "5000",
                                                                          "--name",
                                                                          server,
                                                                          "-d",
                                                                          "dummy",
                                                                          "-r",
                                                                          std::to_string (rate),
                                                                          "-p",
                                                                          "1024" },
                                                newHome ("jackd-home"));
        ASSERT_TRUE (waitFor ([this] { return portsListed().contains ("system:playback_1"); }, 10000))
            << "the JACK server did not start";
    }

    void TearDown() override { jackd.reset(); }

    static juce::String portsListed() { return outputOf (TESSAL_JACK_LSP " 2>/dev/null"); }

    // The standalone's window on the display: by then it plays (its device is opened and the
    // processor prepared before the window shows, which takes seconds in a sanitizer build).
    static bool windowShown (const ChildProgram& app)
    {
        return waitFor (
            [&app]
            {
                const auto pid = std::to_string (app.getPid());
                return outputOf ("xdotool search --onlyvisible --pid " + pid + " --name '^TESSAL$'").isNotEmpty();
            },
            30000);
    }

    template <typename Condition>
    static bool waitFor (Condition condition, int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 100)
        {
            if (condition())
                return true;
            juce::Thread::sleep (100);
        }
        return condition();
    }
};
} // namespace

TEST_F (JackStandalone, StartsOnTheRunningServerAndPlaysReverbThroughItsPorts)
{
    const auto home = standaloneHome();
    ChildProgram app ({ TESSAL_STANDALONE }, home);
    ASSERT_TRUE (windowShown (app));
    ASSERT_TRUE (waitFor ([] { return portsListed().contains ("TESSAL:out_2"); }, 5000)) << portsListed();
    const auto ports = juce::StringArray::fromLines (portsListed());
    for (const auto* port : { "TESSAL:in_1", "TESSAL:in_2", "TESSAL:out_1", "TESSAL:out_2" })
        EXPECT_TRUE (ports.contains (port)) << port << " not in\n" << ports.joinIntoString ("\n");

    RecordingClient client (server.c_str());
    ASSERT_TRUE (client.isOpen());
    ASSERT_TRUE (client.connect ("tessal-test:burst", "TESSAL:in_1"));
    ASSERT_TRUE (client.connect ("tessal-test:burst", "TESSAL:in_2"));
    ASSERT_TRUE (client.connect ("TESSAL:out_1", "tessal-test:left"));
    ASSERT_TRUE (client.connect ("TESSAL:out_2", "tessal-test:right"));
    client.start();
    ASSERT_TRUE (waitFor ([&] { return client.isDone(); }, 10000));

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        const float during = client.rms (channel, 0.0, 0.1);
        const float tail = client.rms (channel, 0.4, 0.9); // the burst long over: only reverb
        const float late = client.rms (channel, 2.4, 2.9);
        std::printf ("channel %d: RMS %.4f during the burst, %.4f 0.3-0.8 s after it, %.5f 2.3-2.8 s after\n",
                     channel,
                     during,
                     tail,
                     late);
        EXPECT_GT (during, 0.05f);
        EXPECT_GT (tail, 2.0e-3f);
        EXPECT_LT (late, tail * 0.5f); // it decays
    }
    // Asked to quit, it ends cleanly and keeps the audio system it ran on.
    EXPECT_EQ (app.interruptAndWait (10000), 0);
    EXPECT_EQ (savedDeviceType (home), "JACK");
}

// JACK chosen earlier, on a server whose devices had other names: JACK again, on this server's.
TEST_F (JackStandalone, AJackChoiceFollowsTheServerRunningNow)
{
    const auto home =
        standaloneHome ("<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"gone\" audioInputDeviceName=\"gone\"/>");
    ChildProgram app ({ TESSAL_STANDALONE }, home);
    EXPECT_TRUE (waitFor ([] { return portsListed().contains ("TESSAL:out_2"); }, 20000)) << portsListed();
    EXPECT_EQ (app.interruptAndWait (10000), 0);
    EXPECT_EQ (savedDeviceType (home), "JACK");
}

// ALSA chosen in Options is the user's choice: with a JACK server running, the standalone stays on
// ALSA, and the choice stays saved.
TEST_F (JackStandalone, KeepsAChoiceOfAlsaWhileJackRuns)
{
    const auto home = standaloneHome ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Default ALSA Output\" "
                                      "audioInputDeviceName=\"Default ALSA Input\"/>");
    ChildProgram app ({ TESSAL_STANDALONE }, home);
    ASSERT_TRUE (windowShown (app));
    EXPECT_TRUE (app.isRunning());
    EXPECT_FALSE (portsListed().contains ("TESSAL:")) << portsListed();
    EXPECT_EQ (app.interruptAndWait (10000), 0);
    EXPECT_EQ (savedDeviceType (home), "ALSA");
}
