/*
 * Sizes a short-time spectral filter for the sample rate, then, once per hop, analyses the mono
 * dry ring, builds a per-bin cut and applies it to each tail channel's ring by overlap-add. It
 * also publishes band levels for the editor. processSample or processBlock fill the rings and call
 * runFrame every hopSize samples. runFrame runs analyseDry and buildCut before the tail passes, so
 * the tail uses the gains of this frame. The snapshot is shared with the editor under
 * snapshotLock, which the audio side only ever tries.
 */
#include "engine/SmartHarmonicFilter.h"
#include "engine/DspMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// 20 log10 (amplitude) for the displays (-140 at or below 1e-7), to within 1e-6 dB: the exponent
// from the float's bits and the logarithm of the mantissa, folded into [0.75, 1.5), from the
// atanh series. Two hundred and fifty-six of these run every hop.
float toDb (float amplitude)
{
    if (amplitude <= 1.0e-7f)
        return -140.0f;
    uint32_t bits;
    std::memcpy (&bits, &amplitude, sizeof (bits));
    int exponent = static_cast<int> ((bits >> 23) & 0xFFu) - 127;
    // Keeping the mantissa bits under the exponent field of 1.0 gives a value in [1, 2); the true
    // exponent was already taken out above.
    bits = (bits & 0x7FFFFFu) | 0x3F800000u;
    float mantissa;
    std::memcpy (&mantissa, &bits, sizeof (mantissa));
    // Folding [1.5, 2) down by half keeps z within about -0.14 to 0.2, where five odd terms of the
    // series are enough.
    if (mantissa >= 1.5f)
    {
        mantissa *= 0.5f;
        ++exponent;
    }
    const float z = (mantissa - 1.0f) / (mantissa + 1.0f), z2 = z * z;
    const float lnMantissa =
        2.0f * z * (1.0f + z2 * (1.0f / 3.0f + z2 * (1.0f / 5.0f + z2 * (1.0f / 7.0f + z2 * (1.0f / 9.0f)))));
    // 20 / ln 10 turns nepers into decibels, and 20 log10 2 is the decibels per power of two in
    // the exponent.
    constexpr float dbPerNeper = 8.68588963806503655f, dbPerOctave = 6.02059991327962390f;
    return lnMantissa * dbPerNeper + static_cast<float> (exponent) * dbPerOctave;
}
} // namespace

void SmartHarmonicFilter::prepare (double fs)
{
    sampleRate = fs;
    fftSize = 256;
    // The frame is the smallest power of two from 256 up that covers 40 ms: at 48 kHz, 1920
    // samples needs 2048, giving a 512-sample hop and about 23.4 Hz per bin.
    while (0.04 * fs > fftSize)
        fftSize *= 2;
    hopSize = fftSize / 4;
    mask = fftSize - 1;
    numBins = fftSize / 2 + 1;
    binHz = static_cast<float> (fs / fftSize);
    fft.prepare (static_cast<int> (std::lround (std::log2 (fftSize))));

    const auto n = static_cast<size_t> (fftSize);
    const auto bins = static_cast<size_t> (numBins);
    hannWindow.assign (n, 0.0f);
    sineWindow.assign (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        const double s = std::sin (Dsp::pi * (double) i / (double) fftSize);
        sineWindow[i] = static_cast<float> (s);
        hannWindow[i] = static_cast<float> (s * s);
    }
    // Two sine windows multiply to sin², and sin² frames a quarter frame apart sum to 2 at every
    // sample, so this scale brings the overlap-add back to unity.
    olaScale = 0.5f;
    overlapWindow.assign (n, 0.0f);
    synthesisWindow.assign (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        overlapWindow[i] = sineWindow[i] * olaScale;
        synthesisWindow[i] = static_cast<float> (sineWindow[i] * olaScale / fftSize);
    }
    for (auto* ring : { &tailRingL, &tailRingR, &dryRing, &olaL, &olaR })
        ring->assign (n, 0.0f);
    dryMag.assign (bins, 0.0f);
    tailPower.assign (bins, 0.0f);
    for (auto* map : { &roughness, &protect, &protectHold })
        map->assign (bins + 2, 0.0f);
    gainDb.assign (bins, 0.0f);
    gain.assign (bins, 1.0f);
    // At 48 kHz the 9.5 kHz limit is bin 405, well under the numBins - 2 cap.
    maxBin = std::min (numBins - 2, static_cast<int> (9500.0f / binHz));

    bandWeight.assign (bins, 0.0f);
    // The weight ramps from 0 at 110 Hz to 1 at 220 Hz and falls from 1 at 6.5 kHz to 0 at 9.5
    // kHz.
    for (size_t k = 0; k < bins; ++k)
    {
        const double f = (double) k * binHz;
        bandWeight[k] =
            static_cast<float> (Dsp::limit (0.0, 1.0, (f - 110.0) / 110.0) * Dsp::limit (0.0, 1.0, (9500.0 - f) / 3000.0));
    }

    const double hopSeconds = hopSize / fs;
    // Per-hop one-pole coefficients from time constants: a 512-sample hop at 48 kHz lasts 10.7 ms,
    // so the 15 ms attack gives 1 - e^-0.71, about 0.51 per hop.
    attackCoef = static_cast<float> (1.0 - std::exp (-hopSeconds / 0.015));
    releaseCoef = static_cast<float> (1.0 - std::exp (-hopSeconds / 0.16));
    protectDecay = static_cast<float> (std::exp (-hopSeconds / 0.22));
    depthCoef = static_cast<float> (1.0 - std::exp (-hopSeconds / 0.05));

    // Band centres step by 240^(1/127), from 50 Hz at band 0 to 12 kHz at band 127. r is half a
    // step, so a band spans fc/r to fc*r in rounded bins. It starts no lower than bin 1 and always
    // holds at least one bin.
    const double r = std::pow (240.0, 1.0 / 254.0);
    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const double fc = 50.0 * std::pow (240.0, (double) b / 127.0);
        int lo = static_cast<int> (std::floor (fc / r / binHz + 0.5));
        int hi = static_cast<int> (std::floor (fc * r / binHz + 0.5));
        lo = std::max (1, std::min (lo, numBins - 1));
        hi = std::min (hi, numBins - 1);
        bandLo[b] = lo;
        bandHi[b] = std::max (hi, lo);
    }

    candidateHz.clear();
    for (int j = 0;; ++j)
    {
        const auto f = static_cast<float> (70.0 * std::pow (2.0, j / 48.0));
        if (f > 1000.0f)
            break;
        candidateHz.push_back (f);
    }
    topBin = std::max ({ bandHi.back(), maxBin + 1, std::min (numBins - 1, static_cast<int> (9000.0f / binHz) + 7) });
    candidateBins.assign (candidateHz.size() * 8, -1);
    for (size_t c = 0; c < candidateHz.size(); ++c)
        for (size_t h = 0; h < 8; ++h)
        {
            // Harmonic bins are truncated, not rounded: at 48 kHz a 1 kHz candidate's eighth
            // harmonic lands on bin 341. The first harmonic whose next bin would pass the end
            // stops that candidate.
            const int bin = static_cast<int> (static_cast<float> (h + 1) * candidateHz[c] / binHz);
            if (bin + 1 >= numBins)
                break;
            candidateBins[c * 8 + h] = bin;
        }

    reset();
}

void SmartHarmonicFilter::reset() noexcept
{
    for (auto* v :
         { &tailRingL, &tailRingR, &dryRing, &olaL, &olaR, &roughness, &protect, &protectHold, &gainDb, &dryMag, &tailPower })
        std::fill (v->begin(), v->end(), 0.0f);
    std::fill (gain.begin(), gain.end(), 1.0f);
    cutting = false;
    writePos = hopCounter = 0;
    depthDb = 0.0f;
    numPeaks = 0;
    noteHz = 0.0f;
    holdHops = 0;
    lastLoudestHz = 0.0f;
    lastLoudestLevelDb = -100.0f;
}

void SmartHarmonicFilter::runFrame() noexcept
{
    analyseDry();
    buildCut();

    double before = 0.0, after = 0.0;
    std::fill (tailPower.begin(), tailPower.end(), 0.0f);
    processTail (tailRingL, olaL, before, after);
    processTail (tailRingR, olaR, before, after);

    // A frame whose tail keeps half its power reads -3.0 dB and moves the reading 30 % of the way
    // there. The ratio is floored at -120 dB. A silent tail lets the reading shrink by 0.7 per hop
    // toward 0.
    if (before > 1.0e-9)
    {
        const auto r = static_cast<float> (10.0 * std::log10 (std::max (after / before, 1.0e-12)));
        reductionDb += (r - reductionDb) * 0.3f;
    }
    else
    {
        reductionDb *= 0.7f;
    }

    publish();
}

void SmartHarmonicFilter::publish() noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (snapshotLock);
    if (!lock.isLocked())
        return; // the editor is copying; this frame goes unpublished rather than wait

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        // cut starts at 0 and only takes minima, so a band reads 0 dB or a cut; bins above maxBin
        // are left out.
        float tailMax = 0.0f, dryMax = 0.0f, cut = 0.0f;
        for (int k = bandLo[b]; k <= bandHi[b]; ++k)
        {
            tailMax = std::max (tailMax, tailPower[(size_t) k]);
            dryMax = std::max (dryMax, dryMag[(size_t) k]);
            if (k <= maxBin)
                cut = std::min (cut, gainDb[(size_t) k]);
        }
        // The root mean square of both channels' magnitudes, scaled so that a sine of amplitude A
        // at a bin centre reads A through the sine window. Taken from the band's largest power:
        // the conversion keeps the order, so it need not run for every bin.
        snapshot.tailDb[b] = toDb (std::sqrt (tailMax * 0.5f) * Dsp::piFloat / static_cast<float> (fftSize));
        snapshot.dryDb[b] = toDb (dryMax);
        snapshot.cutDb[b] = cut;
    }

    snapshot.numPartials = 0;
    // Only partials weighted above 0.05 are shown, in peak order, up to maxPartials.
    for (size_t i = 0; i < (size_t) numPeaks && snapshot.numPartials < maxPartials; ++i)
        if (peakWeight[i] > 0.05f)
        {
            snapshot.partialHz[(size_t) snapshot.numPartials] = peakHz[i];
            snapshot.partialWeight[(size_t) snapshot.numPartials] = peakWeight[i];
            ++snapshot.numPartials;
        }

    snapshot.noteHz = noteHz;
    snapshot.noteHeld = holdHops > 0;
    snapshot.reductionDb = reductionDb;
    snapshot.smartOn = smartOn;
    // The serial changes with each publication, so a reader can tell a fresh copy from one it has
    // already seen.
    ++snapshot.serial;
}
