// One SMART frame: the dry analysis (partials, tonality, fundamental) and the tail's per-bin cut.

#include "engine/DspMath.h"
#include "engine/SmartHarmonicFilter.h"

#include "engine/Float4.h"

#include <cmath>

namespace
{
float dbOf (float magnitude) { return magnitude <= 1.0e-7f ? -140.0f : 20.0f * std::log10 (magnitude); }

// 10^(dB / 20) as exp (dB * dbToLog).
constexpr float dbToLog = 0.11512925464970229f;

// Weights of the first eight harmonics in the fundamental's salience.
constexpr float harmonicWeight[8] = { 1.0f, 0.92f, 0.84f, 0.76f, 0.68f, 0.60f, 0.52f, 0.44f };
} // namespace

void SmartHarmonicFilter::windowRing (const std::vector<float>& ring, const std::vector<float>& window) noexcept
{
    // The oldest sample sits at writePos: two straight runs instead of a masked index per sample.
    const auto n = static_cast<size_t> (fftSize);
    const auto first = n - static_cast<size_t> (writePos);
    float* time = fft.time();
    for (size_t i = 0; i < first; ++i)
        time[i] = ring[(size_t) writePos + i] * window[i];
    for (size_t i = first; i < n; ++i)
        time[i] = ring[i - first] * window[i];
}

void SmartHarmonicFilter::analyseDry() noexcept
{
    windowRing (dryRing, hannWindow);
    fft.forward();
    const float* spectrum = fft.spectrum();

    const float magnitudeScale = 4.0f / static_cast<float> (fftSize);
    for (size_t k = 0; k <= (size_t) topBin; ++k)
    {
        const float re = spectrum[2 * k], im = spectrum[2 * k + 1];
        dryMag[k] = std::sqrt (re * re + im * im) * magnitudeScale;
    }

    const int lo = std::max (2, static_cast<int> (70.0f / binHz));
    const int hi = std::min (numBins - 8, static_cast<int> (9000.0f / binHz));
    double flatness = 1.0;
    float maximum = 0.0f;
    if (hi >= lo)
    {
        const int flatHi = std::min (hi, static_cast<int> (6000.0f / binHz));
        // The sum of logarithms as the logarithm of a product, renormalised every eight factors
        // (each at least 1e-14) so that it never underflows: one log per frame instead of one per bin.
        double product = 1.0, sum = 0.0;
        int exponent = 0;
        for (int k = lo; k <= flatHi; ++k)
        {
            const double p = (double) dryMag[(size_t) k] * dryMag[(size_t) k] + 1.0e-14;
            product *= p;
            sum += p;
            if (((k - lo) & 7) == 7)
            {
                int e = 0;
                product = std::frexp (product, &e);
                exponent += e;
            }
        }
        const double logSum = std::log (product) + exponent * 0.69314718055994530942;
        const double count = flatHi - lo + 1;
        flatness = std::exp (logSum / count) / (sum / count);
        for (int k = lo; k <= hi; ++k)
            maximum = std::max (maximum, dryMag[(size_t) k]);
    }
    tonality = static_cast<float> (Dsp::limit (0.0, 1.0, (0.4 - flatness) / 0.3));

    numPeaks = 0;
    const float threshold = std::max (3.0e-5f, 0.01f * maximum);
    for (int p = lo; p <= hi; ++p)
    {
        const float m = dryMag[(size_t) p];
        if (m < threshold || m <= dryMag[(size_t) p - 1] || m < dryMag[(size_t) p + 1])
            continue;
        float neighbourhood = 0.0f;
        int count = 0;
        for (int j = std::max (1, p - 7); j <= p + 7; ++j)
            if (j < p - 1 || j > p + 1)
            {
                neighbourhood += dryMag[(size_t) j];
                ++count;
            }
        if (m < 2.0f * neighbourhood / static_cast<float> (count))
            continue;

        const float a = dbOf (dryMag[(size_t) p - 1]), b = dbOf (m), c = dbOf (dryMag[(size_t) p + 1]);
        const float d = a - 2.0f * b + c;
        const float offset = d < -1.0e-6f ? Dsp::limit (-0.5f, 0.5f, 0.5f * (a - c) / d) : 0.0f;
        storePeak ((static_cast<float> (p) + offset) * binHz, std::pow (10.0f, (b - 0.25f * (a - c) * offset) / 20.0f));
    }

    float loudest = 0.0f;
    for (size_t i = 0; i < (size_t) numPeaks; ++i)
        loudest = std::max (loudest, peakAmp[i]);
    dryLevelDb = numPeaks > 0 && loudest > 0.0f ? 20.0f * std::log10 (loudest) : -100.0f;
    const float gate = Dsp::limit (0.0f, 1.0f, (dryLevelDb + 62.0f) / 14.0f);
    for (size_t i = 0; i < (size_t) numPeaks; ++i)
        peakWeight[i] = loudest > 0.0f ? std::sqrt (peakAmp[i] / loudest) * tonality * gate : 0.0f;

    findFundamental (gate);
}

void SmartHarmonicFilter::storePeak (float hz, float amplitude) noexcept
{
    if (numPeaks < maxPeaks)
    {
        peakHz[(size_t) numPeaks] = hz;
        peakAmp[(size_t) numPeaks] = amplitude;
        ++numPeaks;
        return;
    }
    size_t weakest = 0;
    for (size_t i = 1; i < (size_t) maxPeaks; ++i)
        if (peakAmp[i] < peakAmp[weakest])
            weakest = i;
    if (amplitude > peakAmp[weakest])
    {
        peakHz[weakest] = hz;
        peakAmp[weakest] = amplitude;
    }
}

void SmartHarmonicFilter::findFundamental (float gate) noexcept
{
    float f0 = 0.0f;
    if (gate > 0.6f && tonality > 0.35f && numPeaks > 0)
    {
        float bestSalience = -1.0f;
        for (size_t c = 0; c < candidateHz.size(); ++c)
        {
            float salience = 0.0f;
            for (size_t h = 0; h < 8; ++h)
            {
                const int bin = candidateBins[c * 8 + h];
                if (bin < 0)
                    break;
                salience += harmonicWeight[h] * std::max (dryMag[(size_t) bin], dryMag[(size_t) bin + 1]);
            }
            if (salience > bestSalience)
            {
                bestSalience = salience;
                f0 = candidateHz[c];
            }
        }
    }

    if (f0 > 0.0f)
    {
        // The salience reads each harmonic from a pair of bins, so for a tone with few harmonics a
        // whole range of candidates, up to two bins wide, scores alike and the lowest wins: a pure
        // sine's candidate can then sit too far below it to be confirmed. A stored partial inside
        // the bins the first harmonic was read from is the fundamental itself: take its frequency.
        const float firstBin = std::floor (f0 / binHz);
        float strongest = 0.0f;
        for (size_t i = 0; i < (size_t) numPeaks; ++i)
        {
            const float bin = peakHz[i] / binHz;
            if (bin >= firstBin - 0.5f && bin <= firstBin + 1.5f && peakAmp[i] > strongest)
            {
                strongest = peakAmp[i];
                f0 = peakHz[i];
            }
        }

        if (confirmNote (f0))
        {
            lastLoudestHz = 0.0f;
            return;
        }

        // A pure low tone can lose to a candidate far below it whose harmonics gather the spread
        // of its one partial. When the candidate is not confirmed, the loudest partial in the
        // candidates' range is tried as the fundamental itself, once two frames in a row agree on
        // it: within 1 % and 2 dB (the frames at a note's start and end, where the partial rises
        // or falls and its frequency is smeared, do not).
        float loudestHz = 0.0f, loudest = 0.0f;
        for (size_t i = 0; i < (size_t) numPeaks; ++i)
            if (peakHz[i] >= candidateHz.front() && peakHz[i] <= candidateHz.back() && peakAmp[i] > loudest)
            {
                loudest = peakAmp[i];
                loudestHz = peakHz[i];
            }
        const bool steady = loudestHz > 0.0f && std::abs (loudestHz - lastLoudestHz) < 0.01f * loudestHz
                            && std::abs (dryLevelDb - lastLoudestLevelDb) < 2.0f;
        lastLoudestHz = loudestHz;
        lastLoudestLevelDb = dryLevelDb;
        if (steady && confirmNote (loudestHz))
            return;
    }
    else
    {
        lastLoudestHz = 0.0f;
    }
    if (holdHops > 0)
        --holdHops;
}

bool SmartHarmonicFilter::confirmNote (float f0) noexcept
{
    // The partials that sit on f0's harmonics (within 3 %) must carry most of the level; the
    // note is their level-weighted estimate of the fundamental.
    double weightedSum = 0.0, matched = 0.0, total = 0.0;
    for (size_t i = 0; i < (size_t) numPeaks; ++i)
    {
        const long harmonic = std::lround (peakHz[i] / f0);
        if (harmonic >= 1 && harmonic <= 10 && std::abs (peakHz[i] / (float) harmonic - f0) < 0.03f * f0)
        {
            weightedSum += (double) (peakHz[i] / (float) harmonic) * peakAmp[i];
            matched += peakAmp[i];
        }
        total += peakAmp[i];
    }
    if (matched <= 0.0 || matched / total <= 0.45)
        return false;
    noteHz = static_cast<float> (weightedSum / matched);
    holdHops = static_cast<int> (sampleRate * 0.35 / hopSize);
    return true;
}

void SmartHarmonicFilter::buildCut() noexcept
{
    // Only bins up to maxBin + 1 are ever written or read.
    std::fill (roughness.begin(), roughness.begin() + maxBin + 2, 0.0f);
    std::fill (protect.begin(), protect.begin() + maxBin + 2, 0.0f);
    for (size_t i = 0; i < (size_t) numPeaks; ++i)
    {
        const float w = peakWeight[i];
        if (w < 0.02f)
            continue;
        const float u = peakHz[i];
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

    depthDb += (depthTarget - depthDb) * depthCoef;

    cutting = false;
    for (size_t k = 1; k <= (size_t) maxBin; ++k)
    {
        protectHold[k] = std::max (protectHold[k] * protectDecay, protect[k]);
        const float clash = (1.0f - protectHold[k]) * bandWeight[k]
                            * (0.25f * roughness[k - 1] + 0.5f * roughness[k] + 0.25f * roughness[k + 1]) * 1.4f;
        const float target = std::min (clash, 1.0f) * -depthDb;
        const float previous = gainDb[k];
        gainDb[k] += (target - previous) * (previous > target ? attackCoef : releaseCoef);
        if (gainDb[k] != previous)
            gain[k] = std::exp (gainDb[k] * dbToLog);
        cutting = cutting || gainDb[k] != 0.0f;
    }
}

void SmartHarmonicFilter::processTail (const std::vector<float>& ring,
                                       std::vector<float>& ola,
                                       double& before,
                                       double& after) noexcept
{
    windowRing (ring, sineWindow);
    fft.forward();
    float* spectrum = fft.spectrum();

    // Local sums: the compiler need not assume they alias the spectrum. Above topBin every gain
    // stays 1 and no power is read, so those bins pass untouched.
    double channelBefore = 0.0, channelAfter = 0.0;
    for (size_t k = 0; k <= (size_t) topBin; ++k)
    {
        float& re = spectrum[2 * k];
        float& im = spectrum[2 * k + 1];
        const float power = re * re + im * im;
        tailPower[k] += power;
        if (k <= (size_t) maxBin)
        {
            channelAfter += (double) power * gain[k] * gain[k];
            channelBefore += power;
        }
        re *= gain[k];
        im *= gain[k];
    }
    before += channelBefore;
    after += channelAfter;

    // With every gain at 1 the inverse would give back the windowed frame (to rounding), which
    // the forward transform left in place.
    const float* time = fft.time();
    const float* window = overlapWindow.data();
    if (cutting)
    {
        fft.inverseUnscaled();
        window = synthesisWindow.data();
    }
    const auto n = static_cast<size_t> (fftSize);
    const auto first = n - static_cast<size_t> (writePos);
    for (size_t i = 0; i < first; ++i)
        ola[(size_t) writePos + i] += time[i] * window[i];
    for (size_t i = first; i < n; ++i)
        ola[i - first] += time[i] * window[i];
}
