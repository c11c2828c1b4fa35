#include "editor/TessalAudioProcessorEditor.h"

#include "editor/EditorLayout.h"

#include "style/AppFonts.h"
#include "style/Theme.h"

using namespace EditorLayout;

namespace
{
const char* const characterCaptions[] = { "EARLY REFL.", "DIFFUSION", "DRIP" };
const char* const characterTooltips[] = {
    "Room: level of the early reflections (the first bounces off the walls) against the late tail. Up for a tight, 'real "
    "room' sound; down for a smooth, distant wash.",
    "Plate: how quickly the plate smears a transient into a dense tail. Low = grainy, you hear the first repeats; high = "
    "instantly smooth.",
    "Spring: the dispersive 'drip' - how strongly each round trip along the spring chirps. Up for surf-guitar boing, down "
    "for a darker, calmer tank.",
};

const char* const donationPage = "https://github.com/sponsors";

} // namespace

TessalAudioProcessorEditor::TessalAudioProcessorEditor (TessalAudioProcessor& p) : processor (p), typeSelector (p), eqView (p)
{
    setLookAndFeel (&lookAndFeel);
    for (auto* display :
         std::initializer_list<juce::Component*>{ &typeSelector, &tailView, &harmonicScope, &noteReadout, &eqView, &stereoMeter })
        addAndMakeVisible (display);

    addKnob (decayKnob, ParameterIDs::decay, "DECAY", "Reverb time (RT60): how long the tail takes to fall by 60 dB.", 12.5f);
    addKnob (sizeKnob,
             ParameterIDs::size,
             "SIZE",
             "How big the space is: room dimensions, plate size or spring length. Changing it glides smoothly.",
             11.5f);
    addKnob (preDelayKnob,
             ParameterIDs::preDelay,
             "PRE-DELAY",
             "Gap between the dry sound and the start of the reverb. 30-80 ms keeps a vocal up front. With SMART on, the wet "
             "can't start earlier than SMART's analysis frame (~43 ms).",
             11.5f);
    addKnob (characterKnob, ParameterIDs::character, "DIFFUSION", characterTooltips[1], 11.5f);
    addKnob (dampingKnob,
             ParameterIDs::damping,
             "DAMPING",
             "High-frequency damping inside the reverb: the lower, the faster the highs die away (a darker, softer tail). "
             "Fully right = off.",
             11.5f);
    addKnob (modulationKnob,
             ParameterIDs::modulation,
             "MODULATION",
             "Slow movement inside the tank. Keeps long tails from ringing metallic; high settings add a gentle chorus.",
             11.5f);
    addKnob (widthKnob,
             ParameterIDs::width,
             "WIDTH",
             "Stereo width of the reverb. 0% = mono, 100% = as the algorithm makes it, up to 150% = extra wide.",
             11.5f);

    smartSwitch.setTooltip ("SMART listens to the dry signal (a vocal, a lead, keys...) and removes the parts of the reverb tail "
                            "that clash with the notes being played right now - the leftovers of previous notes that beat "
                            "against the new one. Between phrases the tail rings out untouched.");
    addAndMakeVisible (smartSwitch);
    if (processor.parameters.getParameter (ParameterIDs::smart) != nullptr)
        smartAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            processor.parameters, ParameterIDs::smart, smartSwitch);

    addKnob (strengthKnob,
             ParameterIDs::strength,
             "STRENGTH",
             "How hard SMART cuts clashing frequencies out of the tail (up to 20 dB).",
             11.5f);
    addKnob (duckKnob,
             ParameterIDs::duck,
             "DUCK",
             "Turns the reverb down while the dry signal is loud and lets it bloom in the gaps. Works with SMART on or off.",
             11.5f);
    noteReadout.setTooltip ("The note SMART hears in the dry signal, its tuning, and how much clashing tail it is removing.");
    harmonicScope.setTooltip (
        "Violet: the reverb tail you hear. Pink: the clashing part SMART removed. Cyan: the dry partials it is listening to.");

    addKnob (lowCutKnob,
             ParameterIDs::lowCut,
             "LOW CUT",
             "High-pass on the reverb (12 dB/oct). Keeps the low end of the mix clean. Fully left = off.",
             11.5f);
    addKnob (highCutKnob,
             ParameterIDs::highCut,
             "HIGH CUT",
             "Low-pass on the reverb (12 dB/oct). Tames sibilance and fizz in the tail. Fully right = off.",
             11.5f);
    addKnob (mixKnob,
             ParameterIDs::mix,
             "DRY / WET",
             "Balance between the dry signal and the reverb. The dry stays at full level up to 50%. Use 100% on a send.",
             12.5f);
    addKnob (outputKnob, ParameterIDs::outputGain, "OUTPUT", "Output gain.", 12.5f);

    presetLabel.setText ("PRESET", juce::dontSendNotification);
    presetLabel.setFont (AppFonts::heading (12.0f));
    presetLabel.setColour (juce::Label::textColourId, Theme::accent);
    addAndMakeVisible (presetLabel);

    bankBox.setTooltip ("Pick a preset bank, or User for your own saved presets.");
    presetBox.setTooltip ("Pick a preset within the selected bank.");
    presetBox.setTextWhenNothingSelected ("- select a preset -");
    bankBox.onChange = [this]
    {
        processor.currentBankIndex = bankBox.getSelectedItemIndex();
        populatePresetBox();
        if (presetBox.getNumItems() > 0)
            presetBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    };
    presetBox.onChange = [this]
    {
        if (presetBox.getSelectedId() == 0)
            return;
        processor.currentPresetName = presetBox.getText();
        processor.currentBankIndex = bankBox.getSelectedItemIndex();
        if (userBankShown)
        {
            processor.loadUserPreset (presetBox.getText());
            return;
        }
        for (const auto& preset : processor.factoryPresets)
            if (preset.category == bankBox.getText() && preset.name == presetBox.getText())
            {
                processor.applyPreset (preset);
                break;
            }
    };
    addAndMakeVisible (bankBox);
    addAndMakeVisible (presetBox);
    prevButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");
    prevButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (1); };
    addAndMakeVisible (prevButton);
    addAndMakeVisible (nextButton);
    saveButton.setTooltip ("Save the current settings as a user preset (it appears in the User bank).");
    loadButton.setTooltip (
        "Load a TESSAL preset file from anywhere on your computer (e.g. one someone shared). It's added to your User bank.");
    deleteButton.setTooltip ("Delete the selected user preset.");
    saveButton.onClick = [this] { saveClicked(); };
    loadButton.onClick = [this] { loadClicked(); };
    deleteButton.onClick = [this] { deleteClicked(); };
    addAndMakeVisible (saveButton);
    addAndMakeVisible (loadButton);
    addAndMakeVisible (deleteButton);

    zoomLabel.setText ("ZOOM", juce::dontSendNotification);
    zoomLabel.setFont (AppFonts::heading (12.0f));
    zoomLabel.setColour (juce::Label::textColourId, Theme::accent);
    zoomLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (zoomLabel);
    zoomBox.clear();
    for (size_t i = 0; i < EditorZoom::steps().size(); ++i)
        zoomBox.addItem (juce::String (EditorZoom::steps()[i]) + "%", (int) i + 1);
    zoomBox.setTooltip ("Resize the whole plugin window (you can also drag the window's edge).");
    zoomBox.onChange = [this]
    {
        const int index = zoomBox.getSelectedItemIndex();
        if (index < 0 || index >= (int) EditorZoom::steps().size() || EditorZoom::steps()[(size_t) index] <= 0)
            return;
        if (auto* shell = findParentComponentOfClass<ZoomableEditor>())
            shell->setZoomPercent (EditorZoom::steps()[(size_t) index]);
    };
    addAndMakeVisible (zoomBox);

    donateButton.setTooltip ("TESSAL is free. If you enjoy it, buy Corvane Audio a coffee!");
    donateButton.onClick = [] { juce::URL (donationPage).launchInDefaultBrowser(); };
    addAndMakeVisible (donateButton);

    // Names by which tools and tests find the controls (the knobs carry their parameter IDs).
    const std::pair<juce::Component*, const char*> componentIDs[] = {
        { &bankBox, "bank" },
        { &presetBox, "preset" },
        { &prevButton, "previous" },
        { &nextButton, "next" },
        { &saveButton, "save" },
        { &loadButton, "load" },
        { &deleteButton, "delete" },
        { &zoomBox, "zoom" },
        { &donateButton, "donate" },
        { &typeSelector, "type" },
        { &smartSwitch, "smart" },
        { &tailView, "tail" },
        { &harmonicScope, "scope" },
        { &noteReadout, "note" },
        { &eqView, "eq" },
        { &stereoMeter, "meter" },
        { &presetLabel, "presetCaption" },
        { &zoomLabel, "zoomCaption" },
    };
    for (const auto& [component, id] : componentIDs)
        component->setComponentID (id);

    // The preset bar shows the last choice again without applying it.
    bankBox.clear();
    const auto banks = getPresetBanks();
    for (size_t i = 0; i < banks.size(); ++i)
        bankBox.addItem (banks[i], (int) i + 1);
    bankBox.setSelectedItemIndex (juce::jlimit (0, bankBox.getNumItems() - 1, processor.currentBankIndex),
                                  juce::dontSendNotification);
    populatePresetBox();
    for (int i = 0; i < presetBox.getNumItems(); ++i)
        if (presetBox.getItemText (i) == processor.currentPresetName)
            presetBox.setSelectedItemIndex (i, juce::dontSendNotification);

    renderBackdrop();
    setSize (designWidth, designHeight);
    startTimer (33);
    timerCallback();
}

TessalAudioProcessorEditor::~TessalAudioProcessorEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void TessalAudioProcessorEditor::addKnob (std::unique_ptr<TessalKnob>& knob,
                                          const char* parameterID,
                                          const juce::String& caption,
                                          const juce::String& tooltip,
                                          float captionHeight)
{
    knob = std::make_unique<TessalKnob> (processor.parameters, parameterID, caption, tooltip, captionHeight);
    addAndMakeVisible (*knob);
}

void TessalAudioProcessorEditor::resized()
{
    presetLabel.setBounds (346, 26, 58, 28);
    bankBox.setBounds (404, 26, 124, 28);
    presetBox.setBounds (534, 26, 216, 28);
    prevButton.setBounds (756, 26, 30, 28);
    nextButton.setBounds (790, 26, 30, 28);
    saveButton.setBounds (404, 64, 64, 28);
    loadButton.setBounds (474, 64, 64, 28);
    deleteButton.setBounds (544, 64, 64, 28);
    zoomLabel.setBounds (624, 64, 46, 28);
    zoomBox.setBounds (674, 64, 74, 28);
    donateButton.setBounds (766, 64, 108, 28);

    // A section's inner area: inset at the sides, below the painted title and above the bottom margin.
    const auto area = [] (juce::Rectangle<int> s, int side, int top, int shrink, int floor)
    {
        return juce::Rectangle<int> (s.getX() + side,
                                     s.getY() + top,
                                     std::max (s.getWidth() - 2 * side, 0),
                                     std::max (floor, s.getHeight() - shrink) - floor);
    };
    typeSelector.setBounds (area (kType, 12, 42, 32, 20));
    tailView.setBounds (area (kTail, 12, 40, 30, 20));

    auto space = area (kSpace, 14, 36, 30, 12);
    decayKnob->setBounds (space.removeFromLeft (168));
    space.removeFromLeft (10);
    const int column = space.getWidth() / 3, half = space.getHeight() / 2;
    auto top = space.removeFromTop (half);
    sizeKnob->setBounds (top.removeFromLeft (column));
    preDelayKnob->setBounds (top.removeFromLeft (column));
    characterKnob->setBounds (top);
    dampingKnob->setBounds (space.removeFromLeft (column));
    modulationKnob->setBounds (space.removeFromLeft (column));
    widthKnob->setBounds (space);

    auto smart = area (kSmart, 14, 42, 32, 20);
    auto left = smart.removeFromLeft (196);
    smartSwitch.setBounds (left.removeFromTop (52));
    left.removeFromTop (8);
    noteReadout.setBounds (left.removeFromTop (66));
    left.removeFromTop (4);
    strengthKnob->setBounds (left.removeFromLeft (98));
    duckKnob->setBounds (left);
    smart.removeFromLeft (12);
    harmonicScope.setBounds (smart);

    auto eq = area (kEq, 12, 38, 30, 16);
    eqView.setBounds (eq.removeFromTop (96));
    eq.removeFromTop (12);
    lowCutKnob->setBounds (eq.removeFromLeft (eq.getWidth() / 2));
    highCutKnob->setBounds (eq);

    auto output = area (kOutput, 14, 38, 30, 16);
    stereoMeter.setBounds (output.removeFromRight (24));
    output.removeFromRight (10);
    mixKnob->setBounds (output.removeFromTop (output.getHeight() / 2));
    outputKnob->setBounds (output);
}

int TessalAudioProcessorEditor::getSavedZoomPercent() const { return processor.getSavedZoomPercent(); }

void TessalAudioProcessorEditor::zoomChanged (int percent, bool persist)
{
    const auto& steps = EditorZoom::steps();
    const auto step = std::find (steps.begin(), steps.end(), percent);
    if (step != steps.end())
        zoomBox.setSelectedId ((int) (step - steps.begin()) + 1, juce::dontSendNotification);
    else
        zoomBox.setText (juce::String (percent) + "%", juce::dontSendNotification);
    if (persist)
        processor.setSavedZoomPercent (percent);
}

float TessalAudioProcessorEditor::parameterValue (const char* id) const
{
    return processor.parameters.getRawParameterValue (id)->load();
}

float TessalAudioProcessorEditor::frameMilliseconds() const
{
    return (float) (processor.engine.getSmart().getFftSize() * 1000.0 / processor.engine.getSampleRate());
}

void TessalAudioProcessorEditor::timerCallback()
{
    namespace ID = ParameterIDs;
    const int t = juce::roundToInt (parameterValue (ID::type));
    const int typeIndex = juce::jlimit (0, 2, t);
    const bool smartOn = parameterValue (ID::smart) > 0.5f;

    const int captionIndex = t < 1 ? 0 : (t == 1 ? 1 : 2);
    if (characterKnob->label.getText() != characterCaptions[captionIndex])
        characterKnob->label.setText (characterCaptions[captionIndex], juce::dontSendNotification);
    if (characterKnob->getTooltip() != characterTooltips[captionIndex])
        characterKnob->setTooltip (characterTooltips[captionIndex]);

    if (typeIndex != lastType)
    {
        lastType = typeIndex;
        repaint (juce::Rectangle<int> (kSpace.getX(), kSpace.getY(), kSpace.getWidth(), 28).getIntersection (getLocalBounds()));
    }

    const float preDelay = parameterValue (ID::preDelay), frameMs = frameMilliseconds();
    const float effective = parameterValue (ID::smart) > 0.5f && preDelay < frameMs ? frameMs : preDelay;
    preDelayKnob->setDisplayOverride (effective > preDelay + 0.5f ? juce::String (juce::roundToInt (effective)) + " ms min"
                                                                  : juce::String());

    const float strengthAlpha = smartOn ? 1.0f : 0.5f;
    if (strengthKnob->getAlpha() != strengthAlpha)
        strengthKnob->setAlpha (strengthAlpha);

    LiveLevels::Published published;
    published.blockCount = processor.blockCount.load();
    published.blockSize = processor.lastBlockSize.load();
    published.sampleRate = processor.engine.getSampleRate();
    published.levels = {
        processor.outputPeakL.load(), processor.outputPeakR.load(), processor.wetPeak.load(), processor.activeAlgorithms.load()
    };
    if (liveLevels.update (published, typeIndex, juce::Time::getMillisecondCounterHiRes()))
        processor.meterRestRequested = true;
    const auto& levels = liveLevels.shown();

    if (levels.activeAlgorithms != typeSelector.lastActiveMask)
    {
        typeSelector.lastActiveMask = levels.activeAlgorithms;
        typeSelector.repaint();
    }

    const float wetDb = std::max (levels.wet > 0.000001f ? 20.0f * std::log10 (levels.wet) : -120.0f, -66.0f);
    const float values[] = { parameterValue (ID::type),
                             effective,
                             parameterValue (ID::decay),
                             parameterValue (ID::size),
                             parameterValue (ID::damping),
                             parameterValue (ID::character),
                             preDelay,
                             parameterValue (ID::smart) };
    float* shown[] = { &tailView.shownType,    &tailView.shownPreDelayMs, &tailView.shownDecay,    &tailView.shownSize,
                       &tailView.shownDamping, &tailView.shownCharacter,  &tailView.shownPreDelay, &tailView.shownSmart };
    // Small moves of the wet level are not worth a repaint, but reaching the floor always shows.
    bool changed = std::abs (wetDb - tailView.shownWetDb) > 0.3f || (wetDb <= -66.0f && tailView.shownWetDb > -66.0f);
    for (size_t i = 0; i < 8; ++i)
        changed = changed || *shown[i] != values[i];
    if (changed)
    {
        for (size_t i = 0; i < 8; ++i)
            *shown[i] = values[i];
        tailView.shownWetDb = wetDb;
        tailView.repaint();
    }

    harmonicScope.update (processor.engine.getSmart().getPublished().copy(), smartOn);
    const auto& snapshot = harmonicScope.shown;

    noteReadout.update (snapshot, smartOn);

    const float glow = juce::jlimit (0.0f, 1.0f, snapshot.reductionDb / -6.0f);
    if (std::abs (glow - smartSwitch.glow) > 0.02f)
    {
        smartSwitch.glow = glow;
        smartSwitch.repaint();
    }

    const float lowCut = parameterValue (ID::lowCut), highCut = parameterValue (ID::highCut);
    if (!juce::approximatelyEqual (lowCut, eqView.shownLowCut) || !juce::approximatelyEqual (highCut, eqView.shownHighCut))
    {
        eqView.shownLowCut = lowCut;
        eqView.shownHighCut = highCut;
        eqView.repaint();
    }

    stereoMeter.setPeaks (levels.outputL, levels.outputR);
}
