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

    size_t getLength() const noexcept { return buffer.size(); }
    float getMaxDelay() const noexcept { return static_cast<float> (buffer.size()) - 4.0f; }

    void write (float x) noexcept
    {
        buffer[writeIndex & mask] = x;
        ++writeIndex;
    }

    // The sample written `delay` writes ago (1 = the most recent one).
    float readInteger (int delay) const noexcept { return buffer[(writeIndex - static_cast<uint64_t> (delay)) & mask]; }

    // Linear interpolation at position writeIndex - delay.
    float readLinear (float delay) const noexcept
    {
        const auto [i, f] = split (delay);
        const float x0 = buffer[i & mask];
        const float x1 = buffer[(i + 1) & mask];
        return x0 + f * (x1 - x0);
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

    // floor (writeIndex - delay) and its fraction, without forming a large float position.
    Position split (float delay) const noexcept
    {
        const float whole = std::ceil (delay);
        return { writeIndex - static_cast<uint64_t> (whole), whole - delay };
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
