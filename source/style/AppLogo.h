#pragma once

#include <juce_graphics/juce_graphics.h>

namespace AppLogo
{
// Corvane Audio's mark (600 x 400, transparent), decoded once per process.
juce::Image image();
} // namespace AppLogo
