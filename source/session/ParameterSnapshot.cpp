/*
 * Reads and writes every parameter at once as normalised values, indexed by position in
 * ParameterIDs::all.
 */
#include "session/ParameterSnapshot.h"

// Each entry is getValue's normalised 0-to-1 value, not the value in real units.
ParameterSnapshot takeSnapshot (juce::AudioProcessorValueTreeState& parameters)
{
    ParameterSnapshot values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameters.getParameter (ParameterIDs::all[i])->getValue();
    return values;
}

void applySnapshot (juce::AudioProcessorValueTreeState& parameters,
                    const ParameterSnapshot& values,
                    const std::array<bool, ParameterIDs::all.size()>& keep)
{
    // Kept parameters stay nullptr here, so all three passes below skip them.
    std::array<juce::RangedAudioParameter*, ParameterIDs::all.size()> changed{};
    for (size_t i = 0; i < values.size(); ++i)
        if (!keep[i])
            changed[i] = parameters.getParameter (ParameterIDs::all[i]);
    for (auto* parameter : changed)
        if (parameter != nullptr)
            parameter->beginChangeGesture();
    // Values are normalised, just as takeSnapshot stored them.
    for (size_t i = 0; i < values.size(); ++i)
        if (changed[i] != nullptr)
            changed[i]->setValueNotifyingHost (values[i]);
    for (auto* parameter : changed)
        if (parameter != nullptr)
            parameter->endChangeGesture();
}
