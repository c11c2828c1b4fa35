#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

#include "engine/algorithm/Algorithm.h"

// The algorithm switch: ROOM, PLATE and SPRING cells with drawn icons and lamps. A click on
// another cell sets "type", and so do the arrow keys while it has the focus (each choice one
// gesture); the lamps also show algorithms still ringing out (handed over by the editor's
// refresh). Assistive technology sees a group of three radio buttons, one per cell.
class TypeSelector : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit TypeSelector (juce::RangedAudioParameter& typeParameter);
    ~TypeSelector() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // The cell under a point, or -1 for the gaps and outside.
    int cellAt (juce::Point<float> point) const noexcept;
    // Cell i's rectangle: three cells of equal height separated by 7-pixel gaps.
    juce::Rectangle<float> cellBounds (int index) const noexcept;

    // The selected cell: the type parameter's value.
    int getSelected() const noexcept { return selected; }
    // Selects a cell, as one gesture.
    void choose (int index);
    // Bit i set while algorithm i is running; repaints when the set changes.
    void setActiveAlgorithms (int mask);

private:
    class Cell;
    std::array<std::unique_ptr<Cell>, numAlgorithms> cells;

    int selected = 1;
    int hovered = -1;
    int activeMask = 0;

    void paintIcon (juce::Graphics&, int index, juce::Rectangle<float> area, juce::Colour colour) const;

    juce::ParameterAttachment attachment;
};
