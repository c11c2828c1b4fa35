#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The faceplate behind the controls: the panel, its sections and printing, the hazard strip, the
// wordmark and the worn-metal texture over it all (rendered once, at twice the design size).
class PanelArtwork
{
public:
    PanelArtwork();

    // Paints the panel at w x h design pixels; the Space section's subtitle names shownType.
    void paint (juce::Graphics& g, float w, float h, int shownType) const;

private:
    juce::Image backdrop, wordmark;
};
