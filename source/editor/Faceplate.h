#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What is printed and screwed onto the faceplate, in design coordinates: one table that the
// editor paints from and that the layout checks read, so texts and screws are kept apart.
namespace Faceplate
{
struct PrintedText
{
    juce::String text;
    juce::Font font;
    juce::Colour colour;
    juce::Rectangle<float> area;
    juce::Justification justification;
    juce::AffineTransform transform; // applied around the drawing (the signature is tilted)
};

// Section i's title and its code at the top right ("TS-01" ...).
PrintedText sectionTitle (size_t section);
PrintedText sectionCode (size_t section);
// The SPACE strip for a type (0 ROOM, 1 PLATE, 2 SPRING), the SMART strip, the tagline under the
// wordmark, the footer's marquee and the maker's signature.
PrintedText spaceSubtitle (int type);
PrintedText smartSubtitle();
PrintedText tagline();
PrintedText marquee();
PrintedText signature();

// Every text above, for a type.
std::vector<PrintedText> allTexts (int type);

void draw (juce::Graphics&, const PrintedText&);

constexpr float screwRadius = 3.4f;

struct Screw
{
    juce::Point<float> centre;
    int index; // its slot angle: 1..24 on the sections, 99..102 on the faceplate's corners
};

// The screws of the sections and of the faceplate, for a panel of the given size.
std::vector<Screw> screws (float width, float height);
} // namespace Faceplate
