// The preset bar: banks, presets, the step ring, and the save, load and delete flows.

#include "editor/EditorDialogs.h"
#include "editor/TessalAudioProcessorEditor.h"

juce::Component& TessalAudioProcessorEditor::dialogAnchor()
{
    // Dialogs belong to the plug-in's window: centred on it and drawn at its scale, not the zoom's.
    if (auto* window = getParentComponent())
        return *window;
    return *this;
}

void TessalAudioProcessorEditor::showDialog (std::unique_ptr<juce::AlertWindow> window,
                                             std::function<void (int, juce::AlertWindow&)> onAnswer)
{
    dialog = std::move (window);
    auto* shown = dialog.get();
    juce::Component::SafePointer<TessalAudioProcessorEditor> editor (this);
    // Leaving the modal state does not hide a window: whatever the answer (a button, Return or
    // Escape), the window is taken down and released before the flow goes on, which may open the
    // next dialog in its place.
    shown->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [editor, shown, onAnswer = std::move (onAnswer)] (int result)
                                {
                                    if (editor == nullptr || editor->dialog.get() != shown)
                                        return; // closed with the editor
                                    const auto answered = std::move (editor->dialog);
                                    answered->setVisible (false);
                                    if (onAnswer)
                                        onAnswer (result, *answered);
                                }),
                            false);
}

void TessalAudioProcessorEditor::showWarning (const juce::String& title, const juce::String& message)
{
    showDialog (EditorDialogs::warning (dialogAnchor(), lookAndFeel, title, message), nullptr);
}

void TessalAudioProcessorEditor::populatePresetBox()
{
    presetBox.clear (juce::dontSendNotification);
    userBankShown = bankBox.getText() == "User";
    int id = 1;
    if (userBankShown)
    {
        for (const auto& name : processor.getUserPresetNames())
            presetBox.addItem (name, id++);
        presetBox.setTextWhenNoChoicesAvailable ("- no user presets yet: press Save -");
    }
    else
    {
        for (const auto& preset : processor.factoryPresets)
            if (preset.category == bankBox.getText())
                presetBox.addItem (preset.name, id++);
    }
    deleteButton.setEnabled (userBankShown);
}

void TessalAudioProcessorEditor::selectPreset (const juce::String& bank,
                                               const juce::String& name,
                                               juce::NotificationType notification)
{
    for (int i = 0; i < bankBox.getNumItems(); ++i)
        if (bankBox.getItemText (i) == bank)
        {
            bankBox.setSelectedItemIndex (i, juce::dontSendNotification);
            processor.currentBankIndex = i;
            break;
        }
    populatePresetBox();
    for (int i = 0; i < presetBox.getNumItems(); ++i)
        if (presetBox.getItemText (i) == name)
        {
            presetBox.setSelectedItemIndex (i, notification);
            break;
        }
}

void TessalAudioProcessorEditor::stepPreset (int delta)
{
    struct Entry
    {
        juce::String bank, name;
    };
    std::vector<Entry> ring;
    for (const auto& bank : getFactoryPresetCategories())
        for (const auto& preset : processor.factoryPresets)
            if (preset.category == bank)
                ring.push_back ({ bank, preset.name });
    for (const auto& name : processor.getUserPresetNames())
        ring.push_back ({ "User", name });
    if (ring.empty())
        return;

    const int n = (int) ring.size();
    int current = -1;
    for (int i = 0; i < n && current < 0; ++i)
        if (ring[(size_t) i].bank == bankBox.getText() && ring[(size_t) i].name == presetBox.getText())
            current = i;
    const int next = current >= 0 ? (delta + n + current) % n : (delta <= 0 ? n - 1 : 0);
    selectPreset (ring[(size_t) next].bank, ring[(size_t) next].name, juce::sendNotificationSync);
}

void TessalAudioProcessorEditor::saveClicked()
{
    const auto initial = userBankShown && presetBox.getSelectedId() > 0 ? presetBox.getText() : juce::String ("My Tessal");
    showDialog (EditorDialogs::presetName (dialogAnchor(), lookAndFeel, initial),
                [this] (int result, juce::AlertWindow& answered)
                {
                    const auto name = answered.getTextEditorContents ("name").trim();
                    if (result != 1 || name.isEmpty())
                        return;
                    const auto target = processor.getUserPresetFile (name);
                    if (target == juce::File())
                    {
                        showWarning ("Save Preset", "\"" + name + "\" can't be a file name. Use letters or digits.");
                        return;
                    }
                    if (!target.exists())
                    {
                        saveUnder (name);
                        return;
                    }
                    // Whatever file the name leads to is asked about, by the name the list shows for it.
                    showDialog (EditorDialogs::replacePreset (
                                    dialogAnchor(), lookAndFeel, "Save Preset", target.getFileNameWithoutExtension()),
                                [this, name] (int answer, juce::AlertWindow&)
                                {
                                    if (answer == 1)
                                        saveUnder (name);
                                });
                });
}

void TessalAudioProcessorEditor::saveUnder (const juce::String& name)
{
    if (processor.saveUserPreset (name))
    {
        processor.currentPresetName = name;
        selectPreset ("User", name, juce::dontSendNotification);
    }
    else
    {
        showWarning ("Save Preset",
                     "Couldn't write the preset file to\n" + processor.getUserPresetsDirectory().getFullPathName());
    }
}

void TessalAudioProcessorEditor::loadClicked()
{
    presetChooser =
        std::make_unique<juce::FileChooser> ("Load a TESSAL preset", processor.getUserPresetsDirectory(), "*.tspreset");
    juce::Component::SafePointer<TessalAudioProcessorEditor> editor (this);
    presetChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [editor] (const juce::FileChooser& chooser)
                                {
                                    const auto file = chooser.getResult();
                                    if (editor != nullptr && file != juce::File())
                                        editor->importFile (file);
                                });
}

void TessalAudioProcessorEditor::importFile (const juce::File& file)
{
    FactoryPreset preset;
    if (!processor.readPresetFile (file, preset))
    {
        showWarning ("Load Preset", "\"" + file.getFileName() + "\" isn't a TESSAL preset.");
        return;
    }
    const auto target = processor.getImportTarget (file);
    if (!target.exists() || target == file)
    {
        importInto (file);
        return;
    }
    showDialog (EditorDialogs::replacePreset (dialogAnchor(), lookAndFeel, "Load Preset", target.getFileNameWithoutExtension()),
                [this, file] (int answer, juce::AlertWindow&)
                {
                    if (answer == 1)
                        importInto (file);
                });
}

void TessalAudioProcessorEditor::importInto (const juce::File& file)
{
    juce::String name;
    if (processor.importPresetFile (file, name))
    {
        processor.currentPresetName = name;
        selectPreset ("User", name, juce::dontSendNotification);
    }
    else
    {
        showWarning ("Load Preset", "\"" + file.getFileName() + "\" isn't a TESSAL preset.");
    }
}

void TessalAudioProcessorEditor::deleteClicked()
{
    if (!userBankShown || presetBox.getSelectedId() <= 0)
        return;
    const auto name = presetBox.getText();
    showDialog (EditorDialogs::deletePreset (dialogAnchor(), lookAndFeel, name),
                [this, name] (int result, juce::AlertWindow&)
                {
                    if (result != 1)
                        return;
                    processor.deleteUserPreset (name);
                    populatePresetBox();
                });
}
