/*
 * Builds the host's parameters from the parameter table, one per row and in the table's order.
 * Choice rows become choice parameters listing the algorithm names, and toggle rows become
 * booleans. Number rows become floats whose texts pass through the row's own conversion functions.
 */
#include "session/ParameterLayout.h"

#include "session/ParameterTable.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterInfo& row)
{
    // Every parameter carries version hint 1.
    const juce::ParameterID id{ row.id, 1 };
    switch (row.kind)
    {
        case ParameterInfo::Kind::choice:
        {
            juce::StringArray names;
            // The items come from algorithmNames, not from the row's texts, so an item's position
            // is its choice index.
            for (const auto* name : algorithmNames)
                names.add (name);
            return std::make_unique<juce::AudioParameterChoice> (
                id,
                row.name,
                names,
                static_cast<int> (row.defaultValue),
                juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
                    [&row] (const juce::String& text) { return static_cast<int> (row.textToValue (row, text)); }));
        }
        case ParameterInfo::Kind::toggle:
            // A toggle row's default of 1 turns it on, and 0 leaves it off.
            return std::make_unique<juce::AudioParameterBool> (id, row.name, row.defaultValue > 0.5f);
        case ParameterInfo::Kind::number:
            // Numbers leave the switch and are built as the float parameter below.
            break;
    }
    // The lambdas capture row by reference. This holds because every row passed in lives in the
    // static parameterTable, which outlasts the parameters.
    return std::make_unique<juce::AudioParameterFloat> (
        id,
        row.name,
        juce::NormalisableRange<float> (row.start, row.end, row.interval, row.skew),
        row.defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([&row] (float value, int) { return row.valueToText (row, value); })
            .withValueFromStringFunction ([&row] (const juce::String& text) { return row.textToValue (row, text); }));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Rows are added in table order, which is the order hosts list and automate them.
    for (const auto& row : parameterTable)
        layout.add (makeParameter (row));
    return layout;
}
