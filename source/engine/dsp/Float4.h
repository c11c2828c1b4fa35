#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/dsp/FastMath.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

// Four floats in one register (SSE on x86-64, NEON on ARM) through the compiler's vector
// extensions; element-wise arithmetic is the same IEEE arithmetic as the scalar code.
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = int __attribute__ ((vector_size (16)));

inline Float4 load4 (const float* p) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline void store4 (float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }

inline Float4 splat4 (float x) noexcept { return Float4{ x, x, x, x }; }

inline Float4 select4 (Int4 condition, Float4 ifTrue, Float4 ifFalse) noexcept { return condition ? ifTrue : ifFalse; }

inline Float4 min4 (Float4 a, Float4 b) noexcept { return select4 (a < b, a, b); }
inline Float4 max4 (Float4 a, Float4 b) noexcept { return select4 (a > b, a, b); }

inline Float4 abs4 (Float4 x) noexcept
{
    Int4 bits;
    std::memcpy (&bits, &x, sizeof (bits));
    bits &= 0x7fffffff;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

// Square roots, four lanes, each correctly rounded as std::sqrt's.
inline Float4 sqrt4 (Float4 x) noexcept
{
#if defined(__SSE2__)
    return _mm_sqrt_ps (x);
#else
    return Float4{ std::sqrt (x[0]), std::sqrt (x[1]), std::sqrt (x[2]), std::sqrt (x[3]) };
#endif
}

// A comparison's lanes as four bits, lane 0 the lowest.
inline unsigned laneBits (Int4 condition) noexcept
{
    return static_cast<unsigned> ((condition[0] & 1) | (condition[1] & 2) | (condition[2] & 4) | (condition[3] & 8));
}

// The largest magnitude among n samples and `peak`. A NaN is passed over, as std::max (peak, |x|)
// passes over it.
inline float peakMagnitude (const float* x, int n, float peak) noexcept
{
    Float4 peaks = splat4 (peak);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        peaks = max4 (abs4 (load4 (x + i)), peaks);
    float result = std::max (std::max (peaks[0], peaks[1]), std::max (peaks[2], peaks[3]));
    for (; i < n; ++i)
        result = std::max (result, std::abs (x[i]));
    return result;
}

// Transposes the 4 x 4 matrix whose rows are a, b, c, d.
inline void transpose4 (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    const Float4 t0 = __builtin_shufflevector (a, b, 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
    const Float4 t2 = __builtin_shufflevector (c, d, 0, 4, 1, 5);
    const Float4 t3 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector (t0, t2, 0, 1, 4, 5);
    b = __builtin_shufflevector (t0, t2, 2, 3, 6, 7);
    c = __builtin_shufflevector (t1, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector (t1, t3, 2, 3, 6, 7);
}

// e^x for x <= 0, four lanes, to within a few units in the last place: 2^(x log2 e) split into a
// whole power of two, set in the exponent bits, and a polynomial for the fraction.
inline Float4 exp4 (Float4 x) noexcept
{
    x = max4 (x, splat4 (-87.0f));
    const Float4 t = x * 1.44269504088896341f;
    const Int4 whole = __builtin_convertvector(t + select4 (t < 0.0f, splat4 (-0.5f), splat4 (0.5f)), Int4);
    const Float4 f = (t - __builtin_convertvector(whole, Float4)) * 0.69314718055994531f;
    const Float4 p =
        1.0f
        + f
              * (1.0f
                 + f
                       * (0.5f
                          + f
                                * (1.0f / 6.0f
                                   + f * (1.0f / 24.0f + f * (1.0f / 120.0f + f * (1.0f / 720.0f + f * (1.0f / 5040.0f)))))));
    Int4 bits;
    std::memcpy (&bits, &p, sizeof (bits));
    bits += whole << 23;
    Float4 result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
}

// FastMath::advancePhase, four lanes.
inline Float4 advancePhase4 (Float4 phase, Float4 step) noexcept
{
    phase += step;
    return select4 (phase > FastMath::twoPi, phase - FastMath::twoPi, phase);
}

// FastMath::sin, four lanes at once (the same folding and polynomial).
inline Float4 sin4 (Float4 x) noexcept
{
    using FastMath::pi;
    using FastMath::twoPi;
    x = select4 (x > splat4 (pi), x - twoPi, x);
    x = select4 (x > splat4 (0.5f * pi), pi - x, x);
    x = select4 (x < splat4 (-0.5f * pi), -pi - x, x);
    const Float4 x2 = x * x;
    return x
           * (1.0f
              + x2
                    * (-1.0f / 6.0f
                       + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
}

// cos (x) for x in [0, 2pi], four lanes: sin4 of the quarter-turned phase.
inline Float4 cos4 (Float4 x) noexcept { return sin4 (x + 0.5f * FastMath::pi); }
