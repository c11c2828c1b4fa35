#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The panel without a mouse: Tab and Shift+Tab visit the controls once each in reading order
// (the header, then the sections left to right, top to bottom) and wrap round; Space presses the
// focused button or switch; the focus ring's place follows the focus. It also names the controls
// whose text does not say what they do, gives every control its tooltip as its description, and
// hides the captions, which only repeat the names, from assistive technology (the framework
// leaves disabled controls out of what it shows assistive technology).
class KeyboardAccess : private juce::FocusChangeListener
{
public:
    // The component IDs in reading order; a knob's ID stands for its dial.
    static const std::vector<const char*>& readingOrder();

    // The panel must hold every control of readingOrder().
    explicit KeyboardAccess (juce::Component& panel);
    ~KeyboardAccess() override;

    // For the panel's createKeyboardFocusTraverser.
    std::unique_ptr<juce::ComponentTraverser> createTraverser() const;
    // Space on a focused button clicks it; false for any other key.
    bool keyPressed (const juce::KeyPress&) const;

    // Where the focus ring goes, in the panel's coordinates; empty while no control has the focus.
    juce::Rectangle<int> getRingBounds() const noexcept { return ringBounds; }
    // Called when the ring moves.
    std::function<void()> onRingMoved;

private:
    void globalFocusChanged (juce::Component* focused) override;
    // The control of the reading order that is component or holds it, or nullptr.
    juce::Component* controlHolding (juce::Component* component) const;

    juce::Component& panel;
    std::vector<juce::Component*> controls;
    juce::Rectangle<int> ringBounds;
};
