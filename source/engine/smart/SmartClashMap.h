#pragma once

#include "engine/dsp/DspMath.h"
#include "engine/smart/SmartDryAnalysis.h"

#include <vector>

// SMART's cut: for each bin of the tail up to 9.5 kHz, how rough it would sound against the dry
// partials (the Plomp-Levelt curve summed over them), less what sits right on a partial, turned
// into a gain that falls in 15 ms and recovers in 160 ms, as deep as the switch and strength ask.
class SmartClashMap
{
public:
    void prepare (double sampleRate, int fftSize, int hopSize);
    // Every bin back to no cut; the depth starts again from 0 dB.
    void reset() noexcept;

    // The depth the cut glides to (in 50 ms): 0 to 20 dB.
    void setDepthTarget (float decibels) noexcept { depthTarget = decibels; }

    // One frame: moves every bin's gain towards the cut the analysed partials ask for.
    void update (const SmartDryAnalysis& dry) noexcept;

    // Whether what remains of past cuts is too small to matter: no bin cut by more than 1e-7 dB
    // (its gain is exactly 1), no protection held above 2^-26 (1 - hold is exactly 1), and the
    // depth at its resting point. Then clearCut changes no output.
    bool isQuiet() const noexcept;
    // Every bin back to no cut and no protection; the depth stays.
    void clearCut() noexcept;
    // Whether the cut is switched off and has faded out: the depth target 0 dB, the depth at its
    // resting point and no bin cut by more than 1e-7 dB (every gain exactly 1). Then no dry signal
    // can make it cut before the depth target rises again.
    bool isOff() const noexcept;

    // The last bin that may be cut; the gain of every bin above it stays at 1.
    int getMaxBin() const noexcept { return maxBin; }
    const float* getGains() const noexcept { return gain.data(); }
    float getGainDb (int bin) const noexcept { return gainDb[(size_t) bin]; }
    // Whether any bin is cut this frame. When none is, the tail passes unchanged and skips its
    // inverse transforms.
    bool isCutting() const noexcept { return cutting; }
    float getDepthDb() const noexcept { return depthDb; }

private:
    // Sums each weighted partial's roughness into the bins around it, and how much to protect
    // the bins right on it.
    void spreadRoughness (const SmartDryAnalysis& dry) noexcept;
    // Whether the depth's glide has reached its resting point: a further step leaves it as it is.
    bool isDepthAtRest() const noexcept { return depthDb + (depthTarget - depthDb) * depthCoef == depthDb; }

    float binHz = 0.0f;
    int maxBin = 0;
    std::vector<float> roughness, protect, protectHold;
    std::vector<float> gainDb, gain, bandWeight;
    bool cutting = false;
    float depthTarget = 0.0f, depthDb = 0.0f;
    float attackCoef = 1.0f, releaseCoef = 1.0f, protectDecay = 0.0f, depthCoef = 1.0f;
};
