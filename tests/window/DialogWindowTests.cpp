// Every answer to the preset bar's dialogs, given as a person gives it, leaves no dialog on the
// screen and the editor answering the next click.

#include "WindowFixture.h"

#include "editor/EditorDialogs.h"
#include "plugin/PluginProcessor.h"
#include "style/SkeuomorphicLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using DialogFactory = std::function<std::unique_ptr<juce::AlertWindow> (juce::Component&, juce::LookAndFeel&)>;

// A replica of the Save dialog offering "My Tessal", built with the same look and feel, so
// clickButton can find where a button sits on the real dialog.
const DialogFactory nameDialog = [] (juce::Component& a, juce::LookAndFeel& l)
{ return EditorDialogs::presetName (a, l, "My Tessal"); };

// Adds preset helpers and the steps of answering a dialog on screen to the window fixture.
struct DialogFixture : WindowFixture
{
    // Writes a user preset with the given decay, as an earlier session would have saved it.
    void writeUserPreset (const juce::String& name, float decay)
    {
        // A separate processor writes the file through the same preset code, leaving the
        // parameters of the editor under test alone.
        TessalAudioProcessor processor;
        auto* p = processor.parameters.getParameter ("decay");
        // convertTo0to1 turns 9 seconds into the parameter's normalised value.
        p->setValueNotifyingHost (p->convertTo0to1 (decay));
        ASSERT_TRUE (processor.presets.saveUserPreset (name));
    }

    // A fresh processor is built on each call only to resolve the path of the named user preset.
    juce::File userPreset (const juce::String& name) const { return TessalAudioProcessor().presets.getUserPresetFile (name); }

    // The dialog with this title comes up (a new one, not one answered before); returns it, or
    // nothing, having failed the test.
    std::optional<ScreenReader::Window> expectDialog (const juce::String& title) { return waitForDialog (title, lastAnswered); }

    // Waits for the dialog, clicks the named button where the replica has it, and records the
    // dialog's id. The next wait then skips this window, which matters when two dialogs share a
    // title, such as Save followed by Replace.
    void answerWithButton (const juce::String& title, const DialogFactory& replicaOf, const juce::String& button)
    {
        const auto dialog = expectDialog (title);
        // In a helper, a failed ASSERT returns from the helper only; the calling case carries on.
        ASSERT_TRUE (dialog.has_value());
        const auto replica = replicaOf (anchor, lookAndFeel);
        clickButton (*dialog, *replica, button);
        lastAnswered = dialog->id;
    }

    // The key goes to whatever has the keyboard; the dialog is only waited for, then its id is
    // recorded.
    void answerWithKey (const juce::String& title, const juce::String& key)
    {
        const auto dialog = expectDialog (title);
        ASSERT_TRUE (dialog.has_value());
        UserInput::key (key);
        lastAnswered = dialog->id;
    }

    // Types over the name the Save dialog offers, as soon as its field shows that text selected.
    void typeName (const juce::String& name)
    {
        const auto dialog = expectDialog ("Save Preset");
        ASSERT_TRUE (dialog.has_value());
        const auto replica = nameDialog (anchor, lookAndFeel);
        auto* field = replica->getTextEditor ("name");
        // The field's area in screen coordinates: its place in the replica shifted by the real
        // dialog's position. For a field at (20, 60) and a dialog at (400, 300), the area starts
        // at (420, 360).
        const auto fieldArea = replica->getLocalArea (field, field->getLocalBounds()) + dialog->bounds.getPosition();
        // The colour that selected text shows: the highlight laid over the field background.
        const auto selection = field->findColour (juce::TextEditor::backgroundColourId)
                                   .overlaidWith (field->findColour (juce::TextEditor::highlightColourId));
        // More than 30 pixels within 12 of that colour means the offered name is shown selected,
        // so typing replaces it rather than appending.
        ASSERT_TRUE (waitUntil ([&] { return pixelsNear (screen.capture (fieldArea), selection, 12) > 30; }))
            << "the name field did not take the keyboard";
        UserInput::type (name);
    }

    // After the last answer: nothing left on the screen, and the panel takes the next click.
    void expectEditorFreeAndUsable()
    {
        // Waits until no dialogs remain first, so the click reaches the panel and not a leftover
        // dialog.
        ASSERT_TRUE (waitForNoDialogs());
        // Either direction of change counts as an answer, since only the value before the click is
        // known.
        const float smart = hostValue ("smart");
        click ("smart");
        EXPECT_TRUE (waitUntil ([&] { return hostValue ("smart") != smart; })) << "the SMART switch did not answer";
    }

    // Saves under the name of an existing user preset and answers the question that follows.
    void saveOverVox (const std::function<void()>& answerReplace, bool replaces)
    {
        // The stored decay of 9 s differs from the editor's default, so a replaced file reads
        // differently from the one kept in before.
        writeUserPreset ("Vox", 9.0f);
        const auto before = userPreset ("Vox").loadFileAsString();
        click ("save");
        typeName ("Vox");
        // Return confirms the typed name; because Vox exists, a second Save Preset question
        // follows, which answerReplace handles.
        answerWithKey ("Save Preset", "Return");
        answerReplace();
        expectEditorFreeAndUsable();
        // The file's text must differ exactly when the answer was to replace.
        EXPECT_EQ (userPreset ("Vox").loadFileAsString() != before, replaces);
    }

    // Chooses a user preset, presses Delete and answers the question.
    void deleteVox (const std::function<void()>& answerDelete, bool deletes)
    {
        writeUserPreset ("Vox", 9.0f);
        click ("previous"); // from nothing, the ring's last entry: the last user preset
        // Vox is the only preset stored with a 9 s decay, so this text shows that Vox was applied.
        ASSERT_TRUE (waitUntil ([&] { return hostText ("decay") == "9.00 s"; })) << "Vox was not applied";
        click ("delete");
        answerDelete();
        expectEditorFreeAndUsable();
        EXPECT_EQ (!userPreset ("Vox").exists(), deletes);
    }

    SkeuomorphicLookAndFeel lookAndFeel;
    juce::Component anchor;
    // Zero until the first answer is recorded.
    unsigned long lastAnswered = 0;
};

// Replicas of the Replace and Delete questions about Vox, used to find their buttons.
const DialogFactory replaceVox = [] (juce::Component& a, juce::LookAndFeel& l)
{ return EditorDialogs::replacePreset (a, l, "Save Preset", "Vox"); };
const DialogFactory deleteVox = [] (juce::Component& a, juce::LookAndFeel& l)
{ return EditorDialogs::deletePreset (a, l, "Vox"); };

// One named answer sequence; PrintTo makes googletest print a case by its name.
struct DialogCase
{
    const char* name;
    std::function<void (DialogFixture&)> run;
};

void PrintTo (const DialogCase& c, std::ostream* out) { *out << c.name; }

struct PresetDialogs : DialogFixture, testing::WithParamInterface<DialogCase>
{
};

// Each case opens a dialog from the preset bar, answers it one way, then checks the editor and the
// user folder.
const DialogCase dialogCases[] = {
    { "SaveThenCancel",
      [] (DialogFixture& f)
      {
          f.click ("save");
          f.answerWithButton ("Save Preset", nameDialog, "Cancel");
          f.expectEditorFreeAndUsable();
          // Cancel and Escape must both leave no preset file behind.
          EXPECT_FALSE (f.userPreset ("My Tessal").exists());
      } },
    { "SaveThenEscape",
      [] (DialogFixture& f)
      {
          f.click ("save");
          f.answerWithKey ("Save Preset", "Escape");
          f.expectEditorFreeAndUsable();
          EXPECT_FALSE (f.userPreset ("My Tessal").exists());
      } },
    { "SaveThenSave",
      [] (DialogFixture& f)
      {
          f.click ("save");
          // The replica is built with "Fresh Take" in its field, matching the real dialog after
          // typing.
          f.typeName ("Fresh Take");
          f.answerWithButton (
              "Save Preset", [] (auto& a, auto& l) { return EditorDialogs::presetName (a, l, "Fresh Take"); }, "Save");
          f.expectEditorFreeAndUsable();
          EXPECT_TRUE (f.userPreset ("Fresh Take").existsAsFile());
      } },
    { "SaveThenReturn",
      [] (DialogFixture& f)
      {
          f.click ("save");
          f.typeName ("Fresh Take");
          f.answerWithKey ("Save Preset", "Return");
          f.expectEditorFreeAndUsable();
          EXPECT_TRUE (f.userPreset ("Fresh Take").existsAsFile());
      } },
    { "ReplaceThenReplace",
      [] (DialogFixture& f) { f.saveOverVox ([&] { f.answerWithButton ("Save Preset", replaceVox, "Replace"); }, true); } },
    { "ReplaceThenCancel",
      [] (DialogFixture& f) { f.saveOverVox ([&] { f.answerWithButton ("Save Preset", replaceVox, "Cancel"); }, false); } },
    { "ReplaceThenEscape", [] (DialogFixture& f) { f.saveOverVox ([&] { f.answerWithKey ("Save Preset", "Escape"); }, false); } },
    { "DeleteThenDelete",
      [] (DialogFixture& f) { f.deleteVox ([&] { f.answerWithButton ("Delete Preset", deleteVox, "Delete"); }, true); } },
    { "DeleteThenCancel",
      [] (DialogFixture& f) { f.deleteVox ([&] { f.answerWithButton ("Delete Preset", deleteVox, "Cancel"); }, false); } },
    { "WarningThenOk",
      [] (DialogFixture& f)
      {
          // A file where the preset folder should be: the save cannot be written.
          const auto folder = f.userPreset ("x").getParentDirectory();
          // A plain file takes the preset folder's place, so saving cannot write there;
          // userPreset("x") only supplies the folder's path.
          folder.deleteRecursively();
          folder.replaceWithText ("not a folder");
          f.click ("save");
          // Return saves the offered name; the failed write raises a warning under the same title,
          // which lastAnswered distinguishes from the name dialog.
          f.answerWithKey ("Save Preset", "Return");
          // The warning replica carries the same message as the real one, so its layout and its OK
          // button match.
          const auto message = TessalAudioProcessor().presets.getUserPresetsDirectory().getFullPathName();
          f.answerWithButton (
              "Save Preset",
              [&] (auto& a, auto& l)
              { return EditorDialogs::warning (a, l, "Save Preset", "Couldn't write the preset file to\n" + message); },
              "OK");
          f.expectEditorFreeAndUsable();
      } },
    { "LoadThenCancel",
      [] (DialogFixture& f)
      {
          f.click ("load");
          const auto chooser = f.expectDialog ("Load a TESSAL preset");
          ASSERT_TRUE (chooser.has_value());
          // The screenshot covers both the host window and the chooser.
          f.keepScreenshot ("load-chooser", f.hostWindow().bounds.getUnion (chooser->bounds));
          // JUCE's own chooser, as the plug-in opens it: built the same way, it shows where Cancel is.
          juce::WildcardFileFilter filter ("*.tspreset", {}, {});
          // The mode, folder and filter follow the plug-in's chooser, and centreWithDefaultSize
          // gives the replica the same size, so Cancel sits in the same place.
          juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                              TessalAudioProcessor().presets.getUserPresetsDirectory(),
                                              &filter,
                                              nullptr);
          juce::FileChooserDialogBox replica (
              "Load a TESSAL preset", {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId), nullptr);
          replica.centreWithDefaultSize (nullptr);
          f.clickButton (*chooser, replica, "Cancel");
          f.expectEditorFreeAndUsable();
      } },
    { "LoadThenEscape",
      [] (DialogFixture& f)
      {
          f.click ("load");
          f.answerWithKey ("Load a TESSAL preset", "Escape");
          f.expectEditorFreeAndUsable();
      } },
};

// Each case runs its whole sequence on this fixture.
TEST_P (PresetDialogs, LeaveNothingOnTheScreen) { GetParam().run (*this); }

// Test names come from the case names, for example
// EveryAnswer/PresetDialogs.LeaveNothingOnTheScreen/SaveThenCancel.
INSTANTIATE_TEST_SUITE_P (EveryAnswer,
                          PresetDialogs,
                          testing::ValuesIn (dialogCases),
                          [] (const testing::TestParamInfo<DialogCase>& testCase) { return std::string (testCase.param.name); });
} // namespace
