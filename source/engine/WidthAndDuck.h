#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/dsp/Smoothers.h"

// The wet's width (mid/side, 0 mono .. 1.5 extra wide, gliding) and the ducker, which turns the
// wet down by up to 18 dB while the dry input is loud. The ducker's envelope follows the dry
// input even with duck at 0, so that raising duck acts at once.
class WidthAndDuck
{
public:
    // The longest chunk: the envelope is kept for this many samples.
    static constexpr int maxChunkSize = 256;

    void prepare (double sampleRate);
    void setTargets (float width, float duck) noexcept;
    void snap() noexcept { width.snap(); }

    // The envelope follower, called for each sample i of the chunk from within another stage's
    // loop (the cut filters'), where its recursion waits out its latency beside theirs.
    struct Follower
    {
        float envelope;
        const float attack, release;
        const float *left, *right;
        float* envelopes;

        void operator() (int i) noexcept
        {
            const float level = std::max (std::abs (left[i]), std::abs (right[i]));
            envelope += (level - envelope) * (level > envelope ? attack : release);
            envelopes[(size_t) i] = envelope;
        }
    };
    Follower follow (const float* dryL, const float* dryR) noexcept
    {
        return { envelope, attack, release, dryL, dryR, envelopes.data() };
    }
    void keep (const Follower& follower) noexcept { envelope = follower.envelope; }

    // Widens and ducks the chunk the follower went through. Width 1 without ducking leaves the
    // pair as it is.
    void process (float* wetL, float* wetR, int n) noexcept;

    void clearSignal() noexcept { envelope = 0.0f; }
    // Whether the width has stopped gliding and the envelope has fallen below level.
    bool isSettled (float level) const noexcept { return width.atRest() && envelope < level; }
    float getReductionDb() const noexcept { return reductionDb; }

private:
    OnePole width;
    float duck = 0.0f;
    float envelope = 0.0f, attack = 1.0f, release = 1.0f, reductionDb = 0.0f;
    // The envelope at each sample of the chunk.
    std::array<float, maxChunkSize> envelopes{};
};
