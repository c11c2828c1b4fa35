#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "displays/DisplayAccessibility.h"

// A combo box that assistive technology reads by its title ("Preset bank"), with the item shown
// as its value; the framework's own reads the item as the title and leaves the name out.
class TitledComboBox : public juce::ComboBox
{
public:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        struct Handler : juce::AccessibilityHandler
        {
            explicit Handler (juce::ComboBox& b)
                : juce::AccessibilityHandler (
                    b,
                    juce::AccessibilityRole::comboBox,
                    juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&b] { b.showPopup(); }),
                    { std::make_unique<ReadOnlyText> ([&b] { return b.getText(); }) })
                , box (b)
            {
            }

            juce::AccessibleState getCurrentState() const override
            {
                const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
                return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
            }

            juce::ComboBox& box;
        };
        return std::make_unique<Handler> (*this);
    }
};
