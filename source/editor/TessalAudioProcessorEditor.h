#pragma once

#include "displays/HarmonicScope.h"
#include "displays/NoteReadout.h"
#include "displays/SmallDisplays.h"
#include "displays/TailView.h"
#include "displays/TypeSelector.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTooltipWindow.h"
#include "editor/KeyboardAccess.h"
#include "editor/LiveLevels.h"
#include "editor/PanelArtwork.h"
#include "editor/PresetBar.h"
#include "editor/SessionControls.h"
#include "editor/TessalKnob.h"
#include "editor/TitledComboBox.h"
#include "editor/ZoomableEditor.h"
#include "plugin/PluginProcessor.h"
#include "style/SkeuomorphicLookAndFeel.h"

#include <tuple>

// The panel, laid out once at EditorLayout's design size (the shell scales it): knobs, switches,
// displays, the preset bar and the faceplate. A timer feeds the displays.
class TessalAudioProcessorEditor : public ZoomableEditor::Content, public juce::Timer
{
public:
    static constexpr int designWidth = EditorLayout::designWidth, designHeight = EditorLayout::designHeight;

    explicit TessalAudioProcessorEditor (TessalAudioProcessor&);
    ~TessalAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override
    {
        return sessionControls.keyPressed (key) || keyboard->keyPressed (key);
    }
    void paintOverChildren (juce::Graphics&) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        return keyboard != nullptr ? keyboard->createTraverser() : juce::Component::createKeyboardFocusTraverser();
    }
    int getSavedZoomPercent() const override;
    void zoomChanged (int percent, bool persist) override;

    // One refresh tick: parameters and published values into the displays.
    void timerCallback() override;

    PresetBar& getPresetBar() noexcept { return presetBar; }

private:
    // What one refresh reads from the parameters.
    struct ParameterView
    {
        float type, preDelay, decay, size, damping, character, lowCut, highCut;
        bool smartOn;
        // The pre-delay in effect: with SMART on the wet cannot start before SMART's frame.
        float effectivePreDelay;
        bool frozen;

        bool operator== (const ParameterView& o) const noexcept
        {
            return std::tie (type, preDelay, decay, size, damping, character, lowCut, highCut, smartOn, effectivePreDelay, frozen)
                   == std::tie (o.type,
                                o.preDelay,
                                o.decay,
                                o.size,
                                o.damping,
                                o.character,
                                o.lowCut,
                                o.highCut,
                                o.smartOn,
                                o.effectivePreDelay,
                                o.frozen);
        }
    };
    ParameterView readParameters() const;

    void addKnobs();
    void addSmartSection();
    void addFreezeSwitch();
    void addHeaderControls();
    void showCharacterCaptionFor (int typeIndex);
    // The pre-delay knob's text when SMART's frame holds the wet back longer than the knob says.
    void showEffectivePreDelay (const ParameterView&);
    void repaintSpaceTitleOnTypeChange (int typeIndex);
    const LiveLevels::Levels& refreshLiveLevels (int typeIndex);
    void refreshTailView (const ParameterView&, const LiveLevels::Levels&);
    void refreshSmartDisplays (bool smartOn);
    float frameMilliseconds() const;
    void slowDownWhileResting (const ParameterView&);
    // The displays whose wells the faceplate carries, with their wells' corners.
    std::array<std::pair<juce::Component*, float>, 5> wellDisplays() noexcept;

    // The refresh: 30 times a second while anything moves, 10 while everything rests.
    static constexpr int liveRefreshMs = 33, restingRefreshMs = 100;

    TessalAudioProcessor& processor;
    SkeuomorphicLookAndFeel lookAndFeel;
    HoverTooltips tooltips{ *this, lookAndFeel, 500 };
    PanelArtwork artwork;
    PresetBar presetBar;
    TitledComboBox zoomBox;
    juce::Label zoomLabel;
    DonateButton donateButton;
    SessionControls sessionControls{ processor };
    int lastType = -1;
    // What the pre-delay knob's text was last worked out for.
    float shownEffectivePreDelay = -1.0f, shownPreDelay = -1.0f;
    // The settings the displays last changed for, and when (for the refresh rate).
    ParameterView lastParameters{};
    double lastChangeMs = 0.0;
    TypeSelector typeSelector;
    std::unique_ptr<TessalKnob> decayKnob, sizeKnob, preDelayKnob, characterKnob, dampingKnob, modulationKnob, widthKnob,
        strengthKnob, duckKnob, lowCutKnob, highCutKnob, mixKnob, outputKnob;
    SmartSwitch smartSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> smartAttachment;
    TailView tailView;
    // In the Tail section's title bar, beside Clear: lit while the tail is held.
    juce::ToggleButton freezeSwitch{ "FREEZE" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> freezeAttachment;
    HarmonicScope harmonicScope;
    NoteReadout noteReadout;
    EqResponseView eqView;
    StereoMeter stereoMeter;
    LiveLevels liveLevels;
    std::unique_ptr<KeyboardAccess> keyboard;
    // Around the control with the keyboard focus (empty when none has it).
    juce::Rectangle<int> focusRing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessalAudioProcessorEditor)
};
