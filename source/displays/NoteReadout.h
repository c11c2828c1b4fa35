#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/smart/SmartHarmonicFilter.h"

// What SMART hears and does: the dry note with a tuning strip, its frequency and the cut.
class NoteReadout : public juce::Component, public juce::SettableTooltipClient
{
public:
    NoteReadout();
    // Read by assistive technology as a short text of what it shows.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The rounding of its recessed well's corners.
    static constexpr float wellCorner = 5.0f;

    void paint (juce::Graphics&) override;

    // Recomputes the texts from a snapshot; repaints only when something shown changed (a change
    // of the tuning by 1 cent or less alone does not count). Returns whether it repainted.
    bool update (const SmartHarmonicFilter::Snapshot& snapshot, bool smartOn);

    juce::String noteText = "--";
    juce::String hzText;
    juce::String dbText;
    float cents = 0.0f;
    float shownReductionDb = 0.0f;
    bool hasNote = false;
    bool smartEnabled = false;

private:
    // What the texts were last made from (nothing yet).
    float madeFromHz = -1.0f, madeFromReductionDb = 1.0f;
    bool madeFromHeld = false, madeFromSmartOn = false;
};
