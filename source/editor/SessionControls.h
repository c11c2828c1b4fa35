#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "plugin/PluginProcessor.h"

// The editor's session tools: undo and redo (also Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y), the A/B slots
// with their copy button, the mix lock and Clear tail. The buttons sit in three places of the
// panel, which adds and places them; each refresh shows what the processor holds.
class SessionControls
{
public:
    explicit SessionControls (TessalAudioProcessor& processor);

    // Adds the buttons to the panel, with their component IDs.
    void addTo (juce::Component& panel);
    // Places them at their design rectangles.
    void place();
    // Enables undo and redo as the history allows, lights the live slot and the lock.
    void refresh();
    // Undo and redo keys; false for any other key.
    bool keyPressed (const juce::KeyPress& key);

private:
    // Each button with its component ID and its place on the panel.
    struct Placed
    {
        juce::Component& component;
        const char* id;
        juce::Rectangle<int> bounds;
    };
    std::array<Placed, 7> controls();

    TessalAudioProcessor& processor;
    juce::TextButton undoButton{ "Undo" }, redoButton{ "Redo" }, copySlotButton{ "Copy" }, clearTailButton{ "Clear" };
    juce::ToggleButton slotAButton{ "A" }, slotBButton{ "B" }, mixLockButton{ "MIX LOCK" };
    int shownLiveSlot = -1;
};
