#pragma once

#include <algorithm>

#include "engine/dsp/FastMath.h"

// The two ways a value glides toward a new setting. Both step once per sample; snap() jumps
// to the target (a reset, or the first block after prepare).

// A one-pole smoother: current moves toward target by (target - current) * coef per step.
struct OnePole
{
    float current = 0.0f, target = 0.0f, coef = 1.0f;

    void step() noexcept { current += (target - current) * coef; }
    void snap() noexcept { current = target; }

    // Once a step no longer changes the value, no later step will: the smoother is at rest.
    bool atRest() const noexcept { return current + (target - current) * coef == current; }

    // Steps n times, keeping the value after each step.
    void run (float* values, int n) noexcept
    {
        if (atRest())
            std::fill (values, values + n, current);
        else
            for (int i = 0; i < n; ++i)
            {
                step();
                values[i] = current;
            }
    }
};

// A glide at a bounded speed: current moves toward target by at most maxStep per step and then
// lands on it exactly. Delay times glide this way, so that a moving read never bends the pitch
// by more than maxStep.
struct Slew
{
    float current = 0.0f, target = 0.0f, maxStep = 0.0f;

    void step() noexcept { current = FastMath::slewToward (current, target, maxStep); }
    void snap() noexcept { current = target; }
    bool atRest() const noexcept { return current == target; }
};
