#pragma once

#include <array>
#include <cstdint>

#include "engine/algorithm/AlgorithmParams.h"
#include "engine/algorithm/FreezeHold.h"
#include "engine/dsp/BiquadLanes.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Float4.h"
#include "engine/dsp/Smoothers.h"

// SPRING: three recirculating springs fed by one high-passed, softly saturated mono input. Each
// spring's feedback passes an 80-stage stretched allpass dispersion chain (the "drip"), a
// fourth-order low-pass at its transition frequency and a damping low-pass; the delays wander with
// smoothed random noise.
class SpringReverb
{
public:
    using Params = AlgorithmParams;

    static constexpr int numSprings = 3;
    static constexpr int numStages = 80;
    static constexpr int stageRing = 32;
    static constexpr uint32_t seed = 19088743u;
    static constexpr std::array<double, numSprings> baseDelaySeconds{ 0.027, 0.0335, 0.039 };
    static constexpr std::array<double, numSprings> stretchHz{ 8600.0, 7800.0, 9400.0 };
    static constexpr float maxGain = 0.985f;

    // The reverb algorithm interface (ReverbAlgorithm.h); reset reseeds the noise generator, and
    // in silence the delay noise and the chains' ring run on.
    void prepare (double sampleRate);
    void reset() noexcept;
    void setParams (const Params& p, bool instant) noexcept;
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    bool holdsSignalAbove (float level) const noexcept;
    void clearSignal() noexcept;
    bool isSettled() const noexcept;
    void advanceSilently (int n) noexcept;

    int getStretch (int s) const noexcept { return springs[(size_t) s].stretch; }
    float getTransitionHz (int s) const noexcept { return springs[(size_t) s].transitionHz; }
    float getTargetDelay (int s) const noexcept { return springs[(size_t) s].delay.target; }
    float getCurrentDelay (int s) const noexcept { return springs[(size_t) s].delay.current; }
    float getTargetGain (int s) const noexcept { return springs[(size_t) s].gain.target; }
    float getDampingCoefficient (int s) const noexcept { return springs[(size_t) s].dampCoef; }

    float getTargetDrip() const noexcept { return drip.target; }
    float getNoise (int s) const noexcept { return springs[(size_t) s].noise.current; }

private:
    // The springs' delays glide at most this many samples per sample.
    static constexpr float delaySlew = 0.02f;

    struct Spring
    {
        DelayLine line;
        int stretch = 1;
        float transitionHz = 0.0f;
        // Each stage's ring, followed by a copy of its first four slots so that any four
        // consecutive slots can be loaded at once.
        alignas (16) std::array<std::array<float, stageRing + 4>, numStages> stages{};
        float dcR = 0.0f, dcPrevIn = 0.0f, dcPrevOut = 0.0f;
        float dampCoef = 1.0f;
        Slew delay{ 0.0f, 0.0f, delaySlew };
        OnePole gain;
        // The delay's random wander: a new target every 2048 samples, approached slowly.
        int noiseCounter = 0;
        OnePole noise{ 0.0f, 0.0f, 0.0004f };
    };

    // Four samples pass the chains together when every stretch is long enough that, within one
    // stage, they never depend on each other (and never on slots the run itself writes).
    static constexpr int vectorRun = 4;
    void processRuns (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    template <int runLength>
    void processRun (const float* inL, const float* inR, float* outL, float* outR) noexcept;
    float nextNoiseTarget() noexcept;
    // One sample of a spring's delay noise: a new random target every 2048 samples, glided to.
    void stepNoise (Spring& spring) noexcept
    {
        if (spring.noiseCounter == 2047)
        {
            spring.noiseCounter = 0;
            spring.noise.target = nextNoiseTarget();
        }
        else
        {
            ++spring.noiseCounter;
        }
        spring.noise.step();
    }

    double sampleRate = 44100.0;
    Params params;
    Biquad inputHighPass;
    OnePole drip{ 0.42f, 0.42f };
    float modulationDepth = 0.0f;
    uint32_t random = seed;
    bool chainsVectorise = false;
    // The chains' shared write slot (0..31): all springs advance it together.
    int stagePos = 0;
    std::array<Spring, numSprings> springs;
    // The fourth-order low-passes and the damping of the three springs, one lane each.
    BiquadLanes lowPass1, lowPass2;
    Float4 dampCoef4{}, dampState4{};
    FreezeHold freeze;
};
