#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The panel's layout in design coordinates (the panel before zoom): every rectangle the editor
// places or paints, in one table.
namespace EditorLayout
{
inline constexpr int designWidth = 1100, designHeight = 690;

inline const juce::Rectangle<int> kHeader{ 20, 18, 1060, 88 }, kType{ 20, 124, 240, 236 }, kSpace{ 270, 124, 540, 236 },
    kTail{ 820, 124, 260, 236 }, kSmart{ 20, 370, 640, 286 }, kEq{ 670, 370, 200, 286 }, kOutput{ 880, 370, 200, 286 },
    kFooter{ 20, 660, 1060, 16 };

// The six raised sections in painting order.
inline const std::array<juce::Rectangle<int>, 6> kSections{ kType, kSpace, kTail, kSmart, kEq, kOutput };

// The hazard strip under the header.
inline const juce::Rectangle<int> kStrip{ 20, 108, 1060, 8 };

// The header's controls: the preset bar, the zoom box with its caption, the donation button.
inline const juce::Rectangle<int> kPresetBar{ 346, 26, 474, 66 }, kZoomCaption{ 624, 64, 46, 28 }, kZoomBox{ 674, 64, 74, 28 },
    kDonate{ 766, 64, 108, 28 };

// Inside the preset bar, in its own coordinates: the first row picks, the second saves and loads.
namespace PresetBarLayout
{
inline const juce::Rectangle<int> caption{ 0, 0, 58, 28 }, bank{ 58, 0, 124, 28 }, preset{ 188, 0, 216, 28 },
    previous{ 410, 0, 30, 28 }, next{ 444, 0, 30, 28 }, save{ 58, 38, 64, 28 }, load{ 128, 38, 64, 28 },
    remove{ 198, 38, 64, 28 };
} // namespace PresetBarLayout

// The session tools. In the header between the donation button and the logo: the A/B slots with
// the copy button above, undo and redo below. The mix lock in the Output section's title bar, over
// the Dry/Wet knob, and the tail's Clear button in the Tail section's title bar.
inline const juce::Rectangle<int> kSlotA{ 880, 26, 26, 28 }, kSlotB{ 908, 26, 26, 28 }, kCopySlot{ 938, 26, 36, 28 },
    kUndo{ 880, 64, 45, 28 }, kRedo{ 929, 64, 45, 28 }, kMixLock{ 948, 374, 76, 20 }, kClearTail{ 968, 128, 56, 20 };

// FREEZE, a parameter's switch, in the Tail section's title bar beside Clear.
inline const juce::Rectangle<int> kFreeze{ 896, 128, 66, 20 };

// Where the sprayed wordmark sits in the header.
inline const juce::Rectangle<int> kLogo{ kHeader.getX() + 2, kHeader.getY() - 6, 300, 92 };
} // namespace EditorLayout
