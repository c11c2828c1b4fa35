#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

// Text that assistive technology reads and cannot change, made when asked.
class ReadOnlyText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyText (std::function<juce::String()> text) : shows (std::move (text)) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return shows(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> shows;
};

// A display as assistive technology reads it: a short text of what it shows.
inline std::unique_ptr<juce::AccessibilityHandler> displayAccessibility (juce::Component& display,
                                                                         std::function<juce::String()> shows)
{
    return std::make_unique<juce::AccessibilityHandler> (
        display,
        juce::AccessibilityRole::staticText,
        juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{ std::make_unique<ReadOnlyText> (std::move (shows)) });
}
