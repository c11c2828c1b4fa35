/*
 * Describes every parameter as a constexpr ParameterInfo row, in the host's order. Most rows come
 * from ParameterRows' makers, which take each default from a default-constructed EngineSettings.
 * ParameterIDs::all and indexOf are derived from the table at compile time, so an ID's index is
 * its row's position, and parameterInfo uses that index to find a row. Each row points to a pair
 * of ParameterText functions that turn its real-unit value into text and back.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/EngineSettings.h"
#include "engine/dsp/DspMath.h"
#include "session/ParameterIDs.h"

namespace juce
{
// Declared ahead so the rows can hold pointers to functions returning juce::String without this
// header including JUCE.
class String;
}

// Every fact about every parameter, a row each, in the host's parameter order: the parameter
// layout, the engine's settings, the knobs' captions and tooltips and the documented table all
// follow from it. Adding a parameter is a row here, a member of EngineSettings and its DSP.
struct ParameterInfo
{
    // makeParameter picks the host parameter type from this: a float for number, a choice list for
    // choice, a bool for toggle.
    enum class Kind
    {
        number,
        choice, // the algorithms, by name
        toggle
    };

    // The host ID and the entry in ParameterIDs::all. IDs must differ from one another, because
    // indexOf stops at the first match.
    const char* id;
    const char* name; // as hosts show it
    Kind kind;
    // The NormalisableRange arguments, in real units. A skew below 1 gives the low end more knob
    // travel, as Decay's 0.35 does across 0.2 to 20 s. Choices and toggles run from 0 to their
    // last index in steps of 1.
    float start, end, interval, skew;
    float defaultValue; // in real units; a choice's index, a toggle's 0 or 1

    // The value as its knob and the host show it, and back; both read offBelow/offAbove.
    juce::String (*valueToText) (const ParameterInfo&, float);
    // The parsed value is in real units as well; percentage, for example, returns 0.5 for "50".
    float (*textToValue) (const ParameterInfo&, const juce::String&);
    // At or below offBelow, or at or above offAbove, the value reads "Off" (a filter left open).
    float offBelow, offAbove;

    // Where the value goes in the engine's settings (numbers only; the type and the switch are
    // read by the processor).
    float EngineSettings::*setting;

    // On the panel: the caption under its knob and its height at 100 %, and its tooltip.
    const char* caption;
    // Number rows get 11.5 unless they pass their own height, as Decay, Dry/Wet and Output do with
    // 12.5; choice and toggle rows hold 0.
    float captionHeight;
    // Every row sets a tooltip, choices and toggles included, although those two kinds carry no
    // caption.
    const char* tooltip;
};

namespace ParameterText
{
// Each turns a real-unit value into its display text; of these, only hertz reads the row, for its
// Off points.
juce::String percent (const ParameterInfo&, float);
juce::String milliseconds (const ParameterInfo&, float);
juce::String seconds (const ParameterInfo&, float);
juce::String hertz (const ParameterInfo&, float);
juce::String decibels (const ParameterInfo&, float);
juce::String choice (const ParameterInfo&, float);
juce::String toggle (const ParameterInfo&, float);

// The framework's reading: the leading number, anything after it ignored.
float number (const ParameterInfo&, const juce::String&);
// Divides by 100, because the stored value is a fraction: "50%" gives 0.5.
float percentage (const ParameterInfo&, const juce::String&);
// Reads seconds, or milliseconds when the text ends in "ms".
float duration (const ParameterInfo&, const juce::String&);
// Reads hertz, with "k" for thousands and "Off" for the row's Off end.
float frequency (const ParameterInfo&, const juce::String&);
// Gives an algorithm's index from its exact name, or -1.
float choiceIndex (const ParameterInfo&, const juce::String&);
} // namespace ParameterText

namespace ParameterRows
{
using Kind = ParameterInfo::Kind;
// Each number row's default is its member of this default-constructed EngineSettings, read through
// the row's setting pointer. The toggles' defaults come from its smart and freeze members, so
// changing a default there changes the host's default.
inline constexpr EngineSettings defaults{};
// An Off point beyond any value: that side of the range never reads "Off".
inline constexpr float never = 1.0e30f;

// A number from start to end with the knob's skew, and its texts.
constexpr ParameterInfo number (const char* id,
                                const char* name,
                                std::array<float, 4> range,
                                float EngineSettings::*setting,
                                juce::String (*toText) (const ParameterInfo&, float),
                                float (*fromText) (const ParameterInfo&, const juce::String&),
                                const char* caption,
                                const char* tooltip,
                                float captionHeight = 11.5f,
                                std::array<float, 2> off = { -never, never })
{
    // The braces follow ParameterInfo's member order, so a member added or moved there must be
    // matched here, in toggle and in the Type row. The range is unpacked as start, end, interval,
    // skew, and the Off points default to never on both sides.
    return { id,     name,     Kind::number, range[0], range[1], range[2], range[3],      defaults.*setting,
             toText, fromText, off[0],       off[1],   setting,  caption,  captionHeight, tooltip };
}

// An Off/On switch, read by the processor.
constexpr ParameterInfo toggle (const char* id, const char* name, bool on, const char* tooltip)
{
    // A toggle is a 0-to-1 number in steps of 1, with no engine setting and no caption. Its text
    // is parsed with number, so "1" turns it on.
    return {
        id,     name,  Kind::toggle, 0.0f,    1.0f, 1.0f,   1.0f, on ? 1.0f : 0.0f, ParameterText::toggle, ParameterText::number,
        -never, never, nullptr,      nullptr, 0.0f, tooltip
    };
}
} // namespace ParameterRows

// The element type is deduced as ParameterInfo from the first row. The Type row is written out in
// full because the makers cover only numbers and toggles; its range spans the algorithm indices,
// and its default is the default algorithm's index. A row's position is its index in
// ParameterIDs::all and in every ParameterSnapshot, so inserting a row would shift every later
// parameter's index.
inline constexpr std::array parameterTable{
    ParameterInfo{ ParameterIDs::type,
                   "Type",
                   ParameterInfo::Kind::choice,
                   0.0f,
                   static_cast<float> (numAlgorithms - 1),
                   1.0f,
                   1.0f,
                   static_cast<float> (indexOf (ParameterRows::defaults.type)),
                   ParameterText::choice,
                   ParameterText::choiceIndex,
                   -ParameterRows::never,
                   ParameterRows::never,
                   nullptr,
                   nullptr,
                   0.0f,
                   "The reverb algorithm. ROOM: early reflections + a dense late tail. PLATE: the classic bright, smooth "
                   "studio plate. SPRING: a dispersive spring tank with that chirpy 'drip'. Switching lets the old tail "
                   "ring out instead of cutting it." },
    ParameterRows::number (ParameterIDs::preDelay,
                           "Pre-Delay",
                           { 0.0f, EngineSettings::maxPreDelayMs, 0.1f, 0.5f },
                           &EngineSettings::preDelay,
                           ParameterText::milliseconds,
                           ParameterText::number,
                           "PRE-DELAY",
                           "Gap between the dry sound and the start of the reverb. 30-80 ms keeps a vocal up front. With "
                           "SMART on, the wet can't start earlier than SMART's analysis frame (~43 ms)."),
    ParameterRows::number (ParameterIDs::size,
                           "Size",
                           { 0.0f, 1.0f, 0.001f, 1.0f },
                           &EngineSettings::size,
                           ParameterText::percent,
                           ParameterText::percentage,
                           "SIZE",
                           "How big the space is: room dimensions, plate size or spring length. Changing it glides smoothly."),
    ParameterRows::number (ParameterIDs::decay,
                           "Decay",
                           { 0.2f, 20.0f, 0.01f, 0.35f },
                           &EngineSettings::decay,
                           ParameterText::seconds,
                           ParameterText::duration,
                           "DECAY",
                           "Reverb time (RT60): how long the tail takes to fall by 60 dB.",
                           12.5f),
    ParameterRows::number (ParameterIDs::damping,
                           "Damping",
                           { 1000.0f, 20000.0f, 1.0f, 0.4f },
                           &EngineSettings::damping,
                           ParameterText::hertz,
                           ParameterText::frequency,
                           "DAMPING",
                           "High-frequency damping inside the reverb: the lower, the faster the highs die away (a darker, "
                           "softer tail). Fully right = off.",
                           11.5f,
                           { -ParameterRows::never, Dsp::lowPassOffHz }),
    ParameterRows::number (ParameterIDs::character,
                           "Character",
                           { 0.0f, 1.0f, 0.001f, 1.0f },
                           &EngineSettings::character,
                           ParameterText::percent,
                           ParameterText::percentage,
                           "DIFFUSION",
                           "Plate: how quickly the plate smears a transient into a dense tail. Low = grainy, you hear the "
                           "first repeats; high = instantly smooth."),
    ParameterRows::number (ParameterIDs::modulation,
                           "Modulation",
                           { 0.0f, 1.0f, 0.001f, 1.0f },
                           &EngineSettings::modulation,
                           ParameterText::percent,
                           ParameterText::percentage,
                           "MODULATION",
                           "Slow movement inside the tank. Keeps long tails from ringing metallic; high settings add a "
                           "gentle chorus."),
    ParameterRows::number (ParameterIDs::width,
                           "Width",
                           { 0.0f, 1.5f, 0.001f, 1.0f },
                           &EngineSettings::width,
                           ParameterText::percent,
                           ParameterText::percentage,
                           "WIDTH",
                           "Stereo width of the reverb. 0% = mono, 100% = as the algorithm makes it, up to 150% = extra wide."),
    ParameterRows::number (ParameterIDs::lowCut,
                           "Low Cut",
                           { 20.0f, 1000.0f, 1.0f, 0.4f },
                           &EngineSettings::lowCut,
                           ParameterText::hertz,
                           ParameterText::frequency,
                           "LOW CUT",
                           "High-pass on the reverb (12 dB/oct). Keeps the low end of the mix clean. Fully left = off.",
                           11.5f,
                           { Dsp::highPassOffHz, ParameterRows::never }),
    ParameterRows::number (ParameterIDs::highCut,
                           "High Cut",
                           { 1000.0f, 20000.0f, 1.0f, 0.4f },
                           &EngineSettings::highCut,
                           ParameterText::hertz,
                           ParameterText::frequency,
                           "HIGH CUT",
                           "Low-pass on the reverb (12 dB/oct). Tames sibilance and fizz in the tail. Fully right = off.",
                           11.5f,
                           { -ParameterRows::never, Dsp::lowPassOffHz }),
    ParameterRows::toggle (ParameterIDs::smart,
                           "Smart",
                           ParameterRows::defaults.smart,
                           "SMART listens to the dry signal (a vocal, a lead, keys...) and removes the parts of the reverb tail "
                           "that clash with the notes being played right now - the leftovers of previous notes that beat "
                           "against the new one. Between phrases the tail rings out untouched."),
    ParameterRows::number (ParameterIDs::strength,
                           "Smart Strength",
                           { 0.0f, 1.0f, 0.001f, 1.0f },
                           &EngineSettings::strength,
                           ParameterText::percent,
                           ParameterText::percentage,
                           "STRENGTH",
                           "How hard SMART cuts clashing frequencies out of the tail (up to 20 dB)."),
    ParameterRows::number (ParameterIDs::duck,
                           "Duck",
                           { 0.0f, 1.0f, 0.001f, 1.0f },
                           &EngineSettings::duck,
                           ParameterText::percent,
                           ParameterText::percentage,
                           "DUCK",
                           "Turns the reverb down while the dry signal is loud and lets it bloom in the gaps. Works with "
                           "SMART on or off."),
    ParameterRows::number (ParameterIDs::mix,
                           "Dry/Wet",
                           { 0.0f, 1.0f, 0.001f, 1.0f },
                           &EngineSettings::mix,
                           ParameterText::percent,
                           ParameterText::percentage,
                           "DRY / WET",
                           "Balance between the dry signal and the reverb. The dry stays at full level up to 50%. Use 100% "
                           "on a send.",
                           12.5f),
    ParameterRows::number (ParameterIDs::outputGain,
                           "Output Gain",
                           { -24.0f, 12.0f, 0.1f, 1.0f },
                           &EngineSettings::outputGain,
                           ParameterText::decibels,
                           ParameterText::number,
                           "OUTPUT",
                           "Output gain.",
                           12.5f),
    // After the fifteen of the first release, so that their IDs, automation and states keep
    // their meaning.
    ParameterRows::toggle (ParameterIDs::freeze,
                           "Freeze",
                           ParameterRows::defaults.freeze,
                           "Holds the tail for as long as FREEZE is lit: nothing new enters the reverb, and what is in it "
                           "sustains without decaying. The dry still plays through, and with SMART on, the frozen pad is "
                           "kept in tune with the notes you play over it."),
};

// Sixteen rows, counted from the table, so adding a row also grows ParameterIDs::all,
// ParameterSnapshot and the keep flags.
inline constexpr std::size_t numParameters = parameterTable.size();

namespace ParameterIDs
{
// Every ID, in the host's parameter order.
inline constexpr auto all = []
{
    // Filled inside a constexpr lambda, so all is a compile-time array in which all[i] equals
    // parameterTable[i].id.
    std::array<const char*, numParameters> ids{};
    for (std::size_t i = 0; i < numParameters; ++i)
        ids[i] = parameterTable[i].id;
    return ids;
}();

// The position of id in all (all.size() for an unknown ID); evaluated while compiling where the ID
// is a constant.
constexpr std::size_t indexOf (std::string_view id) noexcept
{
    // The pointer converts to a string_view, so IDs are compared by their text, not by address,
    // and literals from anywhere match. "size" gives 2, "freeze" gives 15 and an unknown ID gives
    // 16.
    std::size_t i = 0;
    while (i < all.size() && all[i] != id)
        ++i;
    return i;
}
} // namespace ParameterIDs

// The row of a known parameter ID.
const ParameterInfo& parameterInfo (std::string_view id) noexcept;
