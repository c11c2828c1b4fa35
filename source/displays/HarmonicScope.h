#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/SmartHarmonicFilter.h"

// What SMART does, on a log frequency axis: the tail you hear, the clashing part it removes, the
// dry partials and the detected note; veiled while SMART is off. The editor's refresh writes the
// members; painting reads nothing else.
class HarmonicScope : public juce::Component, public juce::SettableTooltipClient
{
public:
    void paint (juce::Graphics&) override;

    // x of a frequency in the plot (50 Hz .. 12 kHz across the width).
    float xOfFrequency (float hz) const noexcept;

    SmartHarmonicFilter::Snapshot shown;
    std::array<float, SmartHarmonicFilter::numBands> tailHoldDb {};
    std::array<float, SmartHarmonicFilter::numBands> cutSmoothDb {};
};
