#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A circular float delay line: a power-of-two buffer, an index mask and a 64-bit write index.
// Delays are counted back from the write index; reads must not reach closer than the
// interpolation needs (1 sample for linear reads after a write, 2 for cubic reads before it).
class DelayLine
{
public:
    // Sizes the line for delays up to maxDelaySamples (the only call that allocates) and clears it.
    void prepare (int maxDelaySamples)
    {
        size_t length = 16;
        while (length < static_cast<size_t> (maxDelaySamples) + 8)
            length <<= 1;
        buffer.assign (length, 0.0f);
        mask = length - 1;
        writeIndex = 0;
    }

    void reset() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
    }

    float getMaxDelay() const noexcept { return static_cast<float> (buffer.size()) - 4.0f; }

    void write (float x) noexcept
    {
        buffer[writeIndex & mask] = x;
        ++writeIndex;
    }

    // The sample written `delay` writes ago (1 = the most recent one).
    float readInteger (int delay) const noexcept { return buffer[(writeIndex - static_cast<uint64_t> (delay)) & mask]; }

    // Where a linear read at `delay` lands, for callers that read the same delay many times.
    struct LinearTap
    {
        uint32_t back;
        float fraction;
    };

    static LinearTap linearTap (float delay) noexcept
    {
        const int whole = static_cast<int> (delay);
        const float fraction = delay - static_cast<float> (whole);
        const bool between = fraction > 0.0f;
        return { static_cast<uint32_t> (whole + (between ? 1 : 0)), between ? 1.0f - fraction : 0.0f };
    }

    // The two neighbours of a linear read: x0 at position writeIndex - back, x1 one later.
    void readLinearPair (uint32_t back, float& x0, float& x1) const noexcept
    {
        const uint64_t i = writeIndex - back;
        x0 = buffer[i & mask];
        x1 = buffer[(i + 1) & mask];
    }

    // A cubic read at a placement computed earlier with linearTap.
    float readCubic (LinearTap tap) const noexcept
    {
        const uint64_t i = writeIndex - tap.back;
        return hermite (buffer[(i - 1) & mask], buffer[i & mask], buffer[(i + 1) & mask], buffer[(i + 2) & mask], tap.fraction);
    }

    float readLinear (LinearTap tap) const noexcept
    {
        float x0, x1;
        readLinearPair (tap.back, x0, x1);
        return x0 + tap.fraction * (x1 - x0);
    }

    // 4-point cubic Hermite interpolation at position writeIndex - delay.
    float readCubic (float delay) const noexcept
    {
        const auto [i, f] = split (delay);
        const float c1 = buffer[(i - 1) & mask];
        const float c2 = buffer[i & mask];
        const float c3 = buffer[(i + 1) & mask];
        const float c4 = buffer[(i + 2) & mask];
        return hermite (c1, c2, c3, c4, f);
    }

    // The four neighbours of a cubic read at position writeIndex - back, for callers that
    // interpolate several lines at once.
    void readCubicNeighbours (uint32_t back, float& c1, float& c2, float& c3, float& c4) const noexcept
    {
        const uint64_t i = writeIndex - back;
        c1 = buffer[(i - 1) & mask];
        c2 = buffer[i & mask];
        c3 = buffer[(i + 1) & mask];
        c4 = buffer[(i + 2) & mask];
    }

    static float hermite (float c1, float c2, float c3, float c4, float f) noexcept
    {
        return c2
               + f
                     * (0.5f * (c3 - c1)
                        + f * (c1 - 2.5f * c2 + 2.0f * c3 - 0.5f * c4 + f * (0.5f * (c4 - c1) + 1.5f * (c2 - c3))));
    }

private:
    struct Position
    {
        uint64_t index;
        float fraction;
    };

    // floor (writeIndex - delay) and its fraction, without forming a large float position and
    // without a library call for the rounding. Delays are never negative.
    Position split (float delay) const noexcept
    {
        const auto tap = linearTap (delay);
        return { writeIndex - tap.back, tap.fraction };
    }

    std::vector<float> buffer;
    uint64_t mask = 0;
    uint64_t writeIndex = 0;
};

// Allpass on a delay line with an integer length N: d = x[n-N]; v = in - g*d; out = g*v + d.
inline float processAllpass (DelayLine& line, int length, float gain, float in) noexcept
{
    const float d = line.readInteger (length);
    const float v = in - gain * d;
    line.write (v);
    return gain * v + d;
}

// Delay line capacity in samples for a maximum of `seconds`, rounded to the nearest sample.
inline int samplesFor (double seconds, double sampleRate)
{
    return static_cast<int> (std::lround (seconds * sampleRate));
}
