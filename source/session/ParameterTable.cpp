/*
 * Turns parameter values into the texts that knobs and hosts show, and parses typed text back into
 * values in real units. Frequency texts use the row's Off points. A row is looked up by its ID.
 */
#include "session/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
// Rounds halves away from zero, as the value texts promise (JUCE's roundToInt rounds halves to even).
juce::String roundedInt (double value) { return juce::String (static_cast<long long> (std::llround (value))); }

// The default Off points, at minus and plus ParameterRows::never, are beyond any finite value, so
// rows that keep them never read Off.
bool isOff (const ParameterInfo& row, float value) { return value <= row.offBelow || value >= row.offAbove; }
// True when an Off point sits at or inside an end of the row's range, so that some value can read
// Off.
bool hasOffPoint (const ParameterInfo& row) { return row.offBelow >= row.start || row.offAbove <= row.end; }
} // namespace

namespace ParameterText
{
// 0.125 becomes 12.5, which rounds to "13%".
juce::String percent (const ParameterInfo&, float value) { return roundedInt (value * 100.0) + "%"; }

juce::String milliseconds (const ParameterInfo&, float value) { return roundedInt (value) + " ms"; }

// Two decimals below ten seconds and one from ten up: 2.5 reads "2.50 s" and 12.3 reads "12.3 s".
juce::String seconds (const ParameterInfo&, float value) { return juce::String (value, value < 10.0f ? 2 : 1) + " s"; }

juce::String hertz (const ParameterInfo& row, float value)
{
    if (isOff (row, value))
        return "Off";
    // 1500 reads "1.5 kHz" and 250.4 reads "250 Hz".
    if (value >= 1000.0f)
        return juce::String (value / 1000.0f, 1) + " kHz";
    return roundedInt (value) + " Hz";
}

juce::String decibels (const ParameterInfo&, float value)
{
    // A remainder within half a display step of zero shows as 0.0 dB, never as "-0.0 dB".
    if (std::abs (value) < 0.05f)
        value = 0.0f;
    // 3 reads "+3.0 dB"; negative values carry their own minus sign.
    return (value > 0.05f ? "+" : "") + juce::String (value, 1) + " dB";
}

juce::String choice (const ParameterInfo&, float value)
{
    // The stored index is rounded first, then passed through algorithmAt and indexOf before it
    // picks a name.
    return algorithmNames[indexOf (algorithmAt (static_cast<int> (std::lround (value))))];
}

juce::String toggle (const ParameterInfo&, float value) { return value > 0.5f ? "On" : "Off"; }

float number (const ParameterInfo&, const juce::String& text) { return text.getFloatValue(); }

// "50" or "50%" gives 0.5.
float percentage (const ParameterInfo&, const juce::String& text) { return text.getFloatValue() / 100.0f; }

float duration (const ParameterInfo&, const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    const auto value = lower.getFloatValue();
    // "250 ms" gives 0.25, while "3" or "3 s" gives 3, both in seconds.
    return lower.endsWith ("ms") ? value / 1000.0f : value;
}

// "Off" is the end of the range where the filter opens; "k" multiplies by a thousand.
float frequency (const ParameterInfo& row, const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    if (lower == "off" && hasOffPoint (row))
        return row.offAbove <= row.end ? row.end : row.start;
    const auto value = lower.getFloatValue();
    // "2.5k" or "2.5 kHz" gives 2500; a 'k' anywhere in the text counts.
    return lower.containsChar ('k') ? value * 1000.0f : value;
}

float choiceIndex (const ParameterInfo&, const juce::String& text)
{
    // Names must match exactly, case included; any other text gives -1.
    for (size_t i = 0; i < algorithmNames.size(); ++i)
        if (text == algorithmNames[i])
            return static_cast<float> (i);
    return -1.0f;
}
} // namespace ParameterText

const ParameterInfo& parameterInfo (std::string_view id) noexcept
{
    const auto index = ParameterIDs::indexOf (id);
    jassert (index < numParameters);
    // An unknown ID trips the assertion in debug builds. Otherwise the index is clamped, so an
    // unknown ID gets the last row.
    return parameterTable[std::min (index, numParameters - 1)];
}
