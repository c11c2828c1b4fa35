#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TessalAudioProcessor;
class TessalAudioProcessorEditor;

// Where the editor's controls are on its 1100 x 690 panel, read from an editor laid out off
// screen in this process: the same code that lays out the hosted one, so the tests point at a
// control the way a person who knows the panel would, without a copy of the layout.
class EditorMap
{
public:
    EditorMap();
    ~EditorMap();

    static constexpr int designWidth = 1100, designHeight = 690;

    // The control with this component ID ("save", "preset", a knob's parameter ID...).
    juce::Rectangle<int> bounds (const juce::String& componentID) const;
    // A label's text and the font it is given.
    std::pair<juce::String, juce::Font> labelText (const juce::String& componentID) const;
    std::pair<juce::String, juce::Font> captionText (const juce::String& parameterID) const;
    // A knob's caption, dial and value box.
    juce::Rectangle<int> caption (const juce::String& parameterID) const;
    juce::Rectangle<int> knobDial (const juce::String& parameterID) const;
    juce::Rectangle<int> valueBox (const juce::String& parameterID) const;
    // A cell of the type selector: 0 ROOM, 1 PLATE, 2 SPRING.
    juce::Rectangle<int> typeCell (int type) const;
    // The scope's plot, where its curves and its veil are drawn.
    juce::Rectangle<int> scopePlot() const;

private:
    juce::Component& find (const juce::String& componentID) const;
    juce::Rectangle<int> onPanel (juce::Component&) const;

    std::unique_ptr<TessalAudioProcessor> processor;
    std::unique_ptr<TessalAudioProcessorEditor> editor;
};
