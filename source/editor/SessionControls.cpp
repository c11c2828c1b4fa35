/*
 * Binds seven session buttons to the processor: undo and redo act on its history, the A, B and
 * copy buttons on its compare slots, mix lock on the preset manager, and clear tail sends a
 * request. addTo gives each button its ID and adds it to a panel, and place sets the layout's
 * bounds. refresh brings enabled states, lamps and labels back in line with the processor, and
 * keyPressed adds the keyboard shortcuts.
 */
#include "editor/SessionControls.h"

#include "editor/EditorLayout.h"

SessionControls::SessionControls (TessalAudioProcessor& p) : processor (p)
{
    undoButton.setTooltip ("Undo the last change made here (Ctrl+Z).");
    redoButton.setTooltip ("Redo what was undone (Ctrl+Shift+Z or Ctrl+Y).");
    slotAButton.setTooltip ("Settings A: click to switch to them (the switch can be undone).");
    slotBButton.setTooltip ("Settings B: click to switch to them (the switch can be undone).");
    copySlotButton.setTooltip ("Copy the settings you hear into the other slot.");
    mixLockButton.setTooltip ("Mix lock: presets keep your Dry/Wet and Output settings.");
    clearTailButton.setTooltip ("Clear the reverb tail at once.");

    undoButton.onClick = [this] { processor.history.undo(); };
    redoButton.onClick = [this] { processor.history.redo(); };
    // A slot button only switches to its slot; clicking the live one changes nothing. Their lamps
    // show the live slot, never the click.
    slotAButton.setClickingTogglesState (false);
    slotBButton.setClickingTogglesState (false);
    slotAButton.onClick = [this]
    {
        // switchSlot runs only when this slot is not live, so clicking the live slot changes
        // nothing. refresh then lights the lamp, since the click itself does not toggle it.
        if (processor.compare.getLiveSlot() != 0)
            processor.compare.switchSlot();
        refresh();
    };
    slotBButton.onClick = [this]
    {
        if (processor.compare.getLiveSlot() != 1)
            processor.compare.switchSlot();
        refresh();
    };
    copySlotButton.onClick = [this] { processor.compare.copyLiveToOther(); };
    mixLockButton.setClickingTogglesState (true);
    mixLockButton.onClick = [this] { processor.presets.setMixLocked (mixLockButton.getToggleState()); };
    clearTailButton.onClick = [this] { processor.requestTailClear(); };
    refresh();
}

void SessionControls::addTo (juce::Component& panel)
{
    for (const auto& control : controls())
    {
        control.component.setComponentID (control.id);
        panel.addAndMakeVisible (control.component);
    }
}

void SessionControls::place()
{
    for (const auto& control : controls())
        control.component.setBounds (control.bounds);
}

// One table of button, ID and bounds, so addTo and place always cover the same seven controls.
std::array<SessionControls::Placed, 7> SessionControls::controls()
{
    namespace Layout = EditorLayout;
    return { { { undoButton, "undo", Layout::kUndo },
               { redoButton, "redo", Layout::kRedo },
               { slotAButton, "slotA", Layout::kSlotA },
               { slotBButton, "slotB", Layout::kSlotB },
               { copySlotButton, "copySlot", Layout::kCopySlot },
               { mixLockButton, "mixLock", Layout::kMixLock },
               { clearTailButton, "clearTail", Layout::kClearTail } } };
}

void SessionControls::refresh()
{
    undoButton.setEnabled (processor.history.canUndo());
    redoButton.setEnabled (processor.history.canRedo());
    const int live = processor.compare.getLiveSlot();
    // The slot lamps and the copy label are touched only when the live slot has changed since the
    // last refresh. The label names the copy direction, e.g. live slot 0 gives A>B.
    if (live != shownLiveSlot)
    {
        shownLiveSlot = live;
        slotAButton.setToggleState (live == 0, juce::dontSendNotification);
        slotBButton.setToggleState (live == 1, juce::dontSendNotification);
        copySlotButton.setButtonText (live == 0 ? "A>B" : "B>A");
    }
    mixLockButton.setToggleState (processor.presets.isMixLocked(), juce::dontSendNotification);
}

bool SessionControls::keyPressed (const juce::KeyPress& key)
{
    // commandModifier is Cmd on macOS and Ctrl elsewhere. Any other key returns false, so it goes
    // on to other handlers.
    const auto command = juce::ModifierKeys::commandModifier;
    const bool undo = key == juce::KeyPress ('z', command, 0);
    const bool redo =
        key == juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0) || key == juce::KeyPress ('y', command, 0);
    if (undo)
        processor.history.undo();
    else if (redo)
        processor.history.redo();
    else
        return false;
    // Refreshing after a shortcut updates the enabled states of undo and redo at once.
    refresh();
    return true;
}
