#pragma once

#include "displays/HarmonicScope.h"
#include "displays/NoteReadout.h"
#include "displays/SmallDisplays.h"
#include "displays/TailView.h"
#include "displays/TypeSelector.h"
#include "editor/EditorTooltipWindow.h"
#include "editor/LiveLevels.h"
#include "editor/TessalKnob.h"
#include "editor/ZoomableEditor.h"
#include "plugin/PluginProcessor.h"
#include "style/SkeuomorphicLookAndFeel.h"

// The panel, laid out once at 1100 x 690 design pixels (the shell scales it): knobs, switches,
// displays, the preset bar and the faceplate. A 33 ms timer feeds the displays.
class TessalAudioProcessorEditor : public ZoomableEditor::Content, public juce::Timer
{
public:
    static constexpr int designWidth = 1100, designHeight = 690;

    explicit TessalAudioProcessorEditor (TessalAudioProcessor&);
    ~TessalAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    int getSavedZoomPercent() const override;
    void zoomChanged (int percent, bool persist) override;

    // The preset bar (message thread).
    void populatePresetBox();
    void selectPreset (const juce::String& bank, const juce::String& name, juce::NotificationType notification);
    void stepPreset (int delta);
    void saveClicked();
    void loadClicked();
    void deleteClicked();
    // The second half of the flows, once the dialogs have answered.
    void saveUnder (const juce::String& name);
    void importFile (const juce::File& file);
    void importInto (const juce::File& file);
    void showWarning (const juce::String& title, const juce::String& message);
    // Opens a dialog modally without blocking; once answered it is hidden and released, then
    // onAnswer runs (never after the editor has closed).
    void showDialog (std::unique_ptr<juce::AlertWindow> window, std::function<void (int result, juce::AlertWindow&)> onAnswer);
    juce::Component& dialogAnchor();

    // One refresh tick: parameters and published values into the displays.
    void timerCallback() override;

    TessalAudioProcessor& processor;
    SkeuomorphicLookAndFeel lookAndFeel;
    EditorTooltipWindow tooltipWindow{ *this, lookAndFeel, 500 };
    juce::Image backdrop, wordmark;
    juce::ComboBox bankBox, presetBox, zoomBox;
    juce::TextButton prevButton{ "<" }, nextButton{ ">" }, saveButton{ "Save" }, loadButton{ "Load" }, deleteButton{ "Delete" };
    juce::Label presetLabel, zoomLabel;
    DonateButton donateButton;
    bool userBankShown = false;
    std::unique_ptr<juce::FileChooser> presetChooser;
    // The preset bar's open dialog (a name to save under, a confirmation or a warning), if any.
    std::unique_ptr<juce::AlertWindow> dialog;
    int lastType = -1;
    TypeSelector typeSelector;
    std::unique_ptr<TessalKnob> decayKnob, sizeKnob, preDelayKnob, characterKnob, dampingKnob, modulationKnob, widthKnob,
        strengthKnob, duckKnob, lowCutKnob, highCutKnob, mixKnob, outputKnob;
    SmartSwitch smartSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> smartAttachment;
    TailView tailView;
    HarmonicScope harmonicScope;
    NoteReadout noteReadout;
    EqResponseView eqView;
    StereoMeter stereoMeter;
    LiveLevels liveLevels;

private:
    void addKnob (std::unique_ptr<TessalKnob>& knob,
                  const char* parameterID,
                  const juce::String& caption,
                  const juce::String& tooltip,
                  float captionHeight);
    void renderBackdrop();
    float frameMilliseconds() const;
    float parameterValue (const char* id) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessalAudioProcessorEditor)
};
