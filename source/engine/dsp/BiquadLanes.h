#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/dsp/Float4.h"

// Up to four second-order sections side by side, one per lane of a register (transposed direct
// form II, each lane with its own coefficients and state): the same arithmetic as Biquad, lane by
// lane.
struct BiquadLanes
{
    Float4 b0{}, b1{}, b2{}, a1{}, a2{}, z1{}, z2{};

    Float4 process (Float4 x) noexcept
    {
        const Float4 y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // Takes one section's coefficients into a lane, keeping the state.
    void setLane (int lane, const Biquad& q) noexcept
    {
        b0[lane] = q.b0;
        b1[lane] = q.b1;
        b2[lane] = q.b2;
        a1[lane] = q.a1;
        a2[lane] = q.a2;
    }

    void reset() noexcept { z1 = z2 = Float4{}; }
    bool holdsAbove (float level) const noexcept
    {
        const float state[8] = { z1[0], z1[1], z1[2], z1[3], z2[0], z2[1], z2[2], z2[3] };
        return Dsp::anyAbove (state, 8, level);
    }
};
