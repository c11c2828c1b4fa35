#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture of the reverb's energy over time as the settings shape it: pre-delay, early
// reflections, the decay on a dB scale, the faster fall of the highs, and the live wet level.
// The editor's refresh writes the shown values; painting reads nothing else.
class TailView : public juce::Component
{
public:
    void paint (juce::Graphics&) override;

    // What paint derives from the shown values.
    bool smartExtendsPreDelay() const noexcept { return shownSmart > 0.5f && shownPreDelay + 0.5f < shownPreDelayMs; }
    juce::String preDelayText() const;
    juce::String rt60Text() const;
    // The factor by which the highs die faster than the tail (1 when damping is off).
    float highsFactor() const noexcept;
    // The time-axis ticks drawn, as (x, label), for the component's current width.
    std::vector<std::pair<float, juce::String>> timeTicks() const;

    float shownType = 1.0f;
    float shownPreDelayMs = 30.0f; // in effect, which with SMART on may exceed the knob
    float shownDecay = 2.2f;
    float shownSize = 0.5f;
    float shownDamping = 7000.0f;
    float shownCharacter = 0.5f;
    float shownPreDelay = 30.0f; // the knob
    float shownSmart = 1.0f;
    float shownWetDb = -90.0f;
};
