// What an open editor costs: the message thread's CPU time as a share of one core, with nothing
// moving and while the demo phrase plays (the audio thread is not counted).

#include "WindowFixture.h"

#include "common/DemoPhrase.h"

#include "ScreenReader.h"
#include "UserInput.h"

#include "plugin/PluginProcessor.h"

#include "ChildProgram.h"

#include <ctime>
#include <fstream>

namespace juce
{
// JUCE's own dispatch step (declared in its message manager, not in a header): with false it
// sleeps until the next event instead of polling every millisecond as runDispatchLoopUntil does,
// so the measuring loop itself costs next to nothing.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// Runs the message loop (this thread) for the span and returns its CPU time over the wall time.
double messageThreadShare (double seconds = 5.0)
{
    const double cpuBefore = threadSeconds(), wallBefore = juce::Time::getMillisecondCounterHiRes();
    // Timers wake the loop many times a second (the editor's refresh, the toolkit's own), so it ends on time.
    while (juce::Time::getMillisecondCounterHiRes() - wallBefore < seconds * 1000.0)
        juce::dispatchNextMessageOnSystemQueue (false);
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    return (threadSeconds() - cpuBefore) / wall;
}

// This machine's speed drifts by a third over a minute, and whatever else it does only ever adds
// time: the least of three measurements is the one closest to what the code itself costs.
double leastOfThree (const std::function<double()>& measure) { return std::min ({ measure(), measure(), measure() }); }

// The share of a core a program's main thread (its message thread) uses over the next five seconds.
double mainThreadShare (const ChildProgram& program)
{
    const auto cpuSeconds = [&program]
    {
        const auto pid = std::to_string (program.getPid());
        std::ifstream schedstat ("/proc/" + pid + "/task/" + pid + "/schedstat");
        double nanoseconds = 0.0;
        schedstat >> nanoseconds;
        return nanoseconds * 1.0e-9;
    };
    const double cpuBefore = cpuSeconds(), wallBefore = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep (5000);
    return (cpuSeconds() - cpuBefore) / ((juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0);
}

// A new empty home whose saved standalone state opens the editor at the given zoom.
juce::File standaloneHome (int zoomPercent)
{
    const auto home = juce::File::createTempFile ("standalone-home");
    home.createDirectory();
    TessalAudioProcessor processor;
    processor.setSavedZoomPercent (zoomPercent);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    juce::PropertiesFile::Options options;
    options.applicationName = "TESSAL";
    options.filenameSuffix = ".settings";
    juce::PropertiesFile settings (home.getChildFile (".config/TESSAL.settings"), options);
    settings.setValue ("filterState", state.toBase64Encoding());
    settings.save();
    return home;
}

// Waits for a top-level window with this title at least this wide; moves the mouse off it.
std::optional<ScreenReader::Window>
waitForWindowAndLookAway (const ScreenReader& screen, const ChildProgram& program, const juce::String& title, int minimumWidth)
{
    std::optional<ScreenReader::Window> window;
    const double start = juce::Time::getMillisecondCounterHiRes();
    while (!window && program.isRunning() && juce::Time::getMillisecondCounterHiRes() - start < 20000.0)
    {
        for (const auto& w : screen.windows())
            if (w.title == title && w.bounds.getWidth() >= minimumWidth)
                window = w;
        juce::Thread::sleep (100);
    }
    if (window)
    {
        const auto screenArea = screen.bounds().reduced (5);
        for (const auto corner : { screenArea.getBottomRight(), screenArea.getBottomLeft(), screenArea.getTopRight() })
            if (!window->bounds.expanded (4).contains (corner))
            {
                UserInput::moveTo (corner);
                break;
            }
    }
    return window;
}

void zoomTo200 (WindowFixture& fixture)
{
    fixture.chooseFromMenu ("zoom", "Down Down Down Down Down Return");
    ASSERT_TRUE (fixture.waitUntil ([&] { return fixture.hostWindow().bounds.getWidth() == 2 * EditorMap::designWidth; }))
        << fixture.hostWindow().bounds.toString();
    fixture.moveAway();
}
} // namespace

TEST (StandaloneEditorCost, AtRestItCostsAlmostNothing)
{
    // The standalone application with no audio device, nobody touching it, the mouse elsewhere: its
    // message thread's CPU time (the least of three five-second looks), at 100 and at 200 %, beside
    // a plain window of the same size measured the same way (what any window costs here: the toolkit wakes every window
    // at the display's refresh rate, 100 times a second on this virtual display, which gives none).
    // The budget: what the editor adds to a plain window, and the whole while a plain window costs
    // no more than its usual share (see below).
    constexpr double maxAdded = 0.002, maxWhole = 0.005, usualPlain = 0.003;
    const auto withinBudget = [] (double editor, double plain)
    { return editor - plain <= maxAdded && (plain > usualPlain || editor <= maxWhole); };
    const ScreenReader screen;
    for (const int zoom : { 100, 200 })
    {
        double editor = 0.0, plain = 0.0;
        // This machine has slow spells of half a minute and more in which the same work takes up to
        // twice the time (seen: the same program making the same system calls at 0.39 and at 0.72 %
        // of a core, five runs in a row): the standalone and the plain window, looked at one after
        // the other, can fall in different spells. Up to three rounds; the first within the budget
        // below stands, else the last.
        for (int round = 0; round < 3; ++round)
        {
            juce::Rectangle<int> size;
            {
                const ChildProgram app ({ TESSAL_STANDALONE }, standaloneHome (zoom));
                const auto window = waitForWindowAndLookAway (screen, app, "TESSAL", EditorMap::designWidth * zoom / 100);
                ASSERT_TRUE (window.has_value()) << "the standalone's window did not appear at " << zoom << " %";
                size = window->bounds;
                juce::Thread::sleep (3000); // the first paints are over, the refresh has slowed down
                editor = leastOfThree ([&] { return mainThreadShare (app); });
                ASSERT_TRUE (app.isRunning());
            }
            {
                const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
                const ChildProgram plainWindow (
                    { self.toStdString(), "--plain-window", std::to_string (size.getWidth()), std::to_string (size.getHeight()) },
                    juce::File::createTempFile ("plain-home"));
                ASSERT_TRUE (waitForWindowAndLookAway (screen, plainWindow, "plain window", size.getWidth()).has_value());
                juce::Thread::sleep (3000);
                plain = leastOfThree ([&] { return mainThreadShare (plainWindow); });
            }
            std::printf ("standalone at rest, %d %% (round %d): %.2f %% of a core; a plain window of its size %.2f %%\n",
                         zoom,
                         round + 1,
                         100.0 * editor,
                         100.0 * plain);
            if (withinBudget (editor, plain))
                break;
        }
        RecordProperty ("standaloneRest" + std::to_string (zoom), juce::String (100.0 * editor, 2).toStdString());
        RecordProperty ("plainWindow" + std::to_string (zoom), juce::String (100.0 * plain, 2).toStdString());
        EXPECT_LE (editor - plain, maxAdded) << "at " << zoom << " %: what the editor adds to a plain window";
        // A plain window alone costs 0.26 to 0.42 % here, as this machine's speed drifts: the half a
        // percent is asserted while it stays under 0.3 %; beyond, the toolkit's own wake-ups fill the
        // budget and only what the editor adds (above) says anything about the editor.
        if (plain <= usualPlain)
        {
            EXPECT_LE (editor, maxWhole) << "at " << zoom << " %";
        }
    }
}

TEST_F (WindowFixture, PlayingTheEditorCostsLittle)
{
    // The demo phrase through the plug-in in a host (SMART on, meters and scope moving), the mouse
    // elsewhere: the message thread's CPU time (the least of three five-second looks) at 100 and at
    // 200 %, against the same window at rest (no audio, the meters fallen) measured the same way in
    // the same run. The difference is the editor's live work; what stays is the host's and the
    // toolkit's own (every window is woken at the display's rate: 100 a second on this display,
    // for the host's window and the plug-in's), reported beside the cost with the editor closed.
    const auto rest = [this]
    {
        moveOffTheWindow();
        runFor (3000); // the meters fall, the refresh slows down
        return leastOfThree ([] { return messageThreadShare(); });
    };
    const auto playing = [this]
    {
        host->startAudio (makeDemoPhrase (PluginWindowHost::sampleRate));
        moveOffTheWindow();
        runFor (1000);
        const double share = leastOfThree ([] { return messageThreadShare(); });
        host->stopAudio();
        return share;
    };
    const double rest100 = rest(), playing100 = playing();
    zoomTo200 (*this);
    const double rest200 = rest(), playing200 = playing();
    host->closeEditor();
    runFor (1000);
    const double closed = leastOfThree ([] { return messageThreadShare(); });

    std::printf ("playing: %.2f %% of a core at 100 %%, %.2f %% at 200 %%; at rest %.2f %% and %.2f %%; "
                 "the editor closed %.2f %%\n",
                 100.0 * playing100,
                 100.0 * playing200,
                 100.0 * rest100,
                 100.0 * rest200,
                 100.0 * closed);
    for (const auto& [name, value] : { std::pair ("playing100", playing100),
                                       std::pair ("playing200", playing200),
                                       std::pair ("rest100", rest100),
                                       std::pair ("rest200", rest200),
                                       std::pair ("closed", closed) })
        RecordProperty (name, juce::String (100.0 * value, 2).toStdString());
    EXPECT_LE (playing100 - rest100, 0.03);
    EXPECT_LE (playing200 - rest200, 0.08);
}
