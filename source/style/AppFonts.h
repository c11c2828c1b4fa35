#pragma once

#include <juce_graphics/juce_graphics.h>

// The only source of fonts: the typefaces compiled into the program, at a height in pixels.
namespace AppFonts
{
juce::Font ui (float height);         // Roboto Condensed: body text, menus, boxes, buttons
juce::Font heading (float height);    // Roboto Condensed Bold: titles, captions
juce::Font numeric (float height);    // Roboto Condensed Bold: numbers and readouts
juce::Font brand (float height);      // Permanent Marker: the sprayed wordmark
juce::Font industrial (float height); // Black Ops One: stencilled labels
juce::Font mono (float height);       // Rubik Mono One: the note name
} // namespace AppFonts
