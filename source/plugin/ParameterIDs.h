#pragma once

#include <array>
#include <cstddef>
#include <string_view>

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

// The position of id in all (all.size() for an unknown ID); evaluated while compiling where the ID
// is a constant.
constexpr std::size_t indexOf (std::string_view id) noexcept
{
    std::size_t i = 0;
    while (i < all.size() && all[i] != id)
        ++i;
    return i;
}
} // namespace ParameterIDs
