#include "UserInput.h"

#include <stdexcept>

namespace
{
// A failure names the call, its exit code and what it printed (a program that could not be started
// at all exits with 255 and prints nothing).
void xdotool (juce::StringArray arguments)
{
    arguments.insert (0, "xdotool");
    juce::ChildProcess process;
    if (!process.start (arguments, juce::ChildProcess::wantStdErr))
        throw std::runtime_error (("could not start " + arguments.joinIntoString (" ")).toStdString());
    if (!process.waitForProcessToFinish (10000))
        throw std::runtime_error (("xdotool did not finish in 10 s: " + arguments.joinIntoString (" ")).toStdString());
    const auto printed = process.readAllProcessOutput().trim(); // a few lines at most: the pipe holds them
    if (const auto exitCode = process.getExitCode(); exitCode != 0)
        throw std::runtime_error (("xdotool failed with exit code " + juce::String (exitCode) + ": "
                                   + arguments.joinIntoString (" ")
                                   + (printed.isEmpty() ? " (printed nothing)" : " (" + printed + ")"))
                                      .toStdString());
}

// The events reach the server in order, so a move needs no wait before the click that follows
// (and xdotool's --sync would wait for ever on a move to where the pointer already is).
juce::StringArray moveArguments (juce::Point<int> p) { return { "mousemove", juce::String (p.x), juce::String (p.y) }; }
} // namespace

namespace UserInput
{
void moveTo (juce::Point<int> p) { xdotool (moveArguments (p)); }

void click (juce::Point<int> p)
{
    moveTo (p);
    xdotool ({ "click", "1" });
}

void doubleClick (juce::Point<int> p)
{
    moveTo (p);
    xdotool ({ "click", "--repeat", "2", "--delay", "80", "1" });
}

void drag (juce::Point<int> from, juce::Point<int> to)
{
    moveTo (from);
    xdotool ({ "mousedown", "1" });
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i)
    {
        const auto p = from + (to - from) * i / steps;
        xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y), "sleep", "0.02" });
    }
    xdotool ({ "mouseup", "1" });
}

void key (const juce::String& keys)
{
    juce::StringArray arguments{ "key", "--delay", "40" };
    arguments.addTokens (keys, " ", {});
    xdotool (arguments);
}

void type (const juce::String& text) { xdotool ({ "type", "--delay", "40", text }); }
} // namespace UserInput
