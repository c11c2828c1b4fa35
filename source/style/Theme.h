#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's palette: every colour it draws is one of these or JUCE's black, white or
// transparent black.
namespace Theme
{
inline const juce::Colour background{ 0xFF0A0B10 }; // darkest surface, wells, text boxes
inline const juce::Colour panel{ 0xFF12141B };      // faceplate, popup and alert backgrounds
inline const juce::Colour panelLight{ 0xFF191C26 }; // section panels, raised controls
inline const juce::Colour accent{ 0xFFA78BFF };     // values, curves, outlines, titles
inline const juce::Colour brand{ 0xFF6D4AFF };      // selected and lit states, header glow
inline const juce::Colour cyan{ 0xFF22D3EE };       // the dry signal, the tuning needle
inline const juce::Colour clash{ 0xFFFF5C8A };      // what SMART removes
inline const juce::Colour text{ 0xFFF3F5F9 };       // texts
inline const juce::Colour textDim{ 0xFF98A0B3 };    // secondary texts, inactive outlines
inline const juce::Colour meterGood{ 0xFFA78BFF };  // meter, lower zone
inline const juce::Colour meterWarm{ 0xFFD2A8FF };  // meter, middle zone
inline const juce::Colour meterHot{ 0xFFFF4D6A };   // meter, top zone
inline const juce::Colour lampOn{ 0xFF22D3EE };     // a lit indicator lamp
} // namespace Theme
