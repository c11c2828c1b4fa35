#include "engine/smart/SmartDryAnalysis.h"
#include "engine/dsp/DspMath.h"
#include "engine/dsp/Float4.h"

#include <algorithm>
#include <cmath>

namespace
{
float dbOf (float magnitude) { return magnitude <= 1.0e-7f ? -140.0f : 20.0f * std::log10 (magnitude); }

// Weights of the first eight harmonics in the fundamental's salience.
constexpr float harmonicWeight[8] = { 1.0f, 0.92f, 0.84f, 0.76f, 0.68f, 0.60f, 0.52f, 0.44f };
} // namespace

void SmartDryAnalysis::prepare (double sampleRate, int frameSize, int hopSize, int highestBin)
{
    fftSize = frameSize;
    numBins = fftSize / 2 + 1;
    binHz = static_cast<float> (sampleRate / fftSize);
    topBin = highestBin;
    noteHoldHops = static_cast<int> (sampleRate * 0.35 / hopSize);
    magnitude.assign ((size_t) numBins, 0.0f);

    candidateHz.clear();
    for (int j = 0;; ++j)
    {
        const auto f = static_cast<float> (70.0 * std::pow (2.0, j / 48.0));
        if (f > 1000.0f)
            break;
        candidateHz.push_back (f);
    }
    candidateBins.assign (candidateHz.size() * 8, -1);
    for (size_t c = 0; c < candidateHz.size(); ++c)
        for (size_t h = 0; h < 8; ++h)
        {
            const int bin = static_cast<int> (static_cast<float> (h + 1) * candidateHz[c] / binHz);
            if (bin + 1 >= numBins)
                break;
            candidateBins[c * 8 + h] = bin;
        }
    reset();
}

void SmartDryAnalysis::reset() noexcept
{
    std::fill (magnitude.begin(), magnitude.end(), 0.0f);
    numPeaks = 0;
    noteHz = 0.0f;
    holdHops = 0;
    lastLoudestHz = 0.0f;
    lastLoudestLevelDb = -100.0f;
}

bool SmartDryAnalysis::isAtRest() const noexcept
{
    return holdHops == 0 && !Dsp::anyAbove (magnitude.data(), (size_t) topBin + 1, 0.0f);
}

void SmartDryAnalysis::analyse (const float* spectrum) noexcept
{
    const float magnitudeScale = 4.0f / static_cast<float> (fftSize);
    size_t bin = 0;
    for (; bin + 4 <= (size_t) topBin + 1; bin += 4)
    {
        // Two registers of (re, im) pairs: the squares' even lanes and odd lanes added.
        const Float4 a = load4 (spectrum + 2 * bin), b = load4 (spectrum + 2 * bin + 4);
        const Float4 a2 = a * a, b2 = b * b;
        const Float4 power = __builtin_shufflevector (a2, b2, 0, 2, 4, 6) + __builtin_shufflevector (a2, b2, 1, 3, 5, 7);
        store4 (magnitude.data() + bin, sqrt4 (power) * magnitudeScale);
    }
    for (; bin <= (size_t) topBin; ++bin)
    {
        const float re = spectrum[2 * bin], im = spectrum[2 * bin + 1];
        magnitude[bin] = std::sqrt (re * re + im * im) * magnitudeScale;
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
            const double p = (double) magnitude[(size_t) k] * magnitude[(size_t) k] + 1.0e-14;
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
        maximum = peakMagnitude (magnitude.data() + lo, hi - lo + 1, 0.0f);
    }
    tonality = static_cast<float> (Dsp::limit (0.0, 1.0, (0.4 - flatness) / 0.3));

    numPeaks = 0;
    const float threshold = std::max (3.0e-5f, 0.01f * maximum);
    // A partial's bin stands at or above the threshold, above the bin below it and level with or
    // above the one above it (the candidates found four bins at a time), and twice as high as the
    // mean of the bins around it beyond its neighbours.
    for (int first = lo; first <= hi; first += 4)
    {
        const Float4 m4 = load4 (magnitude.data() + first);
        const Int4 passedOver = (m4 < splat4 (threshold)) | (m4 <= load4 (magnitude.data() + first - 1))
                                | (m4 < load4 (magnitude.data() + first + 1));
        for (unsigned candidates = laneBits (~passedOver) & (0xFu >> std::max (0, first + 3 - hi)); candidates != 0;
             candidates &= candidates - 1)
        {
            const int p = first + __builtin_ctz (candidates);
            const float m = magnitude[(size_t) p];
            float neighbourhood = 0.0f;
            const int below = std::max (1, p - 7);
            for (int j = below; j <= p - 2; ++j)
                neighbourhood += magnitude[(size_t) j];
            for (int j = p + 2; j <= p + 7; ++j)
                neighbourhood += magnitude[(size_t) j];
            const int count = std::max (0, p - 1 - below) + 6;
            if (m < 2.0f * neighbourhood / static_cast<float> (count))
                continue;

            const float a = dbOf (magnitude[(size_t) p - 1]), b = dbOf (m), c = dbOf (magnitude[(size_t) p + 1]);
            const float d = a - 2.0f * b + c;
            const float offset = d < -1.0e-6f ? Dsp::limit (-0.5f, 0.5f, 0.5f * (a - c) / d) : 0.0f;
            storePeak ((static_cast<float> (p) + offset) * binHz, std::pow (10.0f, (b - 0.25f * (a - c) * offset) / 20.0f));
        }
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

void SmartDryAnalysis::storePeak (float hz, float amplitude) noexcept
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

void SmartDryAnalysis::findFundamental (float gate) noexcept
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
                salience += harmonicWeight[h] * std::max (magnitude[(size_t) bin], magnitude[(size_t) bin + 1]);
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

bool SmartDryAnalysis::confirmNote (float f0) noexcept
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
    holdHops = noteHoldHops;
    return true;
}
