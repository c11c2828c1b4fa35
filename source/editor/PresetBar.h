#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/TitledComboBox.h"
#include "presets/PresetManager.h"

// The preset bar: a bank and a preset to pick, the step buttons that walk every preset as one
// ring, and the save, load and delete flows with their dialogs. Clicks between its controls go
// through to what lies beneath.
class PresetBar : public juce::Component
{
public:
    // Dialogs are drawn with dialogLookAndFeel. The bar shows the manager's last choice again
    // without applying it.
    PresetBar (PresetManager& presets, juce::LookAndFeel& dialogLookAndFeel);

    void resized() override;

    // Shows bank/name in the boxes; with a notification, applies it as a click would.
    void selectPreset (const juce::String& bank, const juce::String& name, juce::NotificationType notification);
    // The next (delta 1) or previous (-1) preset of the ring: factory banks in order, then User.
    void stepPreset (int delta);
    void saveClicked();
    void loadClicked();
    void deleteClicked();
    // The second half of the flows, once the dialogs (or the file chooser) have answered.
    void saveUnder (const juce::String& name);
    void importFile (const juce::File& file);

    // The dialog waiting for an answer, if any.
    juce::AlertWindow* getOpenDialog() const noexcept { return dialog.get(); }

private:
    void populatePresetBox();
    void applySelectedPreset();
    void importInto (const juce::File& file);
    void showWarning (const juce::String& title, const juce::String& message);
    // Opens a dialog modally without blocking; once answered it is hidden and released, then
    // onAnswer runs (never after the bar has closed).
    void showDialog (std::unique_ptr<juce::AlertWindow> window, std::function<void (int result, juce::AlertWindow&)> onAnswer);
    juce::Component& dialogAnchor();

    PresetManager& presets;
    juce::LookAndFeel& dialogLookAndFeel;
    juce::Label caption;
    TitledComboBox bankBox, presetBox;
    juce::TextButton previousButton{ "<" }, nextButton{ ">" }, saveButton{ "Save" }, loadButton{ "Load" },
        deleteButton{ "Delete" };
    bool userBankShown = false;
    std::unique_ptr<juce::FileChooser> presetChooser;
    // The open dialog (a name to save under, a confirmation or a warning), if any.
    std::unique_ptr<juce::AlertWindow> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
