// The preset bar: banks, presets, the step ring, and the save, load and delete flows.

#include "editor/TessalAudioProcessorEditor.h"

namespace
{
std::unique_ptr<juce::AlertWindow> makeQuestion (juce::Component& editor, juce::LookAndFeel& lookAndFeel, const juce::String& title,
                                                 const juce::String& message, juce::MessageBoxIconType icon, const juce::String& yes)
{
    auto window = std::make_unique<juce::AlertWindow> (title, message, icon, &editor);
    window->setLookAndFeel (&lookAndFeel);
    window->addButton (yes, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window;
}

} // namespace

void TessalAudioProcessorEditor::showWarning (const juce::String& title, const juce::String& message)
{
    warningDialog = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::WarningIcon, this);
    warningDialog->setLookAndFeel (&lookAndFeel);
    warningDialog->setDescription (message); // what screen readers, and tests, read
    warningDialog->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey));
    warningDialog->enterModalState (true, nullptr, false);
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

void TessalAudioProcessorEditor::selectPreset (const juce::String& bank, const juce::String& name, juce::NotificationType notification)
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
    nameDialog = makeQuestion (*this, lookAndFeel, "Save Preset", "Name your preset:", juce::MessageBoxIconType::NoIcon, "Save");
    nameDialog->addTextEditor ("name", initial);
    juce::Component::SafePointer<TessalAudioProcessorEditor> editor (this);
    nameDialog->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [editor] (int result)
                                     {
                                         if (result != 1 || editor == nullptr)
                                             return;
                                         const auto name = editor->nameDialog->getTextEditorContents ("name").trim();
                                         if (name.isEmpty())
                                             return;
                                         const auto existing = editor->processor.getUserPresetNames();
                                         if (std::find (existing.begin(), existing.end(), name) == existing.end())
                                         {
                                             editor->saveUnder (name);
                                             return;
                                         }
                                         editor->confirmDialog = makeQuestion (*editor, editor->lookAndFeel, "Save Preset",
                                                                               "A preset called \"" + name + "\" already exists. Replace it?",
                                                                               juce::MessageBoxIconType::QuestionIcon, "Replace");
                                         editor->confirmDialog->enterModalState (true,
                                                                                 juce::ModalCallbackFunction::create (
                                                                                     [editor, name] (int answer)
                                                                                     {
                                                                                         if (answer == 1 && editor != nullptr)
                                                                                             editor->saveUnder (name);
                                                                                     }),
                                                                                 false);
                                     }),
                                 false);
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
        showWarning ("Save Preset", "Couldn't write the preset file to\n" + processor.getUserPresetsDirectory().getFullPathName());
    }
}

void TessalAudioProcessorEditor::loadClicked()
{
    presetChooser = std::make_unique<juce::FileChooser> ("Load a TESSAL preset", processor.getUserPresetsDirectory(), "*.tspreset");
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
    if (! userBankShown || presetBox.getSelectedId() <= 0)
        return;
    const auto name = presetBox.getText();
    confirmDialog = makeQuestion (*this, lookAndFeel, "Delete Preset", "Delete the user preset \"" + name + "\"?",
                                  juce::MessageBoxIconType::QuestionIcon, "Delete");
    juce::Component::SafePointer<TessalAudioProcessorEditor> editor (this);
    confirmDialog->enterModalState (true,
                                    juce::ModalCallbackFunction::create (
                                        [editor, name] (int result)
                                        {
                                            if (result != 1 || editor == nullptr)
                                                return;
                                            editor->processor.deleteUserPreset (name);
                                            editor->populatePresetBox();
                                        }),
                                    false);
}
