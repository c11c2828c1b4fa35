#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <cstdlib>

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
        bin.createDirectory();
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
    juce::File bin = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("window-test-bin", {});
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const VirtualDisplay display (2560, 1600); // before JUCE opens its connection
    const PrivatePath path;
    XSetErrorHandler (ignoreXError); // without a window manager some window-state requests fail harmlessly
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
