/*
 * Starts a private Xvfb server in a forked child, learns its display number through a pipe and
 * exports it as DISPLAY. The constructor blocks until the server writes a line or a 20-second poll
 * runs out, and on failure it kills and reaps the child before throwing. The destructor sends
 * SIGTERM to the server and waits for it.
 */
#include "VirtualDisplay.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

VirtualDisplay::VirtualDisplay (int width, int height)
{
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        throw std::runtime_error ("no pipe for Xvfb");

    const auto screen = juce::String (width) + "x" + juce::String (height) + "x24";
    // The child inherits the pipe's write end, and its number is passed to -displayfd.
    const auto fd = juce::String (pipeEnds[1]);
    server = fork();
    if (server == 0)
    {
        close (pipeEnds[0]);
        // The server goes with the test process however that ends, and keeps none of its output streams.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = open ("/dev/null", O_RDWR);
        dup2 (devNull, STDIN_FILENO);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);
        // -displayfd: the server picks a free display number and writes it once it accepts clients.
        execlp ("Xvfb",
                "Xvfb",
                "-displayfd",
                fd.toRawUTF8(),
                "-screen",
                "0",
                screen.toRawUTF8(),
                "-nolisten",
                "tcp",
                "-noreset",
                static_cast<char*> (nullptr));
        // Reached only when execlp fails. _exit leaves the parent's exit handlers and buffers
        // alone in the child.
        _exit (127);
    }
    // With its own write end closed, the parent sees end of file if the server exits without
    // writing, and does not wait out the whole timeout.
    close (pipeEnds[1]);
    if (server < 0)
        throw std::runtime_error ("could not start Xvfb");

    std::string number;
    pollfd readable{ pipeEnds[0], POLLIN, 0 };
    // Reads byte by byte up to a newline: "1\n" becomes ":1".
    while (number.empty() || number.back() != '\n')
    {
        char c = 0;
        if (poll (&readable, 1, 20000) <= 0 || read (pipeEnds[0], &c, 1) != 1)
            break;
        number += c;
    }
    close (pipeEnds[0]);
    if (number.empty() || number.back() != '\n')
    {
        kill (server, SIGKILL);
        // The killed child is reaped so that it does not remain a zombie.
        waitpid (server, nullptr, 0);
        throw std::runtime_error ("Xvfb did not start (is the xvfb package installed?)");
    }
    displayName = ":" + juce::String (number).trim();
    // Overwrites DISPLAY, so X connections opened later in this process and programs started
    // afterwards use this server.
    setenv ("DISPLAY", displayName.toRawUTF8(), 1);
}

VirtualDisplay::~VirtualDisplay()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
    }
}
