#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ReverbEngine.h"

// The SMART on/off key: a lamp that glows harder the more SMART cuts, its name and an ON/OFF pill.
class SmartSwitch : public juce::ToggleButton
{
public:
    SmartSwitch();
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // How hard the lamp glows, 0..1 (the editor's refresh hands it SMART's reduction); repaints
    // only for a visible change.
    void setGlow (float newGlow);

private:
    static constexpr float lampRadius = 6.0f;
    juce::Point<float> lampCentre() const noexcept;
    // Everything the lamp can light, its glow included.
    juce::Rectangle<float> lampHalo() const noexcept;

    float glow = 0.0f;
};

// The output level: two channels of 20 segments, showing the peaks the editor's refresh hands it.
class StereoMeter : public juce::Component
{
public:
    StereoMeter();
    // Read by assistive technology as a short text of what it shows.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The rounding of its recessed well's corners.
    static constexpr float wellCorner = 3.0f;

    void paint (juce::Graphics&) override;

    // New linear peaks; repaints only the segments that light or go dark.
    void setPeaks (float left, float right);

    // How many segments light for a linear peak.
    static int litSegments (float peak) noexcept;
    // Segment index (1 at the bottom .. 20) of a channel (0 left, 1 right).
    juce::Rectangle<float> segment (int channel, int index) const noexcept;

    float peakL = 0.0f, peakR = 0.0f;
};

// The magnitude response of the wet low cut and high cut, drawn for the cutoffs handed to it.
class EqResponseView : public juce::Component
{
public:
    EqResponseView();
    // Read by assistive technology as a short text of what it shows.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The rounding of its recessed well's corners.
    static constexpr float wellCorner = 4.0f;

    void paint (juce::Graphics&) override;

    // The drawn level in dB (floored at -30) at a frequency for the two cutoffs.
    static float levelDb (float frequency, float lowCut, float highCut) noexcept;

    // The cutoffs in Hz (the parameters' raw values); repaints when they change.
    void update (float lowCut, float highCut);

private:
    float shownLowCut = ReverbEngine::defaults.lowCut, shownHighCut = ReverbEngine::defaults.highCut;
};

// A pill with a coffee cup and the button's text.
class DonateButton : public juce::Button
{
public:
    DonateButton();
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The body colour for the button's state.
    static juce::Colour bodyColour (bool highlighted, bool down);
};
