#pragma once

#include "displays/HarmonicScope.h"
#include "displays/NoteReadout.h"
#include "displays/SmallDisplays.h"
#include "displays/TailView.h"
#include "displays/TypeSelector.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTooltipWindow.h"
#include "editor/LiveLevels.h"
#include "editor/PanelArtwork.h"
#include "editor/PresetBar.h"
#include "editor/SessionControls.h"
#include "editor/TessalKnob.h"
#include "editor/ZoomableEditor.h"
#include "plugin/PluginProcessor.h"
#include "style/SkeuomorphicLookAndFeel.h"

// The panel, laid out once at EditorLayout's design size (the shell scales it): knobs, switches,
// displays, the preset bar and the faceplate. A 33 ms timer feeds the displays.
class TessalAudioProcessorEditor : public ZoomableEditor::Content, public juce::Timer
{
public:
    static constexpr int designWidth = EditorLayout::designWidth, designHeight = EditorLayout::designHeight;

    explicit TessalAudioProcessorEditor (TessalAudioProcessor&);
    ~TessalAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override { return sessionControls.keyPressed (key); }
    int getSavedZoomPercent() const override;
    void zoomChanged (int percent, bool persist) override;

    // One refresh tick: parameters and published values into the displays.
    void timerCallback() override;

    PresetBar& getPresetBar() noexcept { return presetBar; }

private:
    // What one refresh reads from the parameters.
    struct ParameterView;
    ParameterView readParameters() const;

    void addKnobs();
    void addSmartSection();
    void addHeaderControls();
    void showCharacterCaptionFor (int typeIndex);
    // The pre-delay knob's text when SMART's frame holds the wet back longer than the knob says.
    void showEffectivePreDelay (const ParameterView&);
    void repaintSpaceTitleOnTypeChange (int typeIndex);
    const LiveLevels::Levels& refreshLiveLevels (int typeIndex);
    void refreshTailView (const ParameterView&, const LiveLevels::Levels&);
    void refreshSmartDisplays (bool smartOn);
    float frameMilliseconds() const;
    // The displays whose wells the faceplate carries, with their wells' corners.
    std::array<std::pair<juce::Component*, float>, 5> wellDisplays() noexcept;

    TessalAudioProcessor& processor;
    SkeuomorphicLookAndFeel lookAndFeel;
    EditorTooltipWindow tooltipWindow{ *this, lookAndFeel, 500 };
    PanelArtwork artwork;
    PresetBar presetBar;
    juce::ComboBox zoomBox;
    juce::Label zoomLabel;
    DonateButton donateButton;
    SessionControls sessionControls{ processor };
    int lastType = -1;
    // What the pre-delay knob's text was last worked out for.
    float shownEffectivePreDelay = -1.0f, shownPreDelay = -1.0f;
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessalAudioProcessorEditor)
};
