#pragma once

#include <cstdio>
#include <functional>

#include "plugin/PluginProcessor.h"

// What the command-line tools share for setting up a processor: a preset by name or file, and
// parameters from their texts. Failures throw ToolFailure with a one-line message.
struct ToolFailure
{
    juce::String message;
    bool showUsage = false;
};

// A tool's entry point: runs the body on the arguments inside JUCE's GUI initialiser. -h or
// --help prints the usage to stdout, --version the tool's name and version; both give 0. A
// ToolFailure prints "<tool>: message" (and the usage, when asked) to stderr and gives 1.
int runTool (
    int argc, char** argv, const char* toolName, const char* usage, const std::function<int (const juce::StringArray&)>& body);

// A factory preset, a user preset, or the path of a .tspreset file.
void applyPresetByName (TessalAudioProcessor& processor, const juce::String& name);

// Sets a parameter, named by its ID or its display name in any letter case, from a text the way
// the plug-in reads it (spaces around either ignored), refusing texts it cannot read.
void applyParameterText (TessalAudioProcessor& processor, const juce::String& name, const juce::String& text);
