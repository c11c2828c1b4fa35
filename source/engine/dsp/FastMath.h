#pragma once

#include "engine/dsp/DspMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

// 2^e for e within double's normal range, from its bits.
inline double powerOfTwo (int e) noexcept
{
    const auto bits = static_cast<uint64_t> (e + 1023) << 52;
    double value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

// The phase after `count` calls of advancePhase, to the bit, in a few steps per block. Within a
// binade [2^e, 2^(e+1)) the floats are the multiples of one spacing, so every addition there adds
// the same amount: the step rounded to a multiple of the spacing. The additions that leave the
// binade, the wraps, and steps lying exactly half-way between two multiples (where the rounding
// would depend on the phase) are taken one at a time.
inline float advancePhaseBy (float phase, float step, long long count) noexcept
{
    while (count > 0)
    {
        long long steps = 0;
        double added = 0.0;
        uint32_t bits;
        std::memcpy (&bits, &phase, sizeof (bits));
        const auto biased = static_cast<int> (bits >> 23); // 0 for zero and subnormal phases
        if (biased > 0 && biased < 255 && step > 0.0f)
        {
            // The binade [2^(biased - 127), 2^(biased - 126)) and its spacing, 2^(biased - 150).
            const double top = powerOfTwo (biased - 126), spacing = powerOfTwo (biased - 150);
            const double units = (double) step / spacing;
            // A step of 2^52 spacings or more leaves the binade at once: taken singly below.
            const bool withinBinade = units < 4503599627370496.0;
            const double whole = withinBinade ? (double) (long long) units : 0.0;
            if (withinBinade && units - whole != 0.5)
            {
                added = (units - whole < 0.5 ? whole : whole + 1.0) * spacing;
                if (added == 0.0)
                    return phase; // the step is lost in the rounding: the phase stands still
                // Step j stays in the binade while phase_j + step < top, and does not wrap while
                // phase_(j+1) <= 2pi. The estimate is checked exactly (every sum here is exact
                // in double) and trimmed.
                const double estimate = std::min ((top - phase) / added, ((double) twoPi - phase) / added) + 1.0;
                steps = std::min (count, (long long) estimate);
                const auto fits = [&] (long long k)
                {
                    const double last = phase + (double) (k - 1) * added;
                    return (double) step < top - last && last + added <= (double) twoPi;
                };
                while (steps > 0 && !fits (steps))
                    --steps;
            }
        }
        if (steps > 0)
        {
            phase = static_cast<float> (phase + (double) steps * added);
            count -= steps;
        }
        else
        {
            phase = advancePhase (phase, step);
            --count;
        }
    }
    return phase;
}

// One-pole smoothing coefficient for time constant `seconds`, computed in double.
inline float onePoleCoefficient (double seconds, double sampleRate)
{
    return static_cast<float> (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}

// One-pole low-pass coefficient for a cutoff in Hz; 1 (no filtering) from lowPassOffHz or 0.49 fs up.
inline float dampingCoefficient (double cutoffHz, double sampleRate)
{
    if (cutoffHz >= static_cast<double> (Dsp::lowPassOffHz) || cutoffHz >= 0.49 * sampleRate)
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
