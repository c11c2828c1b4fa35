#pragma once

#include <array>

#include "engine/DelayLine.h"

// PLATE: a figure-8 plate tank after Dattorro (mono input, bandwidth low-pass, four input diffusers,
// two cross-fed tank halves) with a gliding size, an RT60-derived decay gain, a one-pole damping in
// Hz, character-driven diffusion and a 0.9 Hz quadrature modulation.
class PlateReverb
{
public:
    struct Params
    {
        float size = 0.5f;
        float decay = 2.2f;
        float damping = 7000.0f;
        float character = 0.5f;
        float modulation = 0.3f;
    };

    static constexpr double referenceRate = 29761.0;
    // Mean length in seconds of one tank half at size 1.
    static constexpr double halfTankSeconds = 0.36270622626927856;
    static constexpr float maxDecayGainSquared = 0.99995f;

    void prepare (double sampleRate);
    void reset() noexcept;
    void setParams (const Params& p, bool instant) noexcept;
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;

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
    struct Smoothed
    {
        float current = 0.0f, target = 0.0f, coef = 1.0f;
        void step() noexcept { current += (target - current) * coef; }
    };

    void processSample (float xL, float xR, float& yL, float& yR) noexcept;
    void placeFixedReads (float lengthScale) noexcept;

    // The tank reads and output taps that move only with the size, placed once per size value.
    struct TapSpec
    {
        int line;
        float length;
        float sign;
    };
    static const std::array<TapSpec, 6> fixedReads;
    static const std::array<TapSpec, 7> outputTapsL, outputTapsR;
    float placedLengthScale = -1.0f;
    std::array<DelayLine::LinearTap, 6> placedReads {};
    std::array<DelayLine::LinearTap, 7> placedTapsL {}, placedTapsR {};

    double sampleRate = 44100.0;
    float rateScale = 1.0f;
    Params params;
    std::array<int, 4> diffuserLength {};
    // Lines 1..12 of the tank diagram, stored at index line - 1.
    std::array<DelayLine, 12> lines;
    float dampCoef = 1.0f, dampStateL = 0.0f, dampStateR = 0.0f;
    float bandwidthCoef = 1.0f, bandwidthState = 0.0f;
    struct
    {
        float current = 0.0f, target = 0.0f, slew = 0.0f;
    } sizeScale;
    Smoothed decayGain, inputDiffusion1, inputDiffusion2, decayDiffusion1, decayDiffusion2;
    Smoothed depth;
    float lfoPhase = 0.0f, lfoIncrement = 0.0f;
};
