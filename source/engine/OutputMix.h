#pragma once

#include "engine/dsp/Smoothers.h"

// The dry/wet mix and the output gain, gliding over 20 ms, with the peaks of the host's block.
// The dry stays at full level up to a mix of 50 %, the wet from 50 % on.
class OutputMix
{
public:
    void prepare (double sampleRate);
    void setTargets (float mix, float outputGainDb) noexcept;
    void snap() noexcept;
    bool isSettled() const noexcept { return dryGain.atRest() && wetGain.atRest() && outGain.atRest(); }

    // Mixes the wet into the dry in place, the buffer's samples being the dry as it came in.
    void process (float* left, float* right, const float* wetL, const float* wetR, int n) noexcept;

    void clearPeaks() noexcept { peakL = peakR = wetPeak = 0.0f; }
    float getPeakL() const noexcept { return peakL; }
    float getPeakR() const noexcept { return peakR; }
    float getWetPeak() const noexcept { return wetPeak; }
    float getOutputGain() const noexcept { return outGain.current; }

private:
    OnePole dryGain, wetGain, outGain;
    // The output gain's linear target, recomputed only when the dB value moves.
    float outputGainDb = 0.0f, outputGainLinear = 1.0f;
    float peakL = 0.0f, peakR = 0.0f, wetPeak = 0.0f;
};
