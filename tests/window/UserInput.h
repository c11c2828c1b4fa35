#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// A person at the X display: real pointer and keyboard events, sent through the XTEST extension
// by xdotool, to whatever window is under the pointer or has the keyboard focus.
namespace UserInput
{
void moveTo (juce::Point<int> screenPoint);
void click (juce::Point<int> screenPoint);
void doubleClick (juce::Point<int> screenPoint);
// Presses at from, moves to to in small steps, releases there.
void drag (juce::Point<int> from, juce::Point<int> to);
// Keys pressed one after the other, named as xdotool names them: "Return", "Down Down Return", "ctrl+a".
void key (const juce::String& keys);
void type (const juce::String& text);
} // namespace UserInput
