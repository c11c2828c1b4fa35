#pragma once

// The parameter IDs, by which code names a parameter. They key the parameter tree, the saved
// state, preset records and files and the editor's attachments; everything else about a parameter
// is in its row of the parameter table.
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
inline constexpr const char* freeze = "freeze";

} // namespace ParameterIDs
