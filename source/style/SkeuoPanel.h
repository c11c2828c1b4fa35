#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Stateless painting of the panel's hardware: raised panels, recessed display wells, screws,
// indicator lamps and the spray-painted wordmark. Each call restores any clip or transform it
// sets; the current colour is left as the last one used.
namespace SkeuoPanel
{
// A raised panel with rounded corners, sheen, vignette, edge light and an accent outline.
void paintPanel (juce::Graphics& g, juce::Rectangle<float> bounds, float outlineThickness, juce::Colour fill);

// The dark window every display sits in: inner shadow, rim and a faint grid.
void paintRecessedWell (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize);
// True when the panel behind a display already shows its well (and whatever else of it stands
// still): the editor sets the display's "wellBehind" property when its faceplate image carries them.
bool printedBehind (const juce::Component& display);
// A display's well over its whole bounds, unless the panel behind it already shows it there.
void paintDisplayWell (juce::Graphics& g, const juce::Component& display, float cornerSize);

// A slotted screw head; each index has its own fixed slot angle.
void paintScrew (juce::Graphics& g, juce::Point<float> centre, float radius, int index);

// A round lamp: level 0 dark, 1 fully lit (levels are clamped to 0..1).
void paintLED (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float level);
// How far a lit lamp's glow reaches from its centre.
constexpr float ledHaloRadius (float radius) noexcept { return 3.2f * radius; }

// Renders text as if sprayed with paint (halo, overspray, grain, drips) into a new image of
// width x height scaled by scale; the same inputs always give the same picture. dripPositions,
// when given, receives the x of every drip.
juce::Image createSprayWordmark (const juce::String& text,
                                 const juce::Font& font,
                                 juce::Colour colour,
                                 int width,
                                 int height,
                                 float scale,
                                 int seed,
                                 bool withDrips,
                                 std::vector<float>* dripPositions = nullptr);
} // namespace SkeuoPanel
