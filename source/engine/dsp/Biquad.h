/*
 * Designs second-order low-pass and high-pass filters from a cutoff, sample rate and 2Q, then
 * divides every coefficient by a0 so that process needs no a0 term. Process runs transposed direct
 * form II on the two state floats z1 and z2. Reset clears that state, and holdsAbove reports
 * whether either state value exceeds a level.
 */
#pragma once

#include "engine/dsp/DspMath.h"

#include <cmath>

// A second-order section in transposed direct form II, with Audio EQ Cookbook designs. The
// coefficients are computed in double and stored as floats.
struct Biquad
{
    // The defaults pass input through unchanged, since b0 is 1 and every other coefficient is 0.
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    // alphaDivisor is 2Q: alpha = sin (w) / alphaDivisor.
    static Biquad highPass (double frequency, double sampleRate, double alphaDivisor)
    {
        // Cutoff in radians per sample: 1000 Hz at 48000 Hz gives about 0.131.
        const double w = Dsp::twoPi * frequency / sampleRate;
        const double cosW = std::cos (w), alpha = std::sin (w) / alphaDivisor;
        return normalised ((1.0 + cosW) / 2.0, -(1.0 + cosW), (1.0 + cosW) / 2.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
    }

    static Biquad lowPass (double frequency, double sampleRate, double alphaDivisor)
    {
        const double w = Dsp::twoPi * frequency / sampleRate;
        const double cosW = std::cos (w), alpha = std::sin (w) / alphaDivisor;
        return normalised ((1.0 - cosW) / 2.0, 1.0 - cosW, (1.0 - cosW) / 2.0, 1.0 + alpha, -2.0 * cosW, 1.0 - alpha);
    }

    float process (float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void reset() noexcept { z1 = z2 = 0.0f; }
    // A NaN fails both <= tests, so a damaged state counts as above level.
    bool holdsAbove (float level) const noexcept { return !(std::abs (z1) <= level && std::abs (z2) <= level); }

private:
    // Every coefficient is divided by na0, so the stored a0 is implicitly 1.
    static Biquad normalised (double nb0, double nb1, double nb2, double na0, double na1, double na2)
    {
        Biquad q;
        q.b0 = static_cast<float> (nb0 / na0);
        q.b1 = static_cast<float> (nb1 / na0);
        q.b2 = static_cast<float> (nb2 / na0);
        q.a1 = static_cast<float> (na1 / na0);
        q.a2 = static_cast<float> (na2 / na0);
        return q;
    }
};
