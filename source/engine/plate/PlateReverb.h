#pragma once

#include <array>

#include "engine/algorithm/AlgorithmParams.h"
#include "engine/algorithm/FreezeHold.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Smoothers.h"

// PLATE: a figure-8 plate tank after Dattorro (mono input, bandwidth low-pass, four input diffusers,
// two cross-fed tank halves) with a gliding size, an RT60-derived decay gain, a one-pole damping in
// Hz, character-driven diffusion and a 0.9 Hz quadrature modulation.
class PlateReverb
{
public:
    using Params = AlgorithmParams;

    static constexpr double referenceRate = 29761.0;
    // Mean length in seconds of one tank half at size 1.
    static constexpr double halfTankSeconds = 0.36270622626927856;
    static constexpr float maxDecayGainSquared = 0.99995f;

    // The reverb algorithm interface (ReverbAlgorithm.h); in silence the LFO runs on.
    void prepare (double sampleRate);
    void reset() noexcept;
    void setParams (const Params& p, bool instant) noexcept;
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    bool holdsSignalAbove (float level) const noexcept;
    void clearSignal() noexcept;
    bool isSettled() const noexcept;
    void advanceSilently (int n) noexcept { lfoPhase = FastMath::advancePhaseBy (lfoPhase, lfoIncrement, n); }

    // Targets, for inspection.
    float getTargetSizeScale() const noexcept { return sizeScale.target; }
    float getTargetDecayGain() const noexcept { return decayGain.target; }
    float getDampingCoefficient() const noexcept { return dampCoef; }
    std::array<float, 4> getTargetDiffusions() const noexcept
    {
        return { inputDiffusion1.target, inputDiffusion2.target, decayDiffusion1.target, decayDiffusion2.target };
    }
    float getTargetModulationDepth() const noexcept { return depth.target; }
    float getRateScale() const noexcept { return rateScale; }

private:
    // Samples processed together: every tank read of a block reaches back before the block, so
    // blocks stay shorter than the shortest tank delay and the input diffusers.
    static constexpr int maxBlock = maxAllpassBlock;
    using Block = float[maxBlock];

    struct TapSpec
    {
        int line;
        float length;
        float sign;
    };
    static const std::array<TapSpec, 6> fixedReads;
    static const std::array<TapSpec, 7> outputTapsL, outputTapsR;

    int blockLimit() const noexcept;
    void processBlocks (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    void processBlock (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    // Cubic reads of one line, sample i at delay[i] from (block start + i).
    void readTank (int line, const float* delay, float* out, int n) const noexcept;
    // The same with one delay for the whole block: one contiguous stretch of the line.
    void readTankSteady (int line, float delay, float* out, int n) const noexcept;
    // Writes the sum of the signed output taps, read after the block's writes, at the output gain.
    void writeTaps (const std::array<TapSpec, 7>& taps, const float* lengthScale, bool steady, float* out, int n) const noexcept;

    double sampleRate = 44100.0;
    float rateScale = 1.0f;
    Params params;
    std::array<int, 4> diffuserLength{};
    // Lines 1..12 of the tank diagram, stored at index line - 1.
    std::array<DelayLine, 12> lines;
    float dampCoef = 1.0f, dampStateL = 0.0f, dampStateR = 0.0f;
    float bandwidthCoef = 1.0f, bandwidthState = 0.0f;
    Slew sizeScale;
    OnePole decayGain, inputDiffusion1, inputDiffusion2, decayDiffusion1, decayDiffusion2;
    OnePole depth;
    float lfoPhase = 0.0f, lfoIncrement = 0.0f;
    FreezeHold freeze;
};
