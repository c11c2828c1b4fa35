#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// A program started as a user would, with a home of its own (deleted with it) and this process's
// environment plus the given variables; ended with SIGTERM unless it has ended before.
class ChildProgram
{
public:
    ChildProgram (std::vector<std::string> arguments, const juce::File& homeFolder, std::vector<std::string> variables = {})
        : home (homeFolder)
    {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (!juce::String (*variable).startsWith ("HOME="))
                environment.emplace_back (*variable);
        environment.push_back ("HOME=" + home.getFullPathName().toStdString());
        environment.insert (environment.end(), variables.begin(), variables.end());
        std::vector<char*> envp, argv;
        for (auto& variable : environment)
            envp.push_back (variable.data());
        envp.push_back (nullptr);
        for (auto& argument : arguments)
            argv.push_back (argument.data());
        argv.push_back (nullptr);
        if (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
    }

    ~ChildProgram()
    {
        if (pid > 0 && isRunning())
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
        home.deleteRecursively();
    }

    ChildProgram (const ChildProgram&) = delete;
    ChildProgram& operator= (const ChildProgram&) = delete;

    bool isRunning() const { return pid > 0 && waitpid (pid, nullptr, WNOHANG) == 0; }
    pid_t getPid() const { return pid; }

    // Asks it to quit as a terminal's Ctrl+C does; its exit status, or -1 when it does not end
    // within the time.
    int interruptAndWait (int milliseconds)
    {
        if (pid <= 0)
            return -1;
        kill (pid, SIGINT);
        for (int waited = 0; waited < milliseconds; waited += 50)
        {
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            }
            juce::Thread::sleep (50);
        }
        return -1;
    }

private:
    juce::File home;
    pid_t pid = -1;
};
