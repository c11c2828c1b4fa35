#pragma once

#include <array>

#include "engine/dsp/DelayLine.h"

// The stereo pre-delay in front of the algorithms. Small moves of its time glide at 0.05 samples
// per sample (at most a 5 % pitch bend); larger ones cross-fade over 25 ms from the old tap to
// the new one.
class PreDelay
{
public:
    // The longest chunk process takes.
    static constexpr int maxBlock = 256;

    void prepare (double sampleRate);
    void reset() noexcept;
    // Jumps to delaySamples without gliding (the first block after prepare).
    void snapTo (float delaySamples) noexcept { current = delaySamples; }

    // Writes n (1..maxBlock) samples of each channel and reads them delayed toward
    // targetSamples into outL, outR.
    void process (const float* left, const float* right, float* outL, float* outR, int n, float targetSamples) noexcept;

    // For idling through silence (see ReverbEngine): whether the lines hold a sample above level;
    // clearing them; whether the delay stands still at target.
    bool holdsSignalAbove (float level) const noexcept { return lineL.holdsAbove (level) || lineR.holdsAbove (level); }
    void clearSignal() noexcept
    {
        lineL.reset();
        lineR.reset();
    }
    bool isSettledAt (float target) const noexcept { return !jumping && current == target; }

    float getDelaySamples() const noexcept { return current; }
    bool isJumping() const noexcept { return jumping; }

private:
    float read (const DelayLine& line, float delay) const noexcept;

    double sampleRate = 44100.0;
    DelayLine lineL, lineR;
    // Where the stretch read wraps around the end of a line.
    std::array<float, maxBlock + 1> stretch{};
    float current = 0.0f, jumpTarget = 0.0f, jumpPosition = 0.0f, jumpStep = 0.0f;
    bool jumping = false;
};
