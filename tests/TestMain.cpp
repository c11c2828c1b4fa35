#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include <X11/Xlib.h>

// A plug-in leaves X error handling to its host. Like a host, the tests keep protocol errors
// non-fatal: without a window manager (Xvfb) some window-state atoms do not exist, and Xlib's
// default handler would end the process on the first always-on-top request of a dialog.
static int ignoreXError (Display*, XErrorEvent*) { return 0; }
#endif

// JUCE needs its message manager for parameter notifications, editors and plug-in hosting; the
// test thread becomes the message thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
#if JUCE_LINUX
    XSetErrorHandler (ignoreXError);
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
