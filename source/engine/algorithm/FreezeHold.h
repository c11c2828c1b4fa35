#pragma once

#include <algorithm>
#include <array>

// What freezing asks of a reverb algorithm, kept in one place. While frozen no new input enters
// and the algorithm's loops run at the held gain instead of their decay gain, without damping, so
// the tail sustains. Entering glides over glideSeconds: in its first half the input fades out
// (sample by sample), in its second the loops' coefficients move to holding (block by block), so
// nothing enters a loop already held; leaving runs the other way round.
//
// The held gain starts at one and is then trimmed by the tail's own level: a loop read between
// samples loses a little each pass (its highs most), and a loop at exactly one can grow through
// rounding. After the glide and a short drain, the level measured over referenceSeconds is the one
// to hold; the trim then keeps the level, followed over levelSeconds, there.
class FreezeHold
{
public:
    static constexpr double glideSeconds = 0.1;
    static constexpr double levelSeconds = 0.2;
    // The level held is measured below this (two one-pole low-passes).
    static constexpr double bodyHz = 12000.0;
    // Once glided in: what to let drain, then how long to measure the level to hold.
    static constexpr double drainSeconds = 0.1, referenceSeconds = 0.25;
    // How far the trim may take the held gain from one, per pass of a loop.
    static constexpr float maxTrimUp = 0.01f, maxTrimDown = 0.03f;

    void prepare (double sampleRate);
    // Not frozen, and at rest.
    void reset() noexcept;
    // Glides toward frozen or not; jumps there when instant.
    void setFrozen (bool shouldBeFrozen, bool instant) noexcept;

    // False when not frozen and at rest: the algorithm then runs exactly as it would without.
    bool isEngaged() const noexcept { return frozen || amount > 0.0f; }
    bool isFrozen() const noexcept { return frozen; }

    // Runs an algorithm's whole-chunk process: untouched while not engaged, else in pieces, each
    // with its input faded as the freeze glides and its output measured for the trim.
    template <typename Process>
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, Process&& processAll) noexcept
    {
        if (!isEngaged())
        {
            processAll (inL, inR, outL, outR, numSamples);
            return;
        }
        for (int offset = 0; offset < numSamples; offset += maxPiece)
        {
            const int n = std::min (maxPiece, numSamples - offset);
            alignas (16) float mutedL[maxPiece], mutedR[maxPiece];
            startBlock (inL + offset, inR + offset, mutedL, mutedR, n);
            processAll (mutedL, mutedR, outL + offset, outR + offset, n);
            endBlock (outL + offset, outR + offset, n);
        }
    }

    // Starts a block of n samples: writes the input, faded as the freeze glides in, to mutedL/R.
    void startBlock (const float* inL, const float* inR, float* mutedL, float* mutedR, int n) noexcept;
    // A loop coefficient for the block: the one set, blended toward the held one as far as the
    // loops have glided in.
    float blend (float asSet, float held) const noexcept { return asSet + (held - asSet) * getLoopAmount(); }
    float getLoopAmount() const noexcept { return std::max (0.0f, 2.0f * amount - 1.0f); }
    float getHeldGain() const noexcept { return heldGain; }
    // Ends the block: the algorithm's output, whose level the trim holds.
    void endBlock (const float* outL, const float* outR, int n) noexcept;

private:
    // The loops' coefficients move in steps of this many samples while the freeze glides.
    static constexpr int maxPiece = 64;

    float step = 1.0f, amount = 0.0f;
    bool frozen = false;
    // The level in double: its coefficient is a few millionths a sample at the highest rates.
    double levelCoef = 1.0, level = 0.0, reference = 0.0, bodyCoef = 1.0;
    std::array<std::array<double, 2>, 2> body{};
    float heldGain = 1.0f;
    int referenceSamples = 1, settleSamples = 0, untilReference = 0;
};
