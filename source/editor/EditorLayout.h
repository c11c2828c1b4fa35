#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The panel's sections in design coordinates (the 1100 x 690 panel before zoom).
namespace EditorLayout
{
inline const juce::Rectangle<int> kHeader{ 20, 18, 1060, 88 }, kType{ 20, 124, 240, 236 }, kSpace{ 270, 124, 540, 236 },
    kTail{ 820, 124, 260, 236 }, kSmart{ 20, 370, 640, 286 }, kEq{ 670, 370, 200, 286 }, kOutput{ 880, 370, 200, 286 },
    kFooter{ 20, 660, 1060, 16 };

// The six raised sections in painting order.
inline const std::array<juce::Rectangle<int>, 6> kSections{ kType, kSpace, kTail, kSmart, kEq, kOutput };

// Where the sprayed wordmark sits in the header.
inline const juce::Rectangle<int> kLogo{ kHeader.getX() + 2, kHeader.getY() - 6, 300, 92 };
} // namespace EditorLayout
