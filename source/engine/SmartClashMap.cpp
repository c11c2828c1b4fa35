/*
 * Turns the dry signal's partials into a per-bin gain that cuts the tail's spectrum where it would
 * beat against them. prepare sizes the maps for one FFT and hop size. update then runs once per
 * hop: it spreads each weighted partial's roughness over nearby bins, protects the bins the
 * partial itself occupies, and smooths each bin's cut in dB toward a target scaled by depthDb.
 * clearCut drops the cut; isQuiet and isOff report when it has faded.
 */
#include "engine/SmartClashMap.h"
#include "engine/DspMath.h"
#include "engine/Float4.h"

#include <algorithm>
#include <cmath>

namespace
{
// 10^(dB / 20) as exp (dB * dbToLog).
constexpr float dbToLog = 0.11512925464970229f;
} // namespace

void SmartClashMap::prepare (double sampleRate, int fftSize, int hopSize)
{
    const int numBins = fftSize / 2 + 1;
    const auto bins = static_cast<size_t> (numBins);
    binHz = static_cast<float> (sampleRate / fftSize);
    for (auto* map : { &roughness, &protect, &protectHold })
        map->assign (bins + 2, 0.0f);
    gainDb.assign (bins, 0.0f);
    gain.assign (bins, 1.0f);
    // At 48 kHz with a 2048-point FFT, binHz is 23.4375 and maxBin is 405.
    maxBin = std::min (numBins - 2, static_cast<int> (9500.0f / binHz));

    // Nothing below 110 Hz is cut, and the cut fades in to 220 Hz and out above 6.5 kHz.
    bandWeight.assign (bins, 0.0f);
    for (size_t k = 0; k < bins; ++k)
    {
        const double f = (double) k * binHz;
        bandWeight[k] =
            static_cast<float> (Dsp::limit (0.0, 1.0, (f - 110.0) / 110.0) * Dsp::limit (0.0, 1.0, (9500.0 - f) / 3000.0));
    }

    const double hopSeconds = hopSize / sampleRate;
    // Per-hop coefficients: with a 512-sample hop at 48 kHz (10.7 ms), the 15 ms attack moves
    // about 0.51 of the way each hop.
    attackCoef = static_cast<float> (1.0 - std::exp (-hopSeconds / 0.015));
    releaseCoef = static_cast<float> (1.0 - std::exp (-hopSeconds / 0.16));
    protectDecay = static_cast<float> (std::exp (-hopSeconds / 0.22));
    depthCoef = static_cast<float> (1.0 - std::exp (-hopSeconds / 0.05));
    reset();
}

void SmartClashMap::reset() noexcept
{
    clearCut();
    std::fill (roughness.begin(), roughness.end(), 0.0f);
    std::fill (protect.begin(), protect.end(), 0.0f);
    depthDb = 0.0f;
}

void SmartClashMap::clearCut() noexcept
{
    std::fill (protectHold.begin(), protectHold.end(), 0.0f);
    std::fill (gainDb.begin(), gainDb.end(), 0.0f);
    std::fill (gain.begin(), gain.end(), 1.0f);
    cutting = false;
}

bool SmartClashMap::isQuiet() const noexcept
{
    const auto bins = (size_t) maxBin + 1;
    // Quiet also needs protectHold to have decayed below 2^-26, because held protection still
    // shapes the next cut; isOff skips that check but needs depthTarget at zero.
    return isDepthAtRest() && !Dsp::anyAbove (gainDb.data(), bins, 1.0e-7f)
           && !Dsp::anyAbove (protectHold.data(), bins, 1.0f / 67108864.0f);
}

bool SmartClashMap::isOff() const noexcept
{
    return depthTarget == 0.0f && isDepthAtRest() && !Dsp::anyAbove (gainDb.data(), (size_t) maxBin + 1, 1.0e-7f);
}

void SmartClashMap::spreadRoughness (const SmartDryAnalysis& dry) noexcept
{
    // Only bins up to maxBin + 1 are ever written or read.
    std::fill (roughness.begin(), roughness.begin() + maxBin + 2, 0.0f);
    std::fill (protect.begin(), protect.begin() + maxBin + 2, 0.0f);
    for (int i = 0; i < dry.getNumPeaks(); ++i)
    {
        const float w = dry.getPeakWeight (i);
        if (w < 0.02f)
            continue;
        const float u = dry.getPeakHz (i);
        // Sethares' frequency scaling of the Plomp-Levelt curve: beyond about 1.2 / s Hz no
        // dissonance remains.
        const float s = 0.24f / (0.0207f * u + 18.96f);
        // Example: a 440 Hz partial has s of about 0.00855, so its roughness spans about 140 Hz on
        // either side.
        const int hiBin = std::min (static_cast<int> ((u + 1.2f / s) / binHz), maxBin);
        int loBin = static_cast<int> ((u - 1.2f / s) / binHz);
        // Bin 0 is never written, so update's k - 1 read at k = 1 sees a zero.
        if (loBin < 2)
            loBin = 1;
        if (hiBin + 1 < loBin)
            continue;
        const float protection = std::min (4.0f * w, 1.0f);
        // Four bins at a time; the last group may reach past hiBin + 1 and is masked.
        const int lastBin = hiBin + 1;
        for (int k = loBin; k <= lastBin; k += 4)
        {
            const Float4 bins{ (float) k, (float) (k + 1), (float) (k + 2), (float) (k + 3) };
            const Float4 offset = bins * binHz - u;
            const Float4 x = select4 (offset < 0.0f, -offset, offset);
            const Float4 dissonance = 5.54f * (exp4 (-3.51f * s * x) - exp4 (-5.75f * s * x));
            const Float4 rough = w * max4 (splat4 (0.0f), dissonance);
            // guard is 1 within one bin of the partial, falls to 0 two bins away and is scaled by
            // the partial's weight, so the partial's own bins are spared the cut.
            const Float4 guard = min4 (max4 ((2.0f * binHz - x) / binHz, splat4 (0.0f)), splat4 (1.0f)) * protection;
            for (int j = 0; j < 4 && k + j <= lastBin; ++j)
            {
                const auto bin = (size_t) (k + j);
                roughness[bin] += rough[j];
                protect[bin] = std::max (protect[bin], guard[j]);
            }
        }
    }
}

void SmartClashMap::update (const SmartDryAnalysis& dry) noexcept
{
    spreadRoughness (dry);
    depthDb += (depthTarget - depthDb) * depthCoef;

    cutting = false;
    for (size_t k = 1; k <= (size_t) maxBin; ++k)
    {
        // Peak hold: the largest recent protection, decaying by protectDecay each hop.
        protectHold[k] = std::max (protectHold[k] * protectDecay, protect[k]);
        const float clash = (1.0f - protectHold[k]) * bandWeight[k]
                            * (0.25f * roughness[k - 1] + 0.5f * roughness[k] + 0.25f * roughness[k + 1]) * 1.4f;
        const float target = std::min (clash, 1.0f) * -depthDb;
        const float previous = gainDb[k];
        // A target below the current value deepens the cut at the faster attack rate; recovery
        // uses the slower release.
        gainDb[k] += (target - previous) * (previous > target ? attackCoef : releaseCoef);
        // exp runs only for bins that moved; -6 dB, for example, gives a gain of 0.501.
        if (gainDb[k] != previous)
            gain[k] = std::exp (gainDb[k] * dbToLog);
        cutting = cutting || gainDb[k] != 0.0f;
    }
}
