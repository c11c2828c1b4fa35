/*
 * Runs the preset bar: picking a bank refills the preset list, and picking a preset applies it
 * through the PresetManager. populatePresetBox also records whether the User bank is shown, which
 * decides how a preset is applied and whether Delete is enabled. Save, load and delete run as
 * asynchronous flows whose dialogs go through showDialog one at a time, each callback carrying the
 * flow on, sometimes into the next dialog. Stepping and the ends of the flows use selectPreset to
 * show, and optionally apply, a given bank and name.
 */
#include "editor/PresetBar.h"

#include "editor/EditorDialogs.h"
#include "editor/EditorLayout.h"
#include "style/AppFonts.h"
#include "style/Theme.h"

PresetBar::PresetBar (PresetManager& manager, juce::LookAndFeel& dialogs) : presets (manager), dialogLookAndFeel (dialogs)
{
    // The bar itself lets clicks fall through, while its child controls still receive them.
    setInterceptsMouseClicks (false, true);

    caption.setText ("PRESET", juce::dontSendNotification);
    caption.setFont (AppFonts::heading (12.0f));
    caption.setColour (juce::Label::textColourId, Theme::accent);

    bankBox.setTooltip ("Pick a preset bank, or User for your own saved presets.");
    presetBox.setTooltip ("Pick a preset within the selected bank.");
    presetBox.setTextWhenNothingSelected ("- select a preset -");
    // A new bank records the choice, refills the list and selects the bank's first preset with a
    // synchronous notification, so changing the bank applies that preset at once; an empty bank
    // applies nothing.
    bankBox.onChange = [this]
    {
        presets.setCurrentBank (bankBox.getSelectedItemIndex());
        populatePresetBox();
        if (presetBox.getNumItems() > 0)
            presetBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    };
    presetBox.onChange = [this] { applySelectedPreset(); };

    previousButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");
    saveButton.setTooltip ("Save the current settings as a user preset (it appears in the User bank).");
    loadButton.setTooltip (
        "Load a TESSAL preset file from anywhere on your computer (e.g. one someone shared). It's added to your User bank.");
    deleteButton.setTooltip ("Delete the selected user preset.");
    previousButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (1); };
    saveButton.onClick = [this] { saveClicked(); };
    loadButton.onClick = [this] { loadClicked(); };
    deleteButton.onClick = [this] { deleteClicked(); };

    // Names by which tools and tests find the controls.
    const std::pair<juce::Component*, const char*> controls[] = {
        { &caption, "presetCaption" }, { &bankBox, "bank" },    { &presetBox, "preset" }, { &previousButton, "previous" },
        { &nextButton, "next" },       { &saveButton, "save" }, { &loadButton, "load" },  { &deleteButton, "delete" },
    };
    for (const auto& [control, id] : controls)
    {
        control->setComponentID (id);
        addAndMakeVisible (control);
    }

    const auto banks = getPresetBanks();
    for (size_t i = 0; i < banks.size(); ++i)
        bankBox.addItem (banks[i], (int) i + 1);
    // Restoring the manager's bank and preset sends no notification, so opening the editor shows
    // the last choice without reapplying it. jlimit keeps an out-of-range stored index inside the
    // list.
    bankBox.setSelectedItemIndex (juce::jlimit (0, bankBox.getNumItems() - 1, presets.getCurrentBankIndex()),
                                  juce::dontSendNotification);
    populatePresetBox();
    for (int i = 0; i < presetBox.getNumItems(); ++i)
        if (presetBox.getItemText (i) == presets.getCurrentPresetName())
            presetBox.setSelectedItemIndex (i, juce::dontSendNotification);
}

void PresetBar::resized()
{
    namespace Layout = EditorLayout::PresetBarLayout;
    caption.setBounds (Layout::caption);
    bankBox.setBounds (Layout::bank);
    presetBox.setBounds (Layout::preset);
    previousButton.setBounds (Layout::previous);
    nextButton.setBounds (Layout::next);
    saveButton.setBounds (Layout::save);
    loadButton.setBounds (Layout::load);
    deleteButton.setBounds (Layout::remove);
}

void PresetBar::applySelectedPreset()
{
    // Id 0 means nothing is selected, as after clear, so nothing is applied.
    if (presetBox.getSelectedId() == 0)
        return;
    presets.setCurrentPreset (bankBox.getSelectedItemIndex(), presetBox.getText());
    if (userBankShown)
    {
        // User presets are loaded by name; factory presets are looked up by bank and name, and the
        // first match is applied.
        presets.loadUserPreset (presetBox.getText());
        return;
    }
    for (const auto& preset : presets.getFactoryPresets())
        if (preset.category == bankBox.getText() && preset.name == presetBox.getText())
        {
            presets.applyPreset (preset);
            break;
        }
}

juce::Component& PresetBar::dialogAnchor()
{
    // Dialogs belong to the plug-in's window: centred on it and drawn at its scale, not the zoom's.
    if (auto* window = findParentComponentOfClass<juce::AudioProcessorEditor>())
        return *window;
    return *getTopLevelComponent();
}

void PresetBar::showDialog (std::unique_ptr<juce::AlertWindow> window, std::function<void (int, juce::AlertWindow&)> onAnswer)
{
    // Assigning here releases any dialog still open, and the check in the callback below then
    // ignores that earlier dialog's answer.
    dialog = std::move (window);
    auto* shown = dialog.get();
    juce::Component::SafePointer<PresetBar> bar (this);
    // Leaving the modal state does not hide a window: whatever the answer (a button, Return or
    // Escape), the window is taken down and released before the flow goes on, which may open the
    // next dialog in its place.
    shown->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [bar, shown, onAnswer = std::move (onAnswer)] (int result)
                                {
                                    // The answer counts only while the bar still exists and this
                                    // window is still its dialog; otherwise it is dropped.
                                    if (bar == nullptr || bar->dialog.get() != shown)
                                        return; // closed with the editor
                                    // Moving the window out empties the bar's slot before onAnswer
                                    // runs, so onAnswer can open the next dialog. This local keeps
                                    // the answered window alive, so its fields can be read until
                                    // the callback returns.
                                    const auto answered = std::move (bar->dialog);
                                    answered->setVisible (false);
                                    if (onAnswer)
                                        onAnswer (result, *answered);
                                }),
                            false);
}

void PresetBar::showWarning (const juce::String& title, const juce::String& message)
{
    showDialog (EditorDialogs::warning (dialogAnchor(), dialogLookAndFeel, title, message), nullptr);
}

void PresetBar::populatePresetBox()
{
    presetBox.clear (juce::dontSendNotification);
    // The bank named User lists the saved user presets; every other bank is a factory category.
    userBankShown = bankBox.getText() == "User";
    int id = 1;
    if (userBankShown)
    {
        for (const auto& name : presets.getUserPresetNames())
            presetBox.addItem (name, id++);
        presetBox.setTextWhenNoChoicesAvailable ("- no user presets yet: press Save -");
    }
    else
    {
        for (const auto& preset : presets.getFactoryPresets())
            if (preset.category == bankBox.getText())
                presetBox.addItem (preset.name, id++);
    }
    deleteButton.setEnabled (userBankShown);
}

void PresetBar::selectPreset (const juce::String& bank, const juce::String& name, juce::NotificationType notification)
{
    // An unknown bank leaves the bank box unchanged and records nothing, but the list is still
    // refilled from whichever bank is shown.
    for (int i = 0; i < bankBox.getNumItems(); ++i)
        if (bankBox.getItemText (i) == bank)
        {
            bankBox.setSelectedItemIndex (i, juce::dontSendNotification);
            presets.setCurrentPreset (i, name);
            break;
        }
    populatePresetBox();
    for (int i = 0; i < presetBox.getNumItems(); ++i)
        if (presetBox.getItemText (i) == name)
        {
            // Only this step may notify. With sendNotificationSync the preset is applied as a
            // click would apply it, while the silent bank change above keeps the bank's first
            // preset from being applied first.
            presetBox.setSelectedItemIndex (i, notification);
            break;
        }
}

void PresetBar::stepPreset (int delta)
{
    struct Entry
    {
        juce::String bank, name;
    };
    std::vector<Entry> ring;
    // The ring lists the factory presets bank by bank in category order, then the user presets
    // under User.
    for (const auto& bank : getFactoryPresetCategories())
        for (const auto& preset : presets.getFactoryPresets())
            if (preset.category == bank)
                ring.push_back ({ bank, preset.name });
    for (const auto& name : presets.getUserPresetNames())
        ring.push_back ({ "User", name });
    if (ring.empty())
        return;

    const int n = (int) ring.size();
    int current = -1;
    for (int i = 0; i < n && current < 0; ++i)
        if (ring[(size_t) i].bank == bankBox.getText() && ring[(size_t) i].name == presetBox.getText())
            current = i;
    // Wraps around at both ends: with 5 entries, stepping back from the first gives (−1 + 5 + 0) %
    // 5 = 4, the last. When the shown preset is not in the ring, stepping back lands on the last
    // entry and stepping forward on the first.
    const int next = current >= 0 ? (delta + n + current) % n : (delta <= 0 ? n - 1 : 0);
    selectPreset (ring[(size_t) next].bank, ring[(size_t) next].name, juce::sendNotificationSync);
}

void PresetBar::saveClicked()
{
    // A shown user preset offers its own name, so saving over it takes only a confirmation;
    // otherwise a default name is offered.
    const auto initial = userBankShown && presetBox.getSelectedId() > 0 ? presetBox.getText() : juce::String ("My Tessal");
    showDialog (EditorDialogs::presetName (dialogAnchor(), dialogLookAndFeel, initial),
                [this] (int result, juce::AlertWindow& answered)
                {
                    const auto name = answered.getTextEditorContents ("name").trim();
                    // Only answer 1 with a non-blank name goes on.
                    if (result != 1 || name.isEmpty())
                        return;
                    const auto target = presets.getUserPresetFile (name);
                    // An empty file from the manager means the name can't become a file.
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
                                    dialogAnchor(), dialogLookAndFeel, "Save Preset", target.getFileNameWithoutExtension()),
                                [this, name] (int answer, juce::AlertWindow&)
                                {
                                    if (answer == 1)
                                        saveUnder (name);
                                });
                });
}

void PresetBar::saveUnder (const juce::String& name)
{
    if (presets.saveUserPreset (name))
    {
        // The selection is silent because the saved preset already holds the current settings, so
        // there is nothing to apply.
        selectPreset ("User", name, juce::dontSendNotification);
    }
    else
    {
        showWarning ("Save Preset", "Couldn't write the preset file to\n" + presets.getUserPresetsDirectory().getFullPathName());
    }
}

void PresetBar::loadClicked()
{
    // The chooser is kept in a member so that it outlives this call while it is open. The
    // SafePointer skips the import if the bar is gone when the chooser answers, and an empty
    // result means nothing was chosen.
    presetChooser = std::make_unique<juce::FileChooser> ("Load a TESSAL preset", presets.getUserPresetsDirectory(), "*.tspreset");
    juce::Component::SafePointer<PresetBar> bar (this);
    presetChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [bar] (const juce::FileChooser& chooser)
                                {
                                    const auto file = chooser.getResult();
                                    if (bar != nullptr && file != juce::File())
                                        bar->importFile (file);
                                });
}

void PresetBar::importFile (const juce::File& file)
{
    FactoryPreset preset;
    // The file is read first only to check that it is a preset, before anything in the User bank
    // is touched.
    if (!presets.readPresetFile (file, preset))
    {
        showWarning ("Load Preset", "\"" + file.getFileName() + "\" isn't a TESSAL preset.");
        return;
    }
    const auto target = presets.getImportTarget (file);
    // If there is no existing file to replace, or the target is this very file, the import goes
    // ahead without asking; otherwise replacing is confirmed first.
    if (!target.exists() || target == file)
    {
        importInto (file);
        return;
    }
    showDialog (
        EditorDialogs::replacePreset (dialogAnchor(), dialogLookAndFeel, "Load Preset", target.getFileNameWithoutExtension()),
        [this, file] (int answer, juce::AlertWindow&)
        {
            if (answer == 1)
                importInto (file);
        });
}

void PresetBar::importInto (const juce::File& file)
{
    juce::String name;
    if (presets.importPresetFile (file, name))
    {
        selectPreset ("User", name, juce::dontSendNotification);
    }
    else
    {
        showWarning ("Load Preset", "\"" + file.getFileName() + "\" isn't a TESSAL preset.");
    }
}

void PresetBar::deleteClicked()
{
    if (!userBankShown || presetBox.getSelectedId() <= 0)
        return;
    // The name is taken now, so the confirmation acts on the preset that was selected at the
    // click.
    const auto name = presetBox.getText();
    showDialog (EditorDialogs::deletePreset (dialogAnchor(), dialogLookAndFeel, name),
                [this, name] (int result, juce::AlertWindow&)
                {
                    if (result != 1)
                        return;
                    presets.deleteUserPreset (name);
                    // After the refill nothing is selected, so no preset is applied.
                    populatePresetBox();
                });
}
