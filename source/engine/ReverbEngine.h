#pragma once

#include <algorithm>
#include <array>

#include "engine/AlgorithmSet.h"
#include "engine/ClearFade.h"
#include "engine/CutFilters.h"
#include "engine/EngineSettings.h"
#include "engine/Idling.h"
#include "engine/OutputMix.h"
#include "engine/PreDelay.h"
#include "engine/SmartCrossFade.h"
#include "engine/WidthAndDuck.h"
#include "engine/smart/SmartHarmonicFilter.h"

// The audio engine: a pipeline of stages run on chunks of at most maxChunkSize samples, with one
// Settings snapshot per host block —
//   pre-delay → algorithm set (type cross-fades) → cut filters (and the ducker's envelope) →
//   SMART → SMART's cross-fade → width and ducking → clear tail's fade → mix and output —
// and beside them, idling through silence.
class ReverbEngine
{
public:
    // The per-block parameter snapshot.
    using Settings = EngineSettings;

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
    bool isIdle() const noexcept { return idling.isIdle(); }
    // On by default; off, every chunk is processed in full.
    void setIdling (bool allowed) noexcept { idling.setAllowed (allowed); }
    // Drops every stored sample (the running algorithms, the pre-delay, the cut filters, SMART's frames),
    // the ducker's envelope and SMART's cut; settings, glides, phases and SMART's analysis stay.
    void clearSignal() noexcept;

    // Clear tail: the wet fades out over clearFadeSeconds (so that no click is heard), then every
    // stored sample is dropped (clearSignal) and the reverb goes on from silence. The dry is
    // untouched.
    static constexpr double clearFadeSeconds = ClearFade::fadeSeconds;
    void startClearing() noexcept;
    bool isClearing() const noexcept { return clearFade.isActive(); }

    // A deselected algorithm whose output has stayed silent this long is let go.
    static constexpr double releaseSeconds = AlgorithmSet::releaseSeconds;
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

    void clearBlockPeaks() noexcept { output.clearPeaks(); }
    float getBlockPeakL() const noexcept { return output.getPeakL(); }
    float getBlockPeakR() const noexcept { return output.getPeakR(); }
    float getBlockWetPeak() const noexcept { return output.getWetPeak(); }
    // Bit k set while algorithm k (0 Room, 1 Plate, 2 Spring) is running.
    int getActiveAlgorithmMask() const noexcept { return algorithms.getActiveMask(); }

    double getSampleRate() const noexcept { return sampleRate; }
    const SmartHarmonicFilter& getSmart() const noexcept { return smart; }
    SmartHarmonicFilter& getSmart() noexcept { return smart; }
    const CutFilters& getCuts() const noexcept { return cuts; }
    CutFilters& getCuts() noexcept { return cuts; }

    // Smoothed state, for inspection.
    float getOutputGain() const noexcept { return output.getOutputGain(); }
    float getPreDelaySamples() const noexcept { return preDelay.getDelaySamples(); }
    bool isPreDelayJumping() const noexcept { return preDelay.isJumping(); }
    float getDuckReductionDb() const noexcept { return widthAndDuck.getReductionDb(); }
    float getAlgorithmFade (int k) const noexcept { return algorithms.getFade ((size_t) k); }

private:
    // Silences non-finite samples; true when the chunk is then exactly silent.
    static bool cleanInput (float* left, float* right, int n) noexcept;
    void followSettings (const Settings& settings) noexcept;
    void runCutFilters (const float* left, const float* right, int n) noexcept;
    void stepThroughSilence (float* left, float* right, int n, size_t selected) noexcept;
    void considerIdling (size_t selected, const Settings& settings) noexcept;

    double sampleRate = 44100.0;
    PreDelay preDelay;
    AlgorithmSet algorithms;
    CutFilters cuts;
    SmartHarmonicFilter smart;
    SmartCrossFade smartFade;
    WidthAndDuck widthAndDuck;
    ClearFade clearFade;
    OutputMix output;
    Idling idling;

    float preDelayTarget = 0.0f;
    bool firstChunk = true;
    // The pre-delayed input, the wet, and SMART's processed wet.
    std::array<float, maxChunkSize> preL{}, preR{}, wetL{}, wetR{}, smartL{}, smartR{};
};

inline const ReverbEngine::Settings ReverbEngine::defaults{};
