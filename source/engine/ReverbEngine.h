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

        bool operator== (const Settings& o) const noexcept
        {
            return type == o.type && preDelay == o.preDelay && size == o.size && decay == o.decay && damping == o.damping
                   && character == o.character && modulation == o.modulation && width == o.width && lowCut == o.lowCut
                   && highCut == o.highCut && smart == o.smart && strength == o.strength && duck == o.duck && mix == o.mix
                   && outputGain == o.outputGain;
        }
        bool operator!= (const Settings& o) const noexcept { return !(*this == o); }
    };

    // The settings' initial values: the parameters' defaults.
    static const Settings defaults;

    // Silence costs next to nothing. Once the dry input has been exactly zero for a frame and no
    // stored sample anywhere (the running algorithm, the pre-delay, the cut filters, SMART's
    // frames) and not the ducker's envelope exceeds idleLevel, with SMART's cut faded to nothing,
    // every glide at rest and nobody watching the displays, the engine drops that state and
    // idles: each chunk of silence only steps what runs on in silence (LFO phases, spring noise,
    // the filters' and SMART's clocks) as processing it would have. The first chunk with sound,
    // other settings or a watcher is processed in full, from where a run that never idled would
    // be, less the dropped state. The largest sum of output taps over stored samples is under 8,
    // so what the dropped state would still have put out stays below -120 dBFS.
    static constexpr float idleLevel = 1.0e-7f; // -140 dBFS
    bool isIdle() const noexcept { return idle; }
    // On by default; off, every chunk is processed in full.
    void setIdling (bool allowed) noexcept
    {
        idlingAllowed = allowed;
        idle = idle && allowed;
    }
    // Drops every stored sample (the running algorithms, the pre-delay, the cut filters, SMART's frames),
    // the ducker's envelope and SMART's cut; settings, glides, phases and SMART's analysis stay.
    void clearSignal() noexcept;

    // Clear tail: the wet fades out over clearFadeSeconds (so that no click is heard), then every
    // stored sample is dropped (clearSignal) and the reverb goes on from silence. The dry is
    // untouched.
    static constexpr double clearFadeSeconds = 0.005;
    void startClearing() noexcept { clearing = !idle; }
    bool isClearing() const noexcept { return clearing; }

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
    // Silences non-finite samples; true when the chunk is then exactly silent.
    static bool cleanInput (float* left, float* right, int n) noexcept;
    void followSettings (const Settings& settings) noexcept;
    void restartFailedAlgorithms (const Settings& settings) noexcept;
    void startSelectedAlgorithm (size_t selected, const Settings& settings) noexcept;
    void runAlgorithms (int n, size_t selected) noexcept;
    void updateActivity (int n, size_t selected) noexcept;
    void runCutFilters (const float* left, const float* right, int n) noexcept;
    void crossFadeSmart (int n) noexcept;
    void widenAndDuck (int n, float duck) noexcept;
    void fadeOutForClear (int n) noexcept;
    void mixToOutput (float* left, float* right, int n) noexcept;

    // Idling: whether this chunk may be skipped, stepping through it; and, after a processed
    // chunk, whether to start.
    bool stepThroughSilence (float* left, float* right, int n, const Settings& settings) noexcept;
    void considerIdling (int n, size_t selected, const Settings& settings) noexcept;
    bool isSettled (size_t selected) const noexcept;
    bool holdsSignalAbove (size_t selected, float level) const noexcept;

    // Calls fn with algorithm k's reverb.
    template <typename Self, typename Fn>
    static decltype (auto) withAlgorithm (Self& self, size_t k, Fn&& fn)
    {
        switch (static_cast<Algorithm> (k))
        {
            case Algorithm::room:
                return fn (self.room);
            case Algorithm::plate:
                return fn (self.plate);
            case Algorithm::spring:
                break;
        }
        return fn (self.spring);
    }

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
    // The envelope at each sample of the chunk.
    std::array<float, maxChunkSize> duckEnvelopes{};

    float peakL = 0.0f, peakR = 0.0f, wetPeakBlock = 0.0f;

    // Clear tail: samples left of the fade out (clearFadeLength at its start).
    bool clearing = false;
    int clearFadeLength = 1, clearFadeLeft = 0;

    bool idlingAllowed = true, idle = false;
    // Consecutive samples of exactly silent dry input, and samples until idling is considered again.
    int silentRun = 0, idleCheckWait = 0;
    Settings idleSettings;
};

inline const ReverbEngine::Settings ReverbEngine::defaults{};
