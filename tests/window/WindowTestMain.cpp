#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <cstdlib>
#include <stdexcept>

#include "VirtualDisplay.h"

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }

// The programs these tests run, and nothing else: JUCE shows its own file dialog unless `which`
// finds zenity or kdialog, so whatever the machine has installed, the dialog is the same.
class PrivatePath
{
public:
    PrivatePath()
    {
        const auto path =
            juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", {});
        for (const auto* program : { "which", "xdotool" })
            for (const auto& folder : path)
                if (juce::File (folder).getChildFile (program).existsAsFile())
                {
                    juce::File (folder).getChildFile (program).createSymbolicLink (bin.getChildFile (program), true);
                    break;
                }
        setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
    }

    ~PrivatePath() { bin.deleteRecursively(); }

private:
    // A folder no other test process can be given: tests run side by side, and each deletes its
    // folder when it ends.
    static juce::File makeUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("window-test-bin-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("no folder for the tests' programs");
        return juce::File (pattern);
    }

    juce::File bin = makeUniqueFolder();
};

// A plain window of the given size on the current display, which paints once and then rests, until
// the process is killed: what any JUCE window costs on this display, the reference the editor's
// cost at rest is measured against.
int runPlainWindow (int width, int height)
{
    XSetErrorHandler (ignoreXError);
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::DocumentWindow window ("plain window", juce::Colours::darkgrey, 0, false);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight (0);
    window.setSize (width, height);
    window.setTopLeftPosition (0, 0);
    window.addToDesktop();
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == "--plain-window")
        return runPlainWindow (juce::String (argv[2]).getIntValue(), juce::String (argv[3]).getIntValue());
    testing::InitGoogleTest (&argc, argv);
    const VirtualDisplay display (2560, 1600); // before JUCE opens its connection
    const PrivatePath path;
    XSetErrorHandler (ignoreXError); // without a window manager some window-state requests fail harmlessly
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
