/*
 * Redirects HOME and XDG_CONFIG_HOME to a fresh temporary folder for the object's lifetime, so
 * anything that resolves the user's folders lands there. The destructor restores both variables
 * and deletes the folder.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <sys/stat.h>

// Points the user's home (and so the application-data folder) at a fresh temporary folder.
struct TemporaryHome
{
    // createTempFile only picks an unused name; the constructor makes it a directory.
    juce::File folder = juce::File::createTempFile ("home");
    juce::String savedHome = std::getenv ("HOME"), savedConfig;
    bool hadConfig = std::getenv ("XDG_CONFIG_HOME") != nullptr;

    TemporaryHome()
    {
        // XDG_CONFIG_HOME is remembered only when it was set, so the destructor knows whether to
        // restore it or unset it.
        if (hadConfig)
            savedConfig = std::getenv ("XDG_CONFIG_HOME");
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", savedHome.toRawUTF8(), 1);
        if (hadConfig)
            setenv ("XDG_CONFIG_HOME", savedConfig.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        // Gives the owner full rights on the folder again, so deleteRecursively can still enter
        // and empty it if a test took its permissions away.
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
        folder.deleteRecursively();
    }
};
