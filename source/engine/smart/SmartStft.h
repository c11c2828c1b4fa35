#pragma once

#include "engine/smart/RealFft.h"

#include <algorithm>
#include <array>
#include <vector>

// The short-time frame SMART works in: rings holding the last fftSize samples of the wet (both
// channels) and of the mono dry, a frame due every hop (a quarter frame), and the overlap-add
// output, which comes out exactly fftSize samples late.
class SmartStft
{
public:
    // Sizes the frame for the rate (about 40 ms, a power of two) and every buffer; then resets.
    void prepare (double sampleRate);
    void reset() noexcept;

    int getFftSize() const noexcept { return fftSize; }
    int getHopSize() const noexcept { return hopSize; }
    int getNumBins() const noexcept { return fftSize / 2 + 1; }
    float getBinHz() const noexcept { return binHz; }

    // How many samples exchange may take before the next frame is due or the rings wrap.
    int samplesUntilBoundary() const noexcept { return std::min (hopSize - hopCounter, fftSize - writePos); }

    // Writes `run` samples (at most samplesUntilBoundary) into the rings and reads as many from
    // the overlap-add output; true when a frame is due.
    bool exchange (
        const float* wetL, const float* wetR, const float* dryL, const float* dryR, float* outL, float* outR, int run) noexcept
    {
        const auto pos = static_cast<size_t> (writePos);
        for (size_t j = 0; j < (size_t) run; ++j)
        {
            wetRing[0][pos + j] = wetL[j];
            wetRing[1][pos + j] = wetR[j];
            dryRing[pos + j] = (dryL[j] + dryR[j]) * 0.5f;
            outL[j] = output[0][pos + j];
            outR[j] = output[1][pos + j];
            output[0][pos + j] = 0.0f;
            output[1][pos + j] = 0.0f;
        }
        writePos = (writePos + run) & (fftSize - 1);
        hopCounter += run;
        if (hopCounter < hopSize)
            return false;
        hopCounter = 0;
        return true;
    }

    // For idling through silence (see ReverbEngine): whether the rings or the output hold a
    // sample above level; clearing them, keeping the frame clock; stepping the clock as n samples
    // would.
    bool holdsSignalAbove (float level) const noexcept;
    void clearSignal() noexcept;
    void advanceSilently (int n) noexcept
    {
        writePos = (writePos + n) & (fftSize - 1);
        hopCounter = (hopCounter + n) % hopSize;
    }

    // The dry frame through the Hann window: N/2 + 1 bins as (re, im) pairs.
    const float* dryFrameSpectrum() noexcept;
    // One channel's wet frame through the sine window; the caller may change its bins before
    // overlapAdd.
    float* wetFrameSpectrum (int channel) noexcept;
    // Adds that channel's frame to the output: through the inverse transform when its bins were
    // changed, else the windowed frame itself, which the forward transform left in place.
    void overlapAdd (int channel, bool binsChanged) noexcept;
    // The same for a frame whose bins are left as they are, without the transform.
    void passFrame (int channel) noexcept
    {
        windowRing (wetRing[(size_t) channel], sineWindow);
        overlapAdd (channel, false);
    }

private:
    // Writes ring * window into the transform's input, oldest sample first.
    void windowRing (const std::vector<float>& ring, const std::vector<float>& window) noexcept;

    int fftSize = 2048;
    int hopSize = 512;
    float binHz = 0.0f;
    RealFft fft;
    std::vector<float> hannWindow, sineWindow;
    // The synthesis window with the overlap-add scale, and the same with the inverse transform's
    // 1/N in it.
    std::vector<float> overlapWindow, synthesisWindow;
    std::array<std::vector<float>, 2> wetRing, output;
    std::vector<float> dryRing;
    int writePos = 0;
    int hopCounter = 0;
};
