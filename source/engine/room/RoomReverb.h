#pragma once

#include <array>

#include "engine/algorithm/AlgorithmParams.h"
#include "engine/algorithm/FreezeHold.h"
#include "engine/dsp/DelayLine.h"
#include "engine/dsp/Float4.h"
#include "engine/dsp/Smoothers.h"

// ROOM: 12 early-reflection taps per side and an early allpass, in parallel with three input
// diffusers per side feeding an 8-line feedback delay network (Hadamard matrix, one-pole damping,
// per-line decay gains from the RT60, sine-modulated cubic reads).
class RoomReverb
{
public:
    using Params = AlgorithmParams;

    static constexpr int numLines = 8;
    static constexpr int numTaps = 12;
    static constexpr std::array<float, numTaps> tapGain{ 0.84f,  -0.72f, 0.66f, 0.58f,  -0.52f, 0.46f,
                                                         -0.41f, -0.36f, 0.31f, -0.27f, 0.23f,  -0.19f };
    static constexpr std::array<float, numTaps> tapGainR{ 0.80f, 0.70f,  -0.64f, 0.57f, 0.51f,  -0.45f,
                                                          0.40f, -0.35f, -0.30f, 0.26f, -0.22f, 0.18f };
    static constexpr std::array<float, numTaps> tapTimeMsL{ 3.1f,  5.3f,  8.9f,  12.2f, 15.7f, 19.8f,
                                                            24.1f, 28.9f, 34.6f, 40.2f, 47.3f, 55.8f };
    static constexpr std::array<float, numTaps> tapTimeMsR{ 3.9f,  6.6f,  9.8f,  13.4f, 17.2f, 21.3f,
                                                            26.2f, 31.1f, 36.9f, 43.5f, 50.8f, 59.4f };
    static constexpr std::array<float, numLines> lfoRateHz{ 0.31f, 0.37f, 0.43f, 0.53f, 0.59f, 0.67f, 0.73f, 0.83f };
    static constexpr std::array<float, numLines> lineBaseMs{ 19.1f, 23.7f, 28.3f, 33.1f, 38.9f, 44.3f, 51.7f, 59.3f };
    static constexpr float maxDecayGain = 0.99995f;

    // Sylvester-ordered (natural order) Hadamard transform of eight values held as lines 0-3 and
    // 4-7, unnormalised; three butterfly stages instead of a 64-term matrix product.
    static void applyHadamard (Float4& low, Float4& high) noexcept;

    // The reverb algorithm interface (ReverbAlgorithm.h); in silence the LFOs run on.
    void prepare (double sampleRate);
    void reset() noexcept;
    void setParams (const Params& p, bool instant) noexcept;
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    bool holdsSignalAbove (float level) const noexcept;
    void clearSignal() noexcept;
    bool isSettled() const noexcept;
    void advanceSilently (int n) noexcept
    {
        for (size_t k = 0; k < numLines; ++k)
            phase[k] = FastMath::advancePhaseBy (phase[k], phaseIncrement[k], n);
    }

    // Current and target values, for inspection.
    float getTargetLineDelay (int k) const noexcept { return lineTarget[(size_t) k]; }
    float getTargetTapDelay (int k, bool right) const noexcept { return (right ? tapsR : tapsL)[(size_t) k].target; }
    float getTargetDecayGain (int k) const noexcept { return gainTarget[(size_t) k]; }
    float getDampingCoefficient() const noexcept { return dampCoef; }
    float getTargetEarlyLevel() const noexcept { return earlyLevel.target; }
    float getTargetLateLevel() const noexcept { return lateLevel.target; }
    float getTargetModulationDepth() const noexcept { return depth.target; }

private:
    using LineValues = std::array<float, 8>;
    // Line and tap delays glide at most this many samples per sample. The lines' delays, gains
    // and damping live in arrays of eight lanes, not in smoothers, so that four lines share each
    // vector operation.
    static constexpr float delaySlew = 0.03f;

    // Samples processed together. Within a block every delayed read must reach back before the
    // block, so blocks are also kept shorter than the allpasses and the shortest line.
    static constexpr int maxBlock = maxAllpassBlock;
    int blockLimit() const noexcept;
    // Calls fn on every delay line that holds signal: the eight lines, the diffusers, the early
    // lines and their allpasses.
    template <typename Self, typename Fn>
    static void forEachStoredLine (Self& self, Fn&& fn);
    void processBlocks (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;
    void processBlock (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void glideDelays() noexcept;
    void placeEarlyTaps() noexcept;
    void earlyBlock (const std::array<float, numTaps>& gains,
                     const DelayLine& own,
                     const DelayLine& other,
                     const std::array<DelayLine::LinearTap, numTaps>& taps,
                     float* sum,
                     int n) const noexcept;
    float earlySample (const std::array<float, numTaps>& gains,
                       const DelayLine& own,
                       const DelayLine& other,
                       const std::array<DelayLine::LinearTap, numTaps>& taps,
                       uint32_t lag) const noexcept;
    void readLines (const float* depthAt, const float (*lineDelayAt)[maxBlock], float (*r)[maxBlock], int validSamples) noexcept;

    double sampleRate = 44100.0;
    Params params;
    // The eight lines, their state held line-wise so that four lines share each vector operation.
    std::array<DelayLine, numLines> lines;
    alignas (16) LineValues lineDelay{}, lineTarget{}, phase{}, phaseIncrement{};
    alignas (16) LineValues dampState{}, gain{}, gainTarget{};
    bool delaysGliding = false;
    float gainCoef = 1.0f;
    float dampCoef = 1.0f;
    DelayLine earlyL, earlyR;
    std::array<Slew, numTaps> tapsL, tapsR;
    // Where each tap reads, recomputed only while the taps glide.
    std::array<DelayLine::LinearTap, numTaps> placedTapsL{}, placedTapsR{};
    std::array<DelayLine, 6> diffusers;
    DelayLine earlyAllpassL, earlyAllpassR;
    float phaseStep = 0.0f;
    OnePole earlyLevel, lateLevel, depth;
    std::array<int, 6> diffuserLength{};
    int earlyAllpassLengthL = 1, earlyAllpassLengthR = 1;
    FreezeHold freeze;
};
