#pragma once

#include <algorithm>
#include <array>

#include "engine/Algorithm.h"
#include "engine/CutFilters.h"
#include "engine/PlateReverb.h"
#include "engine/PreDelay.h"
#include "engine/RoomReverb.h"
#include "engine/SmartHarmonicFilter.h"
#include "engine/Smoothers.h"
#include "engine/SpringReverb.h"

// The audio engine frame: pre-delay, the three algorithms with their type cross-fades, the cut
// filters, SMART, width, ducking, the dry/wet mix and the output gain, run on chunks of at most
// maxChunkSize samples with one Settings snapshot per host block.
class ReverbEngine
{
public:
    // The per-block parameter snapshot, in real units. Its initial values are the parameters'
    // defaults: the parameter layout takes them from here.
    struct Settings
    {
        Algorithm type = Algorithm::plate;
        float preDelay = 30.0f;
        float size = AlgorithmParams{}.size;
        float decay = AlgorithmParams{}.decay;
        float damping = AlgorithmParams{}.damping;
        float character = AlgorithmParams{}.character;
        float modulation = AlgorithmParams{}.modulation;
        float width = 1.0f;
        float lowCut = 120.0f;
        float highCut = 11000.0f;
        bool smart = true;
        float strength = 0.6f;
        float duck = 0.0f;
        float mix = 0.3f;
        float outputGain = 0.0f;
    };

    // The settings' initial values: the parameters' defaults.
    static const Settings defaults;

    // A deselected algorithm whose output has stayed silent this long is let go.
    static constexpr double releaseSeconds = 0.25;
    // The chunk limit: the engine's scratch arrays hold this many samples.
    static constexpr int maxChunkSize = 256;

    // Calls chunk (offset, length) for consecutive pieces of at most maxChunkSize samples.
    template <typename ChunkFn>
    static void forEachChunk (int numSamples, ChunkFn&& chunk)
    {
        for (int offset = 0; offset < numSamples; offset += maxChunkSize)
            chunk (offset, std::min (maxChunkSize, numSamples - offset));
    }

    // Sizes every buffer for the rate and resets all state; the only call that allocates.
    void prepare (double newSampleRate);
    // Processes 1..maxChunkSize samples of both channels in place.
    void processChunk (float* left, float* right, int numSamples, const Settings& settings) noexcept;

    void clearBlockPeaks() noexcept { peakL = peakR = wetPeakBlock = 0.0f; }
    float getBlockPeakL() const noexcept { return peakL; }
    float getBlockPeakR() const noexcept { return peakR; }
    float getBlockWetPeak() const noexcept { return wetPeakBlock; }
    // Bit k set while algorithm k (0 Room, 1 Plate, 2 Spring) is running.
    int getActiveAlgorithmMask() const noexcept
    {
        return (algoActive[0] ? 1 : 0) + (algoActive[1] ? 2 : 0) + (algoActive[2] ? 4 : 0);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    const SmartHarmonicFilter& getSmart() const noexcept { return smart; }
    SmartHarmonicFilter& getSmart() noexcept { return smart; }
    const CutFilters& getCuts() const noexcept { return cuts; }
    CutFilters& getCuts() noexcept { return cuts; }

    // Smoothed state, for inspection.
    float getOutputGain() const noexcept { return outGain.current; }
    float getPreDelaySamples() const noexcept { return preDelay.getDelaySamples(); }
    bool isPreDelayJumping() const noexcept { return preDelay.isJumping(); }
    float getDuckReductionDb() const noexcept { return duckReductionDb; }
    float getAlgorithmFade (int k) const noexcept { return algoFade[(size_t) k]; }

private:
    // The stages of a chunk, in order.
    static void cleanInput (float* left, float* right, int n) noexcept;
    void followSettings (const Settings& settings) noexcept;
    void restartFailedAlgorithms (const Settings& settings) noexcept;
    void startSelectedAlgorithm (size_t selected, const Settings& settings) noexcept;
    void runAlgorithms (int n, size_t selected) noexcept;
    void updateActivity (int n, size_t selected) noexcept;
    void runCutFilters (int n) noexcept;
    void crossFadeSmart (int n) noexcept;
    void widenAndDuck (const float* left, const float* right, int n, float duck) noexcept;
    void followDuckEnvelope (float level) noexcept
    {
        duckEnvelope += (level - duckEnvelope) * (level > duckEnvelope ? duckAttack : duckRelease);
    }
    void mixToOutput (float* left, float* right, int n) noexcept;

    // Clears algorithm k and applies the settings at once.
    void resetAlgorithm (size_t k, const Settings& settings) noexcept;
    template <typename Reverb>
    void runAlgorithm (Reverb& reverb, size_t k, int n, float fadeTarget) noexcept;
    void clearWet (int n) noexcept;

    double sampleRate = 44100.0;
    RoomReverb room;
    PlateReverb plate;
    SpringReverb spring;
    CutFilters cuts;
    SmartHarmonicFilter smart;
    PreDelay preDelay;
    float preDelayTarget = 0.0f;
    std::array<float, maxChunkSize> preL{}, preR{}, wetL{}, wetR{};
    // One algorithm's faded input and its output for the chunk.
    std::array<float, maxChunkSize> fadedL{}, fadedR{}, algoOutL{}, algoOutR{};
    static constexpr std::array<float, numAlgorithms> algoGain{ 1.11f, 1.0f, 1.61f };
    std::array<bool, numAlgorithms> algoActive{};
    std::array<float, numAlgorithms> algoFade{};
    std::array<int, numAlgorithms> algoSilentSamples{};
    // The chunk's largest |output| of each algorithm that ran.
    std::array<float, numAlgorithms> algoChunkPeak{};
    float fadeStep = 0.0f;

    // The mix stage's glides: SMART's cross-fade (0 unprocessed .. 1 processed wet), the wet's
    // width and the dry, wet and output gains.
    OnePole smartMix, width, dryGain, wetGain, outGain;
    // The output gain's linear target, recomputed only when the dB value moves.
    float outputGainDb = 0.0f, outputGainLinear = 1.0f;
    bool firstChunk = true;

    float duckEnvelope = 0.0f, duckAttack = 1.0f, duckRelease = 1.0f, duckReductionDb = 0.0f;

    float peakL = 0.0f, peakR = 0.0f, wetPeakBlock = 0.0f;
};

inline const ReverbEngine::Settings ReverbEngine::defaults{};
