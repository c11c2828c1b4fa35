#pragma once

#include <array>
#include <cstddef>
#include <vector>

// SMART's ears: from each dry frame's spectrum, the magnitudes, the partials (peaks standing
// clear of their neighbourhood), how tonal the frame is, and the note being played, held for
// 350 ms after its last confirmation.
class SmartDryAnalysis
{
public:
    static constexpr int maxPeaks = 48;

    // topBin: the highest bin anyone reads from the magnitudes (at least the partial search's).
    void prepare (double sampleRate, int fftSize, int hopSize, int topBin);
    // Forgets the magnitudes, the partials and the note; tonality and level stay.
    void reset() noexcept;

    // One frame: the dry signal's spectrum through the Hann window, as (re, im) pairs.
    void analyse (const float* spectrum) noexcept;

    // Whether another silent frame would leave the analysis as it is: the last frame was silent
    // and no note is held any more.
    bool isAtRest() const noexcept;

    // Magnitudes scaled so that a sine at a bin centre reads its amplitude.
    float getMagnitude (int bin) const noexcept { return magnitude[(std::size_t) bin]; }
    int getNumPeaks() const noexcept { return numPeaks; }
    float getPeakHz (int i) const noexcept { return peakHz[(std::size_t) i]; }
    float getPeakAmp (int i) const noexcept { return peakAmp[(std::size_t) i]; }
    // The peak's share in what SMART protects and cuts around: loudness, tonality and level gate.
    float getPeakWeight (int i) const noexcept { return peakWeight[(std::size_t) i]; }
    float getTonality() const noexcept { return tonality; }
    float getDryLevelDb() const noexcept { return dryLevelDb; }
    float getNoteHz() const noexcept { return noteHz; }
    bool isNoteHeld() const noexcept { return holdHops > 0; }

private:
    void storePeak (float hz, float amplitude) noexcept;
    void findFundamental (float gate) noexcept;
    // Takes f0 as the note when the partials on its harmonics carry most of the level.
    bool confirmNote (float f0) noexcept;

    float binHz = 0.0f;
    int fftSize = 2048;
    int numBins = 1025;
    int topBin = 0;
    int noteHoldHops = 0;
    std::vector<float> magnitude;
    std::array<float, maxPeaks> peakHz{}, peakAmp{}, peakWeight{};
    int numPeaks = 0;
    float tonality = 0.0f;
    float dryLevelDb = -100.0f;
    float noteHz = 0.0f;
    int holdHops = 0;
    // The last unconfirmed frame's loudest partial (or 0), and its level.
    float lastLoudestHz = 0.0f, lastLoudestLevelDb = -100.0f;
    // Fundamental candidates, an eighth of a tone apart from 70 Hz to 1 kHz.
    std::vector<float> candidateHz;
    // For each candidate, the bins of its first eight harmonics (-1 from the first that reaches
    // the last bin on).
    std::vector<int> candidateBins;
};
