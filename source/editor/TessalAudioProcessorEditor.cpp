/*
 * Builds the panel and keeps it current. The constructor adds every control and display, gives
 * each a component ID, and starts a timer whose tick reads the parameters and the processor's
 * published values into the displays. resized lays each section out inside its design rectangle
 * and hands the displays' new bounds to the faceplate as wells, which paint draws behind them.
 * Each tick passes one ParameterView through the refresh helpers. The caption helper and the
 * space-title helper share lastType, so showCharacterCaptionFor must run before
 * repaintSpaceTitleOnTypeChange updates it. slowDownWhileResting ends every tick by choosing the
 * next timer interval.
 */
#include "editor/TessalAudioProcessorEditor.h"

#include "style/AppFonts.h"
#include "style/Theme.h"

#include <string_view>

using namespace EditorLayout;

namespace
{
namespace ID = ParameterIDs;

// The Character knob means something else in each algorithm: its caption and tooltip follow the
// type (the parameter table holds PLATE's).
constexpr const ParameterInfo& characterRow = parameterTable[ID::indexOf (ID::character)];
// Indexed by the algorithm index worked out in timerCallback: 0 is Room, 1 takes the table's own
// row, 2 is Spring. The tooltips below keep the same order, and the index must stay within these
// three entries.
const char* const characterCaptions[] = { "EARLY REFL.", characterRow.caption, "DRIP" };
const char* const characterTooltips[] = {
    "Room: level of the early reflections (the first bounces off the walls) against the late tail. Up for a tight, 'real "
    "room' sound; down for a smooth, distant wash.",
    characterRow.tooltip,
    "Spring: the dispersive 'drip' - how strongly each round trip along the spring chirps. Up for surf-guitar boing, down "
    "for a darker, calmer tank.",
};

const char* const donationPage = "https://github.com/sponsors";
} // namespace

// presetBar takes lookAndFeel by reference before that member's constructor has run, since
// lookAndFeel is declared after it.
TessalAudioProcessorEditor::TessalAudioProcessorEditor (TessalAudioProcessor& p)
    : processor (p), presetBar (p.presets, lookAndFeel), typeSelector (*p.parameters.getParameter (ParameterIDs::type))
{
    // Counted on the processor for as long as this editor lives; the destructor takes the count
    // back.
    ++processor.openEditors;
    // Children without a look and feel of their own use the panel's, so every control added below
    // draws with it.
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (presetBar);
    addHeaderControls();
    for (auto* display :
         std::initializer_list<juce::Component*>{ &typeSelector, &tailView, &harmonicScope, &noteReadout, &eqView, &stereoMeter })
        addAndMakeVisible (display);
    addKnobs();
    addSmartSection();
    addFreezeSwitch();
    // The session buttons get their IDs and parents here; their bounds come later, from place() in
    // resized.
    sessionControls.addTo (*this);
    // Undo and redo keys come here from whichever control has the focus, or from the panel.
    setWantsKeyboardFocus (true);
    // The faceplate covers every pixel: what lies behind the panel is never drawn for it.
    setOpaque (true);

    // Names by which tools and tests find the displays (the knobs carry their parameter IDs).
    const std::pair<juce::Component*, const char*> componentIDs[] = {
        { &typeSelector, "type" },   { &smartSwitch, "smart" }, { &freezeSwitch, "freeze" }, { &tailView, "tail" },
        { &harmonicScope, "scope" }, { &noteReadout, "note" },  { &eqView, "eq" },           { &stereoMeter, "meter" },
    };
    for (const auto& [component, id] : componentIDs)
        component->setComponentID (id);
    for (const auto& [display, corner] : wellDisplays())
        display->getProperties().set ("wellBehind", true);

    // Until this exists, createKeyboardFocusTraverser falls back to the component's default
    // traverser.
    keyboard = std::make_unique<KeyboardAccess> (*this);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // The old ring's area is repainted before the new bounds are taken, so both the spot left and
    // the spot reached are redrawn. The margin also covers the ring's stroke.
    keyboard->onRingMoved = [this]
    {
        repaint (focusRing.expanded (2));
        focusRing = keyboard->getRingBounds();
        repaint (focusRing.expanded (2));
    };

    // Setting the size from zero calls resized, which places every child and gives the faceplate
    // its wells.
    setSize (designWidth, designHeight);
    startTimer (liveRefreshMs);
    // One tick at once, so the displays show the current state before the first timer interval has
    // passed.
    timerCallback();
}

TessalAudioProcessorEditor::~TessalAudioProcessorEditor()
{
    // A control with the focus lets it go before anything is taken down, and the reading order
    // goes first: the framework moves the focus on as the controls are removed.
    if (auto* focused = getCurrentlyFocusedComponent(); focused != nullptr && isParentOf (focused))
        focused->giveAwayKeyboardFocus();
    // Released while the look and feel and every control it works with still exist. The members
    // themselves are destroyed only after this body.
    keyboard.reset();
    stopTimer();
    // A look and feel must not be destroyed while a component still uses it, and this one is a
    // member destroyed after the body.
    setLookAndFeel (nullptr);
    --processor.openEditors;
}

void TessalAudioProcessorEditor::addKnobs()
{
    // Each knob's caption, tooltip and caption height come from the table row for its ID. The knob
    // also takes the ID as its component ID and attaches to that parameter.
    const std::pair<std::unique_ptr<TessalKnob>*, const char*> knobs[] = {
        { &decayKnob, ID::decay },         { &sizeKnob, ID::size },         { &preDelayKnob, ID::preDelay },
        { &characterKnob, ID::character }, { &dampingKnob, ID::damping },   { &modulationKnob, ID::modulation },
        { &widthKnob, ID::width },         { &strengthKnob, ID::strength }, { &duckKnob, ID::duck },
        { &lowCutKnob, ID::lowCut },       { &highCutKnob, ID::highCut },   { &mixKnob, ID::mix },
        { &outputKnob, ID::outputGain },
    };
    for (const auto& [knob, parameterID] : knobs)
    {
        const auto& row = parameterInfo (parameterID);
        *knob = std::make_unique<TessalKnob> (processor.parameters, parameterID, row.caption, row.tooltip, row.captionHeight);
        addAndMakeVisible (**knob);
    }
}

void TessalAudioProcessorEditor::addSmartSection()
{
    smartSwitch.setTooltip (parameterInfo (ID::smart).tooltip);
    addAndMakeVisible (smartSwitch);
    // The attachment keeps the switch and the parameter in step both ways, for as long as the
    // attachment lives.
    smartAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ID::smart, smartSwitch);
    noteReadout.setTooltip ("The note SMART hears in the dry signal, its tuning, and how much clashing tail it is removing.");
    harmonicScope.setTooltip (
        "Violet: the reverb tail you hear. Pink: the clashing part SMART removed. Cyan: the dry partials it is listening to.");
}

void TessalAudioProcessorEditor::addFreezeSwitch()
{
    freezeSwitch.setTooltip (parameterInfo (ID::freeze).tooltip);
    addAndMakeVisible (freezeSwitch);
    freezeAttachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, ID::freeze, freezeSwitch);
}

void TessalAudioProcessorEditor::addHeaderControls()
{
    zoomLabel.setText ("ZOOM", juce::dontSendNotification);
    zoomLabel.setFont (AppFonts::heading (12.0f));
    zoomLabel.setColour (juce::Label::textColourId, Theme::accent);
    zoomLabel.setJustificationType (juce::Justification::centredRight);
    // Item IDs are the step index plus one, because a combo box keeps 0 for "nothing selected".
    // zoomChanged uses the same mapping to select an item.
    for (size_t i = 0; i < EditorZoom::steps().size(); ++i)
        zoomBox.addItem (juce::String (EditorZoom::steps()[i]) + "%", (int) i + 1);
    zoomBox.setTooltip ("Resize the whole plugin window (you can also drag the window's edge).");
    zoomBox.onChange = [this]
    {
        // The index is -1 when no item is selected, for example after zoomChanged has shown a
        // percent that is not on the list as text. That case, an index past the list and a
        // non-positive step all leave the zoom alone.
        const int index = zoomBox.getSelectedItemIndex();
        if (index < 0 || index >= (int) EditorZoom::steps().size() || EditorZoom::steps()[(size_t) index] <= 0)
            return;
        // The zoom is applied by the enclosing shell; with no such parent the choice does nothing.
        if (auto* shell = findParentComponentOfClass<ZoomableEditor>())
            shell->setZoomPercent (EditorZoom::steps()[(size_t) index]);
    };
    donateButton.setTooltip ("TESSAL is free. If you enjoy it, buy Corvane Audio a coffee!");
    donateButton.onClick = [] { juce::URL (donationPage).launchInDefaultBrowser(); };

    const std::pair<juce::Component*, const char*> controls[] = { { &zoomLabel, "zoomCaption" },
                                                                  { &zoomBox, "zoom" },
                                                                  { &donateButton, "donate" } };
    for (const auto& [control, id] : controls)
    {
        control->setComponentID (id);
        addAndMakeVisible (control);
    }
}

std::array<std::pair<juce::Component*, float>, 5> TessalAudioProcessorEditor::wellDisplays() noexcept
{
    return { { { &tailView, TailView::wellCorner },
               { &harmonicScope, HarmonicScope::wellCorner },
               { &noteReadout, NoteReadout::wellCorner },
               { &eqView, EqResponseView::wellCorner },
               { &stereoMeter, StereoMeter::wellCorner } } };
}

void TessalAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // An empty ring means no control shows the focus, so nothing is drawn over the children.
    if (focusRing.isEmpty())
        return;
    g.setColour (Theme::cyan);
    g.drawRoundedRectangle (focusRing.toFloat().reduced (1.25f), 5.0f, 2.5f);
}

void TessalAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The faceplate is drawn for the currently selected type.
    artwork.paint (g, (float) getWidth(), (float) getHeight(), typeSelector.getSelected());
}

void TessalAudioProcessorEditor::resized()
{
    presetBar.setBounds (kPresetBar);
    zoomLabel.setBounds (kZoomCaption);
    zoomBox.setBounds (kZoomBox);
    donateButton.setBounds (kDonate);
    sessionControls.place();

    // A section's inner area: inset at the sides, below the painted title and above the bottom margin.
    const auto area = [] (juce::Rectangle<int> s, int side, int top, int shrink, int floor)
    {
        // The height is the section's height less shrink and floor, and never below zero. For a
        // section 100 high with shrink 32 and floor 20: max(20, 68) - 20 = 48. With top 42, that
        // leaves 10 pixels below.
        return juce::Rectangle<int> (s.getX() + side,
                                     s.getY() + top,
                                     std::max (s.getWidth() - 2 * side, 0),
                                     std::max (floor, s.getHeight() - shrink) - floor);
    };
    typeSelector.setBounds (area (kType, 12, 42, 32, 20));
    tailView.setBounds (area (kTail, 12, 40, 30, 20));
    freezeSwitch.setBounds (kFreeze);

    auto space = area (kSpace, 14, 36, 30, 12);
    decayKnob->setBounds (space.removeFromLeft (168));
    space.removeFromLeft (10);
    // Three columns and two rows are cut from what remains after the decay knob and its gap. The
    // last knob of each row takes the remainder of the integer division: a width of 301 gives
    // columns of 100, 100 and 101.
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
    // The meter is a 24-pixel strip at the right, and the mix and output knobs share the rest top
    // and bottom.
    stereoMeter.setBounds (output.removeFromRight (24));
    output.removeFromRight (10);
    mixKnob->setBounds (output.removeFromTop (output.getHeight() / 2));
    outputKnob->setBounds (output);

    // Rebuilt on every resize from the displays' new bounds. Only the scope's well gets a printing
    // callback, which calls the scope's paintPrinting.
    std::vector<PanelArtwork::Well> wells;
    for (const auto& [display, corner] : wellDisplays())
    {
        PanelArtwork::Well well{ display->getBounds(), corner, {} };
        if (display == &harmonicScope)
            well.printing = [this] (juce::Graphics& g) { harmonicScope.paintPrinting (g); };
        wells.push_back (std::move (well));
    }
    artwork.setWells (std::move (wells));
}

int TessalAudioProcessorEditor::getSavedZoomPercent() const { return processor.getSavedZoomPercent(); }

void TessalAudioProcessorEditor::zoomChanged (int percent, bool persist)
{
    const auto& steps = EditorZoom::steps();
    // The matching step is selected without a notification, so onChange does not call back into
    // the shell. A percent that is not on the list is shown as text, which leaves no item
    // selected.
    const auto step = std::find (steps.begin(), steps.end(), percent);
    if (step != steps.end())
        zoomBox.setSelectedId ((int) (step - steps.begin()) + 1, juce::dontSendNotification);
    else
        zoomBox.setText (juce::String (percent) + "%", juce::dontSendNotification);
    // Only with persist does the percent go to the processor.
    if (persist)
        processor.setSavedZoomPercent (percent);
}

TessalAudioProcessorEditor::ParameterView TessalAudioProcessorEditor::readParameters() const
{
    const auto value = [this] (std::string_view id) { return processor.getRawValue (id); };
    // Switch parameters count as on above 0.5.
    const bool smartOn = value (ID::smart) > 0.5f;
    const float preDelay = value (ID::preDelay);
    // With SMART on, the effective pre-delay is at least one SMART frame. For example, a knob at
    // 10 ms with a 42.7 ms frame gives 42.7 ms.
    return { value (ID::type),
             preDelay,
             value (ID::decay),
             value (ID::size),
             value (ID::damping),
             value (ID::character),
             value (ID::lowCut),
             value (ID::highCut),
             smartOn,
             smartOn ? std::max (preDelay, frameMilliseconds()) : preDelay,
             value (ID::freeze) > 0.5f };
}

float TessalAudioProcessorEditor::frameMilliseconds() const
{
    // FFT length in samples divided by the sample rate, in milliseconds: 2048 samples at 48000 Hz
    // is about 42.7 ms.
    return (float) (processor.engine.getSmart().getFftSize() * 1000.0 / processor.engine.getSampleRate());
}

void TessalAudioProcessorEditor::timerCallback()
{
    const auto parameters = readParameters();
    // The raw type value is rounded to the nearest algorithm, then turned into the index the
    // caption tables use.
    const int typeIndex = (int) indexOf (algorithmAt (juce::roundToInt (parameters.type)));
    showCharacterCaptionFor (typeIndex);
    repaintSpaceTitleOnTypeChange (typeIndex);
    showEffectivePreDelay (parameters);
    // The strength knob is dimmed to half while SMART is off.
    strengthKnob->setAlpha (parameters.smartOn ? 1.0f : 0.5f);
    // The reference points into liveLevels, a member, so it stays valid for the rest of the tick.
    const auto& levels = refreshLiveLevels (typeIndex);
    typeSelector.setActiveAlgorithms (levels.activeAlgorithms);
    refreshTailView (parameters, levels);
    refreshSmartDisplays (parameters.smartOn);
    eqView.update (parameters.lowCut, parameters.highCut);
    stereoMeter.setPeaks (levels.outputL, levels.outputR);
    sessionControls.refresh();

    slowDownWhileResting (parameters);
}

void TessalAudioProcessorEditor::slowDownWhileResting (const ParameterView& parameters)
{
    // Every refresh wakes the message thread. While nothing moves (the host stopped, the meters
    // fallen, no setting changed for a second) a few a second are enough to notice the next change;
    // a knob turned then brings the full rate back, the displays following it within one rest tick.
    const double now = juce::Time::getMillisecondCounterHiRes();
    // Exact comparison of every field, so any change at all, however small, counts as a change.
    if (!(parameters == lastParameters))
    {
        lastParameters = parameters;
        lastChangeMs = now;
    }
    // Resting needs the live levels at rest and at least 1000 ms since the last parameter change.
    // A change 400 ms ago keeps the 33 ms rate.
    const bool resting = liveLevels.isResting() && now - lastChangeMs >= 1000.0;
    const int interval = resting ? restingRefreshMs : liveRefreshMs;
    // The timer is restarted only when the interval differs, since restarting it every tick would
    // reset its countdown each time.
    if (getTimerInterval() != interval)
        startTimer (interval);
}

void TessalAudioProcessorEditor::showCharacterCaptionFor (int typeIndex)
{
    // lastType still holds the previous tick's type here, because repaintSpaceTitleOnTypeChange
    // runs after this and updates it.
    if (typeIndex == lastType)
        return; // shown since the type last changed (repaintSpaceTitleOnTypeChange, next, notes it)
    // The caption and the tooltip are set only when they differ from what is shown.
    if (characterKnob->label.getText() != characterCaptions[typeIndex])
        characterKnob->label.setText (characterCaptions[typeIndex], juce::dontSendNotification);
    if (characterKnob->getTooltip() != characterTooltips[typeIndex])
        characterKnob->setTooltip (characterTooltips[typeIndex]);
}

void TessalAudioProcessorEditor::repaintSpaceTitleOnTypeChange (int typeIndex)
{
    if (typeIndex == lastType)
        return;
    lastType = typeIndex;
    // Only the top 28 pixels of the space section are repainted, clipped to the panel.
    repaint (kSpace.withHeight (28).getIntersection (getLocalBounds()));
}

void TessalAudioProcessorEditor::showEffectivePreDelay (const ParameterView& parameters)
{
    const float effective = parameters.effectivePreDelay;
    // Both values are cached, so the text is worked out again only when either one moves.
    if (effective == shownEffectivePreDelay && parameters.preDelay == shownPreDelay)
        return;
    shownEffectivePreDelay = effective;
    shownPreDelay = parameters.preDelay;
    // The override shows only when the effective pre-delay is more than half a millisecond above
    // the knob. For example, a knob at 10 with 42.7 in effect shows "43 ms min". Otherwise the
    // empty text brings back the knob's own value text.
    preDelayKnob->setDisplayOverride (
        effective > parameters.preDelay + 0.5f ? juce::String (juce::roundToInt (effective)) + " ms min" : juce::String());
}

const LiveLevels::Levels& TessalAudioProcessorEditor::refreshLiveLevels (int typeIndex)
{
    LiveLevels::Published published;
    // Each value is read once from the processor's atomics and handed to LiveLevels as one bundle.
    published.blockCount = processor.blockCount.load();
    published.blockSize = processor.lastBlockSize.load();
    published.sampleRate = processor.engine.getSampleRate();
    published.levels = {
        processor.outputPeakL.load(), processor.outputPeakR.load(), processor.wetPeak.load(), processor.activeAlgorithms.load()
    };
    // When update returns true, the processor's meterRestRequested flag is set.
    if (liveLevels.update (published, typeIndex, juce::Time::getMillisecondCounterHiRes()))
        processor.meterRestRequested = true;
    return liveLevels.shown();
}

void TessalAudioProcessorEditor::refreshTailView (const ParameterView& parameters, const LiveLevels::Levels& levels)
{
    TailView::Shown shown;
    shown.type = parameters.type;
    shown.preDelayMs = parameters.effectivePreDelay;
    shown.decay = parameters.decay;
    shown.size = parameters.size;
    shown.damping = parameters.damping;
    shown.character = parameters.character;
    shown.preDelay = parameters.preDelay;
    shown.smart = parameters.smartOn ? 1.0f : 0.0f;
    shown.frozen = parameters.frozen ? 1.0f : 0.0f;
    // Wet peak in decibels. Peaks at or below 0.000001 count as -120 dB, and the result is raised
    // to the view's floor: a peak of 0.1 gives -20 dB.
    shown.wetDb = std::max (levels.wet > 0.000001f ? 20.0f * std::log10 (levels.wet) : -120.0f, TailView::wetFloorDb);
    tailView.update (shown);
}

void TessalAudioProcessorEditor::refreshSmartDisplays (bool smartOn)
{
    // The readout and the lamp show the analysis the scope draws, and change with its pictures.
    if (!harmonicScope.update (processor.engine.getSmart().getPublished().copy(), smartOn))
        return;
    const auto& snapshot = harmonicScope.shown;
    noteReadout.update (snapshot, smartOn);
    // The glow rises linearly to full at 6 dB of reduction: -3 dB gives 0.5, anything below -6 dB
    // gives 1, and a positive value gives 0.
    smartSwitch.setGlow (juce::jlimit (0.0f, 1.0f, snapshot.reductionDb / -6.0f));
}

// The processor's editor is made here, beside the editor, so that the processor's code knows
// nothing of it.
juce::AudioProcessorEditor* TessalAudioProcessor::createEditor()
{
    // The host receives the shell, which owns the panel and scales it.
    return new ZoomableEditor (*this, std::make_unique<TessalAudioProcessorEditor> (*this));
}
