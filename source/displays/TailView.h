#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ReverbEngine.h"

// A picture of the reverb's energy over time as the settings shape it: pre-delay, early
// reflections, the decay on a dB scale (flat, and "FROZEN" for the RT60, while frozen), the
// faster fall of the highs, and the live wet level.
// The editor's refresh hands it the values to show; painting reads nothing else.
class TailView : public juce::Component
{
public:
    TailView();
    // Read by assistive technology as a short text of what it shows.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The rounding of its recessed well's corners.
    static constexpr float wellCorner = 5.0f;

    void paint (juce::Graphics&) override;

    // What paint derives from the shown values.
    bool smartExtendsPreDelay() const noexcept { return shown.smart > 0.5f && shown.preDelay + 0.5f < shown.preDelayMs; }
    juce::String preDelayText() const;
    // The RT60, or "FROZEN" while the tail is held.
    juce::String rt60Text() const;
    bool isFrozen() const noexcept { return shown.frozen > 0.5f; }
    // The factor by which the highs die faster than the tail (1 when damping is off).
    float highsFactor() const noexcept;
    // The time-axis ticks drawn, as (x, label), for the component's current width.
    std::vector<std::pair<float, juce::String>> timeTicks() const;

    // The parameters' raw values and the live wet level; at first the parameters' defaults.
    struct Shown
    {
        float type = (float) indexOf (ReverbEngine::defaults.type);
        float preDelayMs = ReverbEngine::defaults.preDelay; // in effect: with SMART on it may exceed the knob
        float decay = ReverbEngine::defaults.decay;
        float size = ReverbEngine::defaults.size;
        float damping = ReverbEngine::defaults.damping;
        float character = ReverbEngine::defaults.character;
        float preDelay = ReverbEngine::defaults.preDelay; // the knob
        float smart = ReverbEngine::defaults.smart ? 1.0f : 0.0f;
        float frozen = ReverbEngine::defaults.freeze ? 1.0f : 0.0f;
        float wetDb = -90.0f;
    };

    // Takes the values to show; repaints when a setting changed or the wet level moved visibly
    // (small moves are not worth a repaint, but reaching the meter's floor always shows).
    void update (const Shown& next);
    const Shown& getShown() const noexcept { return shown; }

    // The wet level's floor on the drawn scale.
    static constexpr float wetFloorDb = -66.0f;

private:
    // The wet level's meter at the plot's right edge.
    juce::Rectangle<float> wetMeterBounds() const;
    void paintWetMeter (juce::Graphics&, float plotHeight) const;

    Shown shown;
};
