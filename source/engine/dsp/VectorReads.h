#pragma once

#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Float4.h"

// Four cubic reads of one line at once, for four consecutive samples of a block that has not yet
// written the line: lane j reads `back[j]` samples before the block's start (the sample's own
// delay minus its offset in the block). The same arithmetic as DelayLine::readCubic, lane by lane.
inline Float4 readCubic4 (const DelayLine& line, Float4 back) noexcept
{
    const Int4 whole = __builtin_convertvector(back, Int4);
    const Float4 rest = back - __builtin_convertvector(whole, Float4);
    const Int4 between = rest > 0.0f;
    const Int4 wholeBack = whole - between; // a true lane compares as -1
    const Float4 f = select4 (between, 1.0f - rest, splat4 (0.0f));

    // Four consecutive samples usually read four consecutive positions: their sixteen neighbours
    // are then seven samples in a row. Otherwise they are gathered one by one, straight into
    // registers (through arrays they would stall on store forwarding).
    Float4 p1, p2, p3, p4;
    const Int4 consecutive = wholeBack + Int4{ 0, 1, 2, 3 };
    const float* window = line.contiguousFrom ((uint32_t) wholeBack[0] + 1, 7);
    if (window != nullptr && consecutive[1] == consecutive[0] && consecutive[2] == consecutive[0]
        && consecutive[3] == consecutive[0])
    {
        p1 = load4 (window);
        p2 = load4 (window + 1);
        p3 = load4 (window + 2);
        p4 = load4 (window + 3);
    }
    else
    {
        float c[4][4];
        for (size_t j = 0; j < 4; ++j)
            line.readCubicNeighbours ((uint32_t) wholeBack[j], c[0][j], c[1][j], c[2][j], c[3][j]);
        p1 = Float4{ c[0][0], c[0][1], c[0][2], c[0][3] };
        p2 = Float4{ c[1][0], c[1][1], c[1][2], c[1][3] };
        p3 = Float4{ c[2][0], c[2][1], c[2][2], c[2][3] };
        p4 = Float4{ c[3][0], c[3][1], c[3][2], c[3][3] };
    }
    return DelayLine::hermite (p1, p2, p3, p4, f);
}

// The offsets of four consecutive samples from i on.
inline Float4 sampleOffsets4 (int i) noexcept
{
    const auto x = static_cast<float> (i);
    return Float4{ x, x + 1.0f, x + 2.0f, x + 3.0f };
}
