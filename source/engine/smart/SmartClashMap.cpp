#include "engine/smart/SmartClashMap.h"
#include "engine/dsp/DspMath.h"
#include "engine/dsp/Float4.h"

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
    // update reads and writes four bins at a time, up to three past maxBin and their upper
    // neighbours: every map has room for them.
    constexpr size_t groupSlack = 4;
    for (auto* map : { &roughness, &protect, &protectHold, &gainDb, &bandWeight })
        map->assign (bins + groupSlack, 0.0f);
    gain.assign (bins + groupSlack, 1.0f);
    maxBin = std::min (numBins - 2, static_cast<int> (9500.0f / binHz));

    // Nothing below 110 Hz is cut, and the cut fades in to 220 Hz and out above 6.5 kHz; nothing
    // past maxBin at all (a zero weight keeps those bins' gains at 1).
    for (size_t k = 0; k <= (size_t) maxBin; ++k)
    {
        const double f = (double) k * binHz;
        bandWeight[k] =
            static_cast<float> (Dsp::limit (0.0, 1.0, (f - 110.0) / 110.0) * Dsp::limit (0.0, 1.0, (9500.0 - f) / 3000.0));
    }

    const double hopSeconds = hopSize / sampleRate;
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
        const int hiBin = std::min (static_cast<int> ((u + 1.2f / s) / binHz), maxBin);
        int loBin = static_cast<int> ((u - 1.2f / s) / binHz);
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
    // Four bins at a time, in the same arithmetic bin by bin (std::max and std::min as selects);
    // the exponential only for the bins whose cut moved.
    const Float4 one = splat4 (1.0f);
    for (size_t k = 1; k <= (size_t) maxBin; k += 4)
    {
        const Float4 held = load4 (&protectHold[k]) * protectDecay, protectNow = load4 (&protect[k]);
        const Float4 hold = select4 (held < protectNow, protectNow, held);
        store4 (&protectHold[k], hold);
        const Float4 clash =
            (one - hold) * load4 (&bandWeight[k])
            * (0.25f * load4 (&roughness[k - 1]) + 0.5f * load4 (&roughness[k]) + 0.25f * load4 (&roughness[k + 1])) * 1.4f;
        const Float4 target = select4 (one < clash, one, clash) * -depthDb;
        const Float4 previous = load4 (&gainDb[k]);
        const Float4 next =
            previous + (target - previous) * select4 (previous > target, splat4 (attackCoef), splat4 (releaseCoef));
        store4 (&gainDb[k], next);
        for (unsigned moved = laneBits (next != previous); moved != 0; moved &= moved - 1)
        {
            const size_t bin = k + (size_t) __builtin_ctz (moved);
            gain[bin] = std::exp (gainDb[bin] * dbToLog);
        }
        cutting = cutting || laneBits (next != splat4 (0.0f)) != 0;
    }
}
