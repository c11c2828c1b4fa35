#pragma once

#include <array>
#include <cstddef>

#include "engine/DspMath.h"

// The three reverb algorithms, in the order of the Type parameter's choices (its raw values
// 0, 1, 2), of the engine's per-algorithm arrays and of the type selector's cells.
enum class Algorithm
{
    room,
    plate,
    spring
};

inline constexpr int numAlgorithms = 3;

// Their names as the host shows the Type parameter's choices.
inline constexpr std::array<const char*, numAlgorithms> algorithmNames{ "Room", "Plate", "Spring" };

inline constexpr std::size_t indexOf (Algorithm algorithm) noexcept { return static_cast<std::size_t> (algorithm); }

// The algorithm a Type value selects: the nearest one for a value out of range.
inline constexpr Algorithm algorithmAt (int index) noexcept
{
    return static_cast<Algorithm> (Dsp::limit (0, numAlgorithms - 1, index));
}
