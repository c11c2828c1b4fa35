#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

// What all the DSP code shares: the circle's constants, in double for coefficients and in float
// for the audio path (the same float values the literals give), and limiting a value to a range.
namespace Dsp
{
inline constexpr double pi = 3.14159265358979323846;
inline constexpr double twoPi = 2.0 * pi;
inline constexpr float piFloat = static_cast<float> (pi);
inline constexpr float twoPiFloat = static_cast<float> (twoPi);
inline constexpr float halfPiFloat = static_cast<float> (0.5 * pi);

// Where a filter's knob reads "Off": a low-pass (damping, the high cut) set at or above
// lowPassOffHz and the low cut's high-pass set at or below highPassOffHz are left open.
inline constexpr float lowPassOffHz = 19900.0f;
inline constexpr float highPassOffHz = 20.5f;

// The gain for one pass of a loop that lasts loopSeconds, in a tail that falls by 60 dB in
// rt60 seconds.
inline double loopGainForDecay (double loopSeconds, double rt60) noexcept { return std::pow (10.0, -3.0 * loopSeconds / rt60); }

// x limited to lower..upper. A NaN gives lower, so that a damaged value can never index past a
// buffer.
template <typename T>
constexpr T limit (T lower, T upper, T x) noexcept
{
    return std::min (std::max (lower, x), upper);
}

// Whether any of the n values exceeds level in magnitude or is not a number.
inline bool anyAbove (const float* values, size_t n, float level) noexcept
{
    bool above = false;
    for (size_t i = 0; i < n; ++i)
        above |= !(std::abs (values[i]) <= level);
    return above;
}
} // namespace Dsp
