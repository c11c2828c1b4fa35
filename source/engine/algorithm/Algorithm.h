#pragma once

#include <array>
#include <cstddef>

#include "engine/dsp/DspMath.h"

// The three reverb algorithms, in the order of the Type parameter's choices (its raw values
// 0, 1, 2), of the engine's algorithm set (AlgorithmSet.h, where their classes are listed) and of
// the type selector's cells.
enum class Algorithm
{
    room,
    plate,
    spring
};

inline constexpr int numAlgorithms = 3;

// Their names as the host shows the Type parameter's choices, and the make-up gains that bring
// their outputs to one level.
inline constexpr std::array<const char*, numAlgorithms> algorithmNames{ "Room", "Plate", "Spring" };
inline constexpr std::array<float, numAlgorithms> algorithmMakeUpGains{ 1.11f, 1.0f, 1.61f };

inline constexpr std::size_t indexOf (Algorithm algorithm) noexcept { return static_cast<std::size_t> (algorithm); }

// The algorithm a Type value selects: the nearest one for a value out of range.
inline constexpr Algorithm algorithmAt (int index) noexcept
{
    return static_cast<Algorithm> (Dsp::limit (0, numAlgorithms - 1, index));
}
