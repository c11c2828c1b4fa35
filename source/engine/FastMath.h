#pragma once

#include "engine/DspMath.h"

#include <cmath>

namespace FastMath
{
inline constexpr float pi = Dsp::piFloat;
inline constexpr float twoPi = Dsp::twoPiFloat;

// sin (x) for x in [-pi, 2pi] to within float rounding (odd Taylor series to x^11 after folding
// into [-pi/2, pi/2]; truncation error below 6e-8). Cheap enough for eight LFOs per sample.
inline float sin (float x) noexcept
{
    if (x > pi)
        x -= twoPi;
    if (x > 0.5f * pi)
        x = pi - x;
    else if (x < -0.5f * pi)
        x = -pi - x;
    const float x2 = x * x;
    return x
           * (1.0f
              + x2
                    * (-1.0f / 6.0f
                       + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
}

// cos (x) for x in [0, 2pi], to within float rounding.
inline float cos (float x) noexcept { return sin (x > pi ? x - 1.5f * pi : x + 0.5f * pi); }

// Advances an LFO phase by one step, wrapping once it passes 2pi.
inline float advancePhase (float phase, float step) noexcept
{
    phase += step;
    return phase > twoPi ? phase - twoPi : phase;
}

// One-pole smoothing coefficient for time constant `seconds`, computed in double.
inline float onePoleCoefficient (double seconds, double sampleRate)
{
    return static_cast<float> (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

// One-pole low-pass coefficient for a cutoff in Hz; 1 (no filtering) at or above 19900 Hz or 0.49 fs.
inline float dampingCoefficient (double cutoffHz, double sampleRate)
{
    if (cutoffHz >= 19900.0 || cutoffHz >= 0.49 * sampleRate)
        return 1.0f;
    return static_cast<float> (1.0 - std::exp (-Dsp::twoPi * cutoffHz / sampleRate));
}

// Moves current toward target by at most maxStep.
inline float slewToward (float current, float target, float maxStep) noexcept
{
    const float diff = target - current;
    if (diff > maxStep)
        return current + maxStep;
    if (diff < -maxStep)
        return current - maxStep;
    return target;
}
} // namespace FastMath
