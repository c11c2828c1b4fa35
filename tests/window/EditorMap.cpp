/*
 * Finds where a control sits on the panel by building a processor and an editor for it in this
 * process and looking components up by component ID. Each lookup finds the component in the
 * editor's tree, casts it to the type it must be, and maps its area into the editor's own
 * coordinates. A component of another type makes the reference cast throw std::bad_cast.
 */
#include "EditorMap.h"

#include "ComponentSearch.h"

#include "editor/TessalAudioProcessorEditor.h"

EditorMap::EditorMap()
    : processor (std::make_unique<TessalAudioProcessor>()), editor (std::make_unique<TessalAudioProcessorEditor> (*processor))
{
    // Stops the editor's timer at once: the map only reads its layout.
    editor->stopTimer();
}

// The editor goes first, before the processor it was built on.
EditorMap::~EditorMap() { editor.reset(); }

juce::Component& EditorMap::find (const juce::String& componentID) const { return componentWithID (*editor, componentID); }

juce::Rectangle<int> EditorMap::onPanel (juce::Component& c) const { return editor->getLocalArea (&c, c.getLocalBounds()); }

juce::Rectangle<int> EditorMap::bounds (const juce::String& componentID) const { return onPanel (find (componentID)); }

std::pair<juce::String, juce::Font> EditorMap::labelText (const juce::String& componentID) const
{
    auto& label = dynamic_cast<juce::Label&> (find (componentID));
    return { label.getText(), label.getFont() };
}

juce::Rectangle<int> EditorMap::caption (const juce::String& parameterID) const
{
    return onPanel (dynamic_cast<TessalKnob&> (find (parameterID)).label);
}

std::pair<juce::String, juce::Font> EditorMap::captionText (const juce::String& parameterID) const
{
    auto& label = dynamic_cast<TessalKnob&> (find (parameterID)).label;
    return { label.getText(), label.getFont() };
}

juce::Rectangle<int> EditorMap::knobDial (const juce::String& parameterID) const
{
    auto& knob = dynamic_cast<TessalKnob&> (find (parameterID));
    // sliderBounds is in the slider's own coordinates, hence the mapping through the slider below.
    const auto layout = knob.slider.getLookAndFeel().getSliderLayout (knob.slider);
    return editor->getLocalArea (&knob.slider, layout.sliderBounds);
}

juce::Rectangle<int> EditorMap::valueBox (const juce::String& parameterID) const
{
    auto& knob = dynamic_cast<TessalKnob&> (find (parameterID));
    // The value box is the slider's first Label child.
    for (auto* child : knob.slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return onPanel (*box);
    throw std::runtime_error (("no value box on " + parameterID).toStdString());
}

juce::Rectangle<int> EditorMap::typeCell (int type) const
{
    auto& selector = dynamic_cast<TypeSelector&> (find ("type"));
    return editor->getLocalArea (&selector, selector.cellBounds (type).toNearestInt());
}

juce::Rectangle<int> EditorMap::scopePlot() const
{
    auto& scope = dynamic_cast<HarmonicScope&> (find ("scope"));
    return editor->getLocalArea (&scope, scope.plotArea().toNearestInt());
}
