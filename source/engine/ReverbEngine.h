#pragma once

#include <algorithm>
#include <array>

#include "engine/Algorithm.h"
#include "engine/CutFilters.h"
#include "engine/DelayLine.h"
#include "engine/PlateReverb.h"
#include "engine/RoomReverb.h"
#include "engine/SmartHarmonicFilter.h"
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
    float getOutputGain() const noexcept { return outGain; }
    float getPreDelaySamples() const noexcept { return preDelayCurrent; }
    bool isPreDelayJumping() const noexcept { return preDelayJumping; }
    float getDuckReductionDb() const noexcept { return duckReductionDb; }
    float getAlgorithmFade (int k) const noexcept { return algoFade[(size_t) k]; }

private:
    // The chunk's glide targets of the mix stage.
    struct Targets
    {
        float smartMix, width, dry, wet, out;
    };
    void mixAndOutput (float* left, float* right, int n, float duck, const Targets& targets) noexcept;
    void runPreDelay (const float* left, const float* right, int n, float target) noexcept;
    float readPreDelay (const DelayLine& line, float delay) const noexcept;
    void readStretch (const DelayLine& line, DelayLine::LinearTap tap, float* out, int n) noexcept;
    void runAlgorithms (int n, size_t selected) noexcept;
    // Clears algorithm k and applies the settings at once.
    void resetAlgorithm (size_t k, const Settings& settings) noexcept;
    template <typename Reverb>
    void runAlgorithm (Reverb& reverb, size_t k, int n, float fadeTarget) noexcept;
    void updateActivity (int n, size_t selected) noexcept;

    double sampleRate = 44100.0;
    RoomReverb room;
    PlateReverb plate;
    SpringReverb spring;
    CutFilters cuts;
    SmartHarmonicFilter smart;
    DelayLine preDelayL, preDelayR;
    std::array<float, maxChunkSize> preL{}, preR{}, wetL{}, wetR{};
    // One algorithm's faded input and its output for the chunk.
    std::array<float, maxChunkSize> fadedL{}, fadedR{}, algoOutL{}, algoOutR{};
    std::array<float, maxChunkSize + 1> stretch{};
    static constexpr std::array<float, numAlgorithms> algoGain{ 1.11f, 1.0f, 1.61f };
    std::array<bool, numAlgorithms> algoActive{};
    std::array<float, numAlgorithms> algoFade{};
    std::array<int, numAlgorithms> algoSilentSamples{};
    // The chunk's largest |output| of each algorithm that ran.
    std::array<float, numAlgorithms> algoChunkPeak{};

    float preDelayCurrent = 0.0f, preDelayJumpTarget = 0.0f, jumpPosition = 0.0f, jumpStep = 0.0f;
    bool preDelayJumping = false;

    float fadeStep = 0.0f, smoothCoef = 1.0f, smartMixCoef = 1.0f;
    // The output gain's linear target, recomputed only when the dB value moves.
    float outputGainDb = 0.0f, outputGainLinear = 1.0f;
    float dryGain = 1.0f, wetGain = 0.0f, outGain = 1.0f, width = 1.0f, smartMix = 0.0f;
    bool firstChunk = true;

    float duckEnvelope = 0.0f, duckAttack = 1.0f, duckRelease = 1.0f, duckReductionDb = 0.0f;

    float peakL = 0.0f, peakR = 0.0f, wetPeakBlock = 0.0f;
};
