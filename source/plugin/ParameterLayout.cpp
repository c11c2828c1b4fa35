/*
 * Builds the host's parameter list: a choice for the algorithm type, one switch and thirteen float
 * parameters, added in the order of ParameterIDs::all. Each float gets a range, a function turning
 * its value into display text and one turning typed text back into a value. The helpers before it
 * supply those pairs: frequencies switch to kHz at 1000, percentages are stored as 0 to 1, and the
 * cut and damping parameters show and accept "Off" at one end of their ranges.
 */
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace
{
using ValueToText = std::function<juce::String (float, int)>;
using TextToValue = std::function<float (const juce::String&)>;

// Rounds halves away from zero, as the value texts promise (JUCE's roundToInt rounds halves to even).
juce::String roundedInt (double value) { return juce::String (static_cast<long long> (std::llround (value))); }

// Whole hertz below 1000, one decimal of kHz above: 1500 gives "1.5 kHz", while 999.6 rounds to
// "1000 Hz" because the test looks at the unrounded value.
juce::String hzText (float value)
{
    if (value >= 1000.0f)
        return juce::String (value / 1000.0f, 1) + " kHz";
    return roundedInt (value) + " Hz";
}

// The framework's string-to-float reading: the leading number, anything after it ignored.
float leadingNumber (const juce::String& text) { return text.getFloatValue(); }

// Typed percentages are stored as fractions: "50%" or "50" gives 0.5.
float parsePercent (const juce::String& text) { return leadingNumber (text) / 100.0f; }

// Any 'k' anywhere in the text multiplies by 1000, so "2.5k" and "2.5 kHz" both give 2500.
float parseNumber (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    const auto number = leadingNumber (lower);
    return lower.containsChar ('k') ? number * 1000.0f : number;
}

// "Off", in any case, gives the range end that the display shows as Off, so the text round-trips;
// any other text is read as a number.
TextToValue parseFrequencyOr (float offValue)
{
    return [offValue] (const juce::String& text) { return text.trim().equalsIgnoreCase ("off") ? offValue : parseNumber (text); };
}

juce::String percentText (float value, int) { return roundedInt (value * 100.0) + "%"; }

// Two decimals below 10 seconds, one from there up: 1.5 shows as "1.50 s", 12 as "12.0 s".
juce::String decayText (float value, int) { return juce::String (value, value < 10.0f ? 2 : 1) + " s"; }

// Only a trailing "ms" converts: "350 ms" gives 0.35, "2 s" or "2" gives 2.
float parseDecay (const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    const auto number = leadingNumber (lower);
    return lower.endsWith ("ms") ? number / 1000.0f : number;
}

juce::String outputGainText (float value, int)
{
    // A remainder within half a display step of zero shows as 0.0 dB, never as "-0.0 dB".
    if (std::abs (value) < 0.05f)
        value = 0.0f;
    // Only values above 0.05 get a plus sign: 3 shows as "+3.0 dB", -2.5 as "-2.5 dB".
    return (value > 0.05f ? "+" : "") + juce::String (value, 1) + " dB";
}

// Every parameter's ID carries version 1.
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id,
                                                      const char* name,
                                                      juce::NormalisableRange<float> range,
                                                      float defaultValue,
                                                      ValueToText valueToText,
                                                      TextToValue textToValue = {})
{
    // With no parser given, typed text is read as its leading number.
    if (!textToValue)
        textToValue = leadingNumber;

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ id, 1 },
                                                        name,
                                                        range,
                                                        defaultValue,
                                                        juce::AudioParameterFloatAttributes()
                                                            .withStringFromValueFunction (std::move (valueToText))
                                                            .withValueFromStringFunction (std::move (textToValue)));
}

// A skew below 1 gives more of the control's travel to the low end of the range; 1 keeps it
// linear.
juce::NormalisableRange<float> skewedRange (float start, float end, float interval, float skew)
{
    return { start, end, interval, skew };
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TessalAudioProcessor::createParameterLayout()
{
    namespace ID = ParameterIDs;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto& defaults = ReverbEngine::defaults;

    // The choices are the algorithm names in algorithmNames' order; typed text must match a name
    // exactly, case included, and an unknown name gives -1.
    juce::StringArray typeNames;
    for (const auto* name : algorithmNames)
        typeNames.add (name);
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID{ ID::type, 1 },
        "Type",
        typeNames,
        static_cast<int> (indexOf (defaults.type)),
        juce::AudioParameterChoiceAttributes().withValueFromStringFunction ([typeNames] (const juce::String& text)
                                                                            { return typeNames.indexOf (text); })));

    // Steps of 0.1 ms, shown rounded to whole milliseconds; typed text such as "12 ms" reads as
    // 12.
    layout.add (makeFloat (ID::preDelay,
                           "Pre-Delay",
                           skewedRange (0.0f, 250.0f, 0.1f, 0.5f),
                           defaults.preDelay,
                           [] (float v, int) { return roundedInt (v) + " ms"; }));
    layout.add (makeFloat (ID::size, "Size", skewedRange (0.0f, 1.0f, 0.001f, 1.0f), defaults.size, percentText, parsePercent));
    // Skew 0.35 spreads the short decays from 0.2 s over more of the control.
    layout.add (makeFloat (ID::decay, "Decay", skewedRange (0.2f, 20.0f, 0.01f, 0.35f), defaults.decay, decayText, parseDecay));
    // At 19900 Hz and above the damping shows as Off; typing "off" sets the top, 20000.
    layout.add (makeFloat (
        ID::damping,
        "Damping",
        skewedRange (1000.0f, 20000.0f, 1.0f, 0.4f),
        defaults.damping,
        [] (float v, int) { return v >= 19900.0f ? juce::String ("Off") : hzText (v); },
        parseFrequencyOr (20000.0f)));
    layout.add (makeFloat (
        ID::character, "Character", skewedRange (0.0f, 1.0f, 0.001f, 1.0f), defaults.character, percentText, parsePercent));
    layout.add (makeFloat (
        ID::modulation, "Modulation", skewedRange (0.0f, 1.0f, 0.001f, 1.0f), defaults.modulation, percentText, parsePercent));
    layout.add (
        makeFloat (ID::width, "Width", skewedRange (0.0f, 1.5f, 0.001f, 1.0f), defaults.width, percentText, parsePercent));
    // At 20.5 Hz and below the low cut shows as Off; typing "off" sets the bottom, 20.
    layout.add (makeFloat (
        ID::lowCut,
        "Low Cut",
        skewedRange (20.0f, 1000.0f, 1.0f, 0.4f),
        defaults.lowCut,
        [] (float v, int) { return v <= 20.5f ? juce::String ("Off") : hzText (v); },
        parseFrequencyOr (20.0f)));
    layout.add (makeFloat (
        ID::highCut,
        "High Cut",
        skewedRange (1000.0f, 20000.0f, 1.0f, 0.4f),
        defaults.highCut,
        [] (float v, int) { return v >= 19900.0f ? juce::String ("Off") : hzText (v); },
        parseFrequencyOr (20000.0f)));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ ID::smart, 1 }, "Smart", defaults.smart));
    layout.add (makeFloat (
        ID::strength, "Smart Strength", skewedRange (0.0f, 1.0f, 0.001f, 1.0f), defaults.strength, percentText, parsePercent));
    layout.add (makeFloat (ID::duck, "Duck", skewedRange (0.0f, 1.0f, 0.001f, 1.0f), defaults.duck, percentText, parsePercent));
    layout.add (makeFloat (ID::mix, "Dry/Wet", skewedRange (0.0f, 1.0f, 0.001f, 1.0f), defaults.mix, percentText, parsePercent));
    // No parser is given, so "-6 dB" reads as its leading number, -6.
    layout.add (
        makeFloat (ID::outputGain, "Output Gain", skewedRange (-24.0f, 12.0f, 0.1f, 1.0f), defaults.outputGain, outputGainText));
    return layout;
}
