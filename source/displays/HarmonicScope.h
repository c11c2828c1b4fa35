#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/smart/SmartHarmonicFilter.h"

// What SMART does, on a log frequency axis: the tail you hear, the clashing part it removes, the
// dry partials and the detected note; veiled while SMART is off. The editor's refresh feeds it
// through update; painting reads nothing but the members.
class HarmonicScope : public juce::Component, public juce::SettableTooltipClient
{
public:
    HarmonicScope();
    // Read by assistive technology as a short text of what it shows.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The rounding of its recessed well's corners.
    static constexpr float wellCorner = 5.0f;

    void paint (juce::Graphics&) override;
    // What stands still: the grid, the frequency labels and the legend (above the plot, where no
    // curve reaches), drawn over the well. The panel prints it once when it prints the well.
    void paintPrinting (juce::Graphics&) const;

    // One refresh: a snapshot with a new serial moves the curves (the tail as a peak hold falling
    // 2.5 dB per snapshot, the cut smoothed; the first one is taken as it is), and the SMART
    // switch sets the veil. Repaints the plot for every second new snapshot, for a change of the
    // veil, and for a snapshot left undrawn when no new one follows; returns whether it did.
    bool update (const SmartHarmonicFilter::Snapshot& snapshot, bool smartSwitchedOn);

    // False until the audio thread has published its first analysis: the plot stays empty.
    bool hasFrame() const noexcept { return shown.serial != 0; }

    // The plot: below the legend, above the frequency labels.
    juce::Rectangle<float> plotArea() const noexcept;
    // x of a frequency in the plot (50 Hz .. 12 kHz across the width).
    float xOfFrequency (float hz) const noexcept;
    // The highest y that the analysis shown reaches in the plot (its bottom before the first):
    // above it, less the line's width, the plot is bare, so a new picture repaints from there.
    float analysisTop() const noexcept;

    SmartHarmonicFilter::Snapshot shown;
    bool smartOn = true; // the SMART parameter, not the snapshot's: the veil follows the switch at once
    std::array<float, SmartHarmonicFilter::numBands> tailHoldDb{};
    std::array<float, SmartHarmonicFilter::numBands> cutSmoothDb{};

private:
    // y of a level in a plot of the given height (-6 dB at its top, -96 dB at its bottom).
    static float yOfLevel (float levelDb, float plotHeight) noexcept;
    // A dry partial's bar, by its weight (0 .. 1).
    static float partialBarHeight (float weight, float plotHeight) noexcept;
    void paintAnalysis (juce::Graphics&, float plotWidth, float plotHeight) const;
    void paintLegend (juce::Graphics&) const;
    void repaintPlot (bool wholePlot);

    static constexpr int analysesPerPicture = 2;
    int undrawnFrames = 0; // snapshots taken since the plot was last repainted
    // The highest y reached by the analysis last repainted for and by every one taken since.
    float unpaintedTop = 0.0f;
};
