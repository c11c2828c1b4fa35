#pragma once

#include <array>

// The fifteen parameter IDs, in the host's parameter order. They key the parameter tree, the saved
// state, preset records and files, the editor's attachments and the engine.
namespace ParameterIDs
{
inline constexpr const char* type = "type";
inline constexpr const char* preDelay = "preDelay";
inline constexpr const char* size = "size";
inline constexpr const char* decay = "decay";
inline constexpr const char* damping = "damping";
inline constexpr const char* character = "character";
inline constexpr const char* modulation = "modulation";
inline constexpr const char* width = "width";
inline constexpr const char* lowCut = "lowCut";
inline constexpr const char* highCut = "highCut";
inline constexpr const char* smart = "smart";
inline constexpr const char* strength = "strength";
inline constexpr const char* duck = "duck";
inline constexpr const char* mix = "mix";
inline constexpr const char* outputGain = "outputGain";

inline constexpr std::array<const char*, 15> all{ type,   preDelay, size,  decay,    damping, character, modulation, width,
                                                  lowCut, highCut,  smart, strength, duck,    mix,       outputGain };
} // namespace ParameterIDs
