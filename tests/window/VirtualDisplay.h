#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// An X display of the window tests' own: a virtual screen (Xvfb) started for one test process,
// so that its windows, the pointer and the keyboard focus belong to that test alone, whatever
// else runs beside it. No window manager runs on it: windows sit where their program puts them.
class VirtualDisplay
{
public:
    // Starts the server and points DISPLAY at it; throws std::runtime_error when it cannot.
    VirtualDisplay (int width, int height);
    ~VirtualDisplay();

    const juce::String& name() const noexcept { return displayName; }

private:
    pid_t server = -1;
    juce::String displayName;

    JUCE_DECLARE_NON_COPYABLE (VirtualDisplay)
};
