#pragma once

#include <algorithm>

// A one-pole smoother: current moves toward target by (target - current) * coef per step.
struct OnePole
{
    float current = 0.0f, target = 0.0f, coef = 1.0f;

    void step() noexcept { current += (target - current) * coef; }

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
