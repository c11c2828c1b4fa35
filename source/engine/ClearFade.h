#pragma once

#include <algorithm>
#include <cmath>

// Clear tail's fade: a straight fade of the wet to nothing over fadeSeconds, so that no click is
// heard; the wet changes by at most its level / the fade's length per sample on the fade's
// account. Whatever of the chunk comes after the fade's end is silent.
class ClearFade
{
public:
    static constexpr double fadeSeconds = 0.005;

    void prepare (double sampleRate)
    {
        active = false;
        length = left = std::max (1, static_cast<int> (std::lround (fadeSeconds * sampleRate)));
    }
    void start() noexcept { active = true; }
    void cancel() noexcept { active = false; }
    bool isActive() const noexcept { return active; }

    void process (float* wetL, float* wetR, int n) noexcept
    {
        const float step = 1.0f / static_cast<float> (length);
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            left = std::max (0, left - 1);
            const float gain = static_cast<float> (left) * step;
            wetL[i] *= gain;
            wetR[i] *= gain;
        }
    }

    // True once, after the chunk in which the fade reached nothing: the caller then drops what
    // the reverb holds, and the next clear fades from the start again.
    bool finish() noexcept
    {
        if (!active || left > 0)
            return false;
        active = false;
        left = length;
        return true;
    }

private:
    bool active = false;
    int length = 1, left = 0;
};
