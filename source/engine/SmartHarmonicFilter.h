#pragma once

#include "engine/DspMath.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/RealFft.h"

// SMART: listens to the mono dry signal every hop (a quarter frame), finds its partials and the
// note being played, and cuts from the reverb tail, bin by bin in a short-time spectrum, the
// energy that would clash with those partials. The processed tail comes out exactly fftSize
// samples late; the engine takes that time out of the pre-delay.
class SmartHarmonicFilter
{
public:
    static constexpr int numBands = 128;
    static constexpr int maxPeaks = 48;
    static constexpr int maxPartials = 32;

    // What the editor's displays show, published once per hop.
    struct Snapshot
    {
        std::array<float, numBands> tailDb{};
        std::array<float, numBands> cutDb{};
        std::array<float, numBands> dryDb{};
        int numPartials = 0;
        std::array<float, maxPartials> partialHz{};
        std::array<float, maxPartials> partialWeight{};
        float noteHz = 0.0f;
        bool noteHeld = false;
        float reductionDb = 0.0f;
        bool smartOn = false;
        int serial = 0;
    };

    // Sizes every array for the rate (the only call that allocates), then resets.
    void prepare (double sampleRate);
    // Clears the signal state; the last analysis values and the snapshot stay.
    void reset() noexcept;

    // The switch and strength of the current chunk.
    void setSwitch (bool on, float strength) noexcept
    {
        smartOn = on;
        depthTarget = on ? Dsp::limit (0.0f, 1.0f, strength) * 20.0f : 0.0f;
    }

    // Pushes one sample of the filtered wet and of the dry input; returns the processed wet that
    // is fftSize samples old. Runs a frame every hopSize samples.
    void processSample (float wetL, float wetR, float dryL, float dryR, float& outL, float& outR) noexcept
    {
        const auto pos = static_cast<size_t> (writePos);
        tailRingL[pos] = wetL;
        tailRingR[pos] = wetR;
        dryRing[pos] = (dryL + dryR) * 0.5f;
        outL = olaL[pos];
        outR = olaR[pos];
        olaL[pos] = 0.0f;
        olaR[pos] = 0.0f;
        writePos = (writePos + 1) & mask;
        if (++hopCounter == hopSize)
        {
            hopCounter = 0;
            runFrame();
        }
    }

    // The same for a block of samples: the rings are filled in runs up to each frame.
    void processBlock (
        const float* wetL, const float* wetR, const float* dryL, const float* dryR, float* outL, float* outR, int n) noexcept
    {
        for (int i = 0; i < n;)
        {
            const int run = std::min ({ n - i, hopSize - hopCounter, fftSize - writePos });
            const auto pos = static_cast<size_t> (writePos);
            for (size_t j = 0; j < (size_t) run; ++j)
            {
                const auto at = static_cast<size_t> (i) + j;
                tailRingL[pos + j] = wetL[at];
                tailRingR[pos + j] = wetR[at];
                dryRing[pos + j] = (dryL[at] + dryR[at]) * 0.5f;
                outL[at] = olaL[pos + j];
                outR[at] = olaR[pos + j];
                olaL[pos + j] = 0.0f;
                olaR[pos + j] = 0.0f;
            }
            writePos = (writePos + run) & mask;
            hopCounter += run;
            i += run;
            if (hopCounter == hopSize)
            {
                hopCounter = 0;
                runFrame();
            }
        }
    }

    // Message thread: a copy of the last publication (waits for the audio thread's short hold).
    Snapshot copySnapshot() const
    {
        const juce::SpinLock::ScopedLockType lock (snapshotLock);
        return snapshot;
    }

    int getFftSize() const noexcept { return fftSize; }
    int getHopSize() const noexcept { return hopSize; }
    int getMaxBin() const noexcept { return maxBin; }
    float getBinHz() const noexcept { return binHz; }

    // The analysis and the cut of the last frame, for inspection.
    int getNumPeaks() const noexcept { return numPeaks; }
    float getPeakHz (int i) const noexcept { return peakHz[(size_t) i]; }
    float getPeakAmp (int i) const noexcept { return peakAmp[(size_t) i]; }
    float getPeakWeight (int i) const noexcept { return peakWeight[(size_t) i]; }
    float getTonality() const noexcept { return tonality; }
    float getDryLevelDb() const noexcept { return dryLevelDb; }
    float getNoteHz() const noexcept { return noteHz; }
    bool isNoteHeld() const noexcept { return holdHops > 0; }
    float getGainDb (int bin) const noexcept { return gainDb[(size_t) bin]; }
    float getDepthDb() const noexcept { return depthDb; }

    // Held by the editor while it copies the snapshot; the audio thread only ever tries it.
    mutable juce::SpinLock snapshotLock;

private:
    void runFrame() noexcept;
    void analyseDry() noexcept;
    void storePeak (float hz, float amplitude) noexcept;
    void findFundamental (float gate) noexcept;
    // Takes f0 as the note when the partials on its harmonics carry most of the level.
    bool confirmNote (float f0) noexcept;
    void buildCut() noexcept;
    void processTail (const std::vector<float>& ring, std::vector<float>& ola, double& before, double& after) noexcept;
    // Writes ring * window into the transform's input, oldest sample first.
    void windowRing (const std::vector<float>& ring, const std::vector<float>& window) noexcept;
    void publish() noexcept;

    double sampleRate = 44100.0;
    int fftSize = 2048;
    int hopSize = 512;
    int mask = 2047;
    int numBins = 1025;
    int maxBin = 0;
    float binHz = 0.0f;
    float olaScale = 0.5f;
    RealFft fft;
    std::vector<float> hannWindow, sineWindow;
    // The synthesis window with the overlap-add scale, and the same with the inverse transform's
    // 1/N in it.
    std::vector<float> overlapWindow, synthesisWindow;
    // Whether any bin is cut this frame. When none is, the filter passes the frame unchanged, so
    // the tail skips its inverse transforms.
    bool cutting = false;
    std::vector<float> tailRingL, tailRingR, dryRing, olaL, olaR;
    std::vector<float> dryMag;
    // The tail's power per bin, both channels summed.
    std::vector<float> tailPower;
    std::vector<float> roughness, protect, protectHold;
    std::vector<float> gainDb, gain, bandWeight;
    int writePos = 0;
    int hopCounter = 0;
    std::array<float, maxPeaks> peakHz{}, peakAmp{}, peakWeight{};
    int numPeaks = 0;
    float tonality = 0.0f;
    float dryLevelDb = -100.0f;
    float reductionDb = 0.0f;
    float noteHz = 0.0f;
    int holdHops = 0;
    float lastLoudestHz = 0.0f,
          lastLoudestLevelDb = -100.0f; // the last unconfirmed frame's loudest partial (or 0), and its level
    bool smartOn = false;
    float depthTarget = 0.0f, depthDb = 0.0f;
    float attackCoef = 1.0f, releaseCoef = 1.0f, protectDecay = 0.0f, depthCoef = 1.0f;
    std::array<int, numBands> bandLo{}, bandHi{};
    // The highest bin anything reads: the displays, the partial search with its neighbourhood, the
    // salience and the cut. Spectra above it are never computed into the maps.
    int topBin = 0;
    // Fundamental candidates, an eighth of a tone apart from 70 Hz to 1 kHz.
    std::vector<float> candidateHz;
    // For each candidate, the bins of its first eight harmonics (-1 from the first that reaches
    // the last bin on).
    std::vector<int> candidateBins;
    Snapshot snapshot;
};
