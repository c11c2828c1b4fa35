#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

// The component with that component ID at or under root, as T, or nullptr.
template <typename T = juce::Component>
T* findComponentWithID (juce::Component& root, const juce::String& componentID)
{
    if (root.getComponentID() == componentID)
        if (auto* found = dynamic_cast<T*> (&root))
            return found;
    for (auto* child : root.getChildren())
        if (auto* found = findComponentWithID<T> (*child, componentID))
            return found;
    return nullptr;
}

// The same where the component must be there: how tests find a control the way tools do, without
// reaching into the editor's members.
template <typename T = juce::Component>
T& componentWithID (juce::Component& root, const juce::String& componentID)
{
    if (auto* found = findComponentWithID<T> (root, componentID))
        return *found;
    throw std::runtime_error (("no control " + componentID).toStdString());
}
