#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/dsp/DspMath.h"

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

    // Whether any stored sample exceeds level in magnitude.
    bool holdsAbove (float level) const noexcept { return Dsp::anyAbove (buffer.data(), buffer.size(), level); }

    float getMaxDelay() const noexcept { return static_cast<float> (buffer.size()) - 4.0f; }

    void write (float x) noexcept
    {
        buffer[writeIndex & mask] = x;
        ++writeIndex;
    }

    // The sample written `delay` writes ago (1 = the most recent one).
    float readInteger (int delay) const noexcept { return buffer[(writeIndex - static_cast<uint64_t> (delay)) & mask]; }

    // Copies `count` consecutive samples, the first at position writeIndex - back.
    void readBlock (uint32_t back, float* dest, int count) const noexcept
    {
        assert (count >= 0 && static_cast<size_t> (count) <= buffer.size());
        const size_t start = (writeIndex - back) & mask;
        const size_t first = std::min (static_cast<size_t> (count), buffer.size() - start);
        std::memcpy (dest, buffer.data() + start, first * sizeof (float));
        if (first < static_cast<size_t> (count)) // wrapped: rarely, so the second call is spared
            std::memcpy (dest + first, buffer.data(), (static_cast<size_t> (count) - first) * sizeof (float));
    }

    // The samples from position writeIndex - back on, when `count` of them lie unwrapped in the
    // buffer; nullptr when they wrap around its end.
    const float* contiguousFrom (uint32_t back, int count) const noexcept
    {
        const size_t start = (writeIndex - back) & mask;
        return start + static_cast<size_t> (count) <= buffer.size() ? buffer.data() + start : nullptr;
    }

    // The same `count` samples wherever they lie: in the buffer when unwrapped, else copied to scratch.
    const float* stretchFrom (uint32_t back, int count, float* scratch) const noexcept
    {
        if (const float* inPlace = contiguousFrom (back, count))
            return inPlace;
        readBlock (back, scratch, count);
        return scratch;
    }

    // Writes `count` samples in order, as that many calls of write would.
    void writeBlock (const float* src, int count) noexcept
    {
        const size_t start = writeIndex & mask;
        const size_t first = std::min (static_cast<size_t> (count), buffer.size() - start);
        std::memcpy (buffer.data() + start, src, first * sizeof (float));
        if (first < static_cast<size_t> (count))
            std::memcpy (buffer.data(), src + first, (static_cast<size_t> (count) - first) * sizeof (float));
        writeIndex += static_cast<uint64_t> (count);
    }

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

    // Linear reads at one placement for each sample of a block just written: sample i of n reads
    // n - 1 - i samples further back than the block's last one. use (i, value) takes each; scratch
    // holds n + 1 samples where the stretch wraps around the buffer's end.
    template <typename Use>
    void readLinearBlock (LinearTap tap, int n, float* scratch, Use&& use) const noexcept
    {
        assert (tap.back >= 1 && static_cast<uint64_t> (tap.back) + static_cast<uint64_t> (n) <= mask);
        const auto back = tap.back + static_cast<uint32_t> (n - 1);
        const float* x = stretchFrom (back, n + 1, scratch);
        for (int i = 0; i < n; ++i)
            use (i, x[i] + tap.fraction * (x[i + 1] - x[i]));
    }

    float readLinear (LinearTap tap) const noexcept
    {
        assert (tap.back >= 1 && tap.back <= mask);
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

    // The cubic through four neighbours at fraction f past c2; for floats or Float4 lanes alike.
    template <typename Value>
    static Value hermite (Value c1, Value c2, Value c3, Value c4, Value f) noexcept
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

// The same allpass over a block of at most `length` samples (and at most maxAllpassBlock), in
// place: every sample it reads back was written before the block. gainAt (i) gives the gain of
// sample i.
inline constexpr int maxAllpassBlock = 128;
template <typename GainAt>
inline void processAllpassBlock (DelayLine& line, int length, GainAt&& gainAt, float* data, int count) noexcept
{
    assert (count >= 0 && count <= maxAllpassBlock && count <= length);
    float copied[maxAllpassBlock], written[maxAllpassBlock];
    const auto back = static_cast<uint32_t> (length);
    const float* delayed = line.stretchFrom (back, count, copied);
    for (int i = 0; i < count; ++i)
    {
        const float gain = gainAt (i);
        written[i] = data[i] - gain * delayed[i];
        data[i] = gain * written[i] + delayed[i];
    }
    line.writeBlock (written, count);
}

inline void processAllpassBlock (DelayLine& line, int length, float gain, float* data, int count) noexcept
{
    processAllpassBlock (
        line, length, [gain] (int) { return gain; }, data, count);
}

// Delay line capacity in samples for a maximum of `seconds`, rounded to the nearest sample.
inline int samplesFor (double seconds, double sampleRate) { return static_cast<int> (std::lround (seconds * sampleRate)); }
