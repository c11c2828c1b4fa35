/*
 * Compares two JUCE images pixel by pixel, requiring equal bounds first so that images of
 * different sizes fail before any pixel is read.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// Pixel-for-pixel equality of two images.
inline bool identical (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
