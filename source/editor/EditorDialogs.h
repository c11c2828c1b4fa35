#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar's dialogs, built in one place. Each is anchored to a component (the plug-in's
// window: centred on it and drawn at its scale) and drawn with the editor's look-and-feel. Their
// buttons answer 1 for yes and 0 for no; Return answers yes, Escape no.
namespace EditorDialogs
{
// Gives a component of a dialog the keyboard as soon as it is on the screen (tries for about a second).
void focusWhenShown (juce::Component&, int attempts = 50);

// "Save Preset": a name field holding initialName, selected and ready to type over; Save and Cancel.
std::unique_ptr<juce::AlertWindow> presetName (juce::Component& anchor, juce::LookAndFeel&, const juce::String& initialName);
// Replace the user preset called name? Replace and Cancel; titled after the flow that asks
// ("Save Preset", "Load Preset").
std::unique_ptr<juce::AlertWindow>
replacePreset (juce::Component& anchor, juce::LookAndFeel&, const juce::String& title, const juce::String& name);
// "Delete Preset": delete the user preset called name? Delete and Cancel.
std::unique_ptr<juce::AlertWindow> deletePreset (juce::Component& anchor, juce::LookAndFeel&, const juce::String& name);
// A warning with a title, a message and OK.
std::unique_ptr<juce::AlertWindow>
warning (juce::Component& anchor, juce::LookAndFeel&, const juce::String& title, const juce::String& message);
} // namespace EditorDialogs
