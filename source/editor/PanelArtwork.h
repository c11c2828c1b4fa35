#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The faceplate behind the controls: the panel, its sections and printing, the hazard strip, the
// wordmark and the worn-metal texture over it all (the texture rendered once, at twice the design
// size). Everything on it stands still, so it is drawn once per size on the screen into an image
// of screen pixels, and every repaint of a moving display copies its part back from there.
class PanelArtwork
{
public:
    PanelArtwork();

    // Paints the panel at w x h design pixels; the Space section's subtitle names shownType.
    void paint (juce::Graphics& g, float w, float h, int shownType);

    // The displays' recessed wells, printed on the panel under them (design coordinates) with
    // whatever of the display stands still (its printing, drawn in its own coordinates), so that a
    // display's repaint copies its background instead of drawing it.
    struct Well
    {
        juce::Rectangle<int> bounds;
        float corner;
        std::function<void (juce::Graphics&)> printing;
    };
    void setWells (std::vector<Well> wellsUnderDisplays);

private:
    // Draws the whole faceplate, as paint shows it.
    void render (juce::Graphics& g, float w, float h, int shownType) const;

    juce::Image backdrop, wordmark;
    // The faceplate in screen pixels, and what it was drawn for.
    juce::Image rendered;
    float renderedScale = 0.0f, renderedWidth = 0.0f, renderedHeight = 0.0f;
    int renderedType = -1;
    std::vector<Well> wells;
};
