#pragma once

#include <cstdint>
#include <cstring>

// What one pass over a chunk of both channels finds, by the samples' bits: vectorised, and no
// float arithmetic whose order would bind it.
struct SampleScan
{
    bool finite = true, silent = true;
};

inline SampleScan scanSamples (const float* left, const float* right, int n) noexcept
{
    constexpr uint32_t exponent = 0x7f800000u, magnitude = 0x7fffffffu;
    uint32_t nonFinite = 0, nonZero = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t l, r;
        std::memcpy (&l, left + i, sizeof (l));
        std::memcpy (&r, right + i, sizeof (r));
        nonFinite |= ((l & exponent) == exponent) | ((r & exponent) == exponent);
        nonZero |= (l | r) & magnitude; // -0 is silence too
    }
    return { nonFinite == 0, nonZero == 0 };
}
