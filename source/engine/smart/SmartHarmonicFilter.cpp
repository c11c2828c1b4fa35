#include "engine/smart/SmartHarmonicFilter.h"
#include "engine/dsp/DspMath.h"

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
    bits = (bits & 0x7FFFFFu) | 0x3F800000u;
    float mantissa;
    std::memcpy (&mantissa, &bits, sizeof (mantissa));
    if (mantissa >= 1.5f)
    {
        mantissa *= 0.5f;
        ++exponent;
    }
    const float z = (mantissa - 1.0f) / (mantissa + 1.0f), z2 = z * z;
    const float lnMantissa =
        2.0f * z * (1.0f + z2 * (1.0f / 3.0f + z2 * (1.0f / 5.0f + z2 * (1.0f / 7.0f + z2 * (1.0f / 9.0f)))));
    constexpr float dbPerNeper = 8.68588963806503655f, dbPerOctave = 6.02059991327962390f;
    return lnMantissa * dbPerNeper + static_cast<float> (exponent) * dbPerOctave;
}
} // namespace

void SmartHarmonicFilter::prepare (double sampleRate)
{
    frame.prepare (sampleRate);
    const int fftSize = frame.getFftSize(), numBins = frame.getNumBins();
    const float binHz = frame.getBinHz();
    cut.prepare (sampleRate, fftSize, frame.getHopSize());
    tailPower.assign ((size_t) numBins, 0.0f);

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
    topBin = std::max ({ bandHi.back(), cut.getMaxBin() + 1, std::min (numBins - 1, static_cast<int> (9000.0f / binHz) + 7) });
    dry.prepare (sampleRate, fftSize, frame.getHopSize(), topBin);
    reset();
}

void SmartHarmonicFilter::reset() noexcept
{
    frame.reset();
    dry.reset();
    cut.reset();
    std::fill (tailPower.begin(), tailPower.end(), 0.0f);
}

void SmartHarmonicFilter::runFrame() noexcept
{
    // SMART off, its cut faded out and nobody watching: nothing needs the dry's partials. The
    // analysis stops, forgetting what it heard, so switching on starts its protection afresh
    // instead of from a note long gone.
    const bool wasAnalysing = analysing;
    analysing = publishing || !cut.isOff();
    if (analysing)
    {
        dry.analyse (frame.dryFrameSpectrum());
        cut.update (dry);
    }
    else if (wasAnalysing)
    {
        dry.reset();
        cut.clearCut();
    }

    if (!publishing && !cut.isCutting())
    {
        // Nothing cut and nobody watching: the tail's frames pass as they are, and their spectra,
        // wanted only for the reduction and the displays, are not taken.
        frame.passFrame (0);
        frame.passFrame (1);
        reductionDb *= 0.7f;
        return;
    }

    double before = 0.0, after = 0.0;
    if (publishing)
        std::fill (tailPower.begin(), tailPower.end(), 0.0f);
    processTail (0, before, after);
    processTail (1, before, after);

    if (before > 1.0e-9)
    {
        const auto r = static_cast<float> (10.0 * std::log10 (std::max (after / before, 1.0e-12)));
        reductionDb += (r - reductionDb) * 0.3f;
    }
    else
    {
        reductionDb *= 0.7f;
    }

    if (publishing)
        publish();
}

void SmartHarmonicFilter::processTail (int channel, double& before, double& after) noexcept
{
    float* spectrum = frame.wetFrameSpectrum (channel);
    const float* gain = cut.getGains();
    const auto maxBin = static_cast<size_t> (cut.getMaxBin());

    // Local sums: the compiler need not assume they alias the spectrum. Above topBin every gain
    // stays 1 and no power is read, so those bins pass untouched.
    double channelBefore = 0.0, channelAfter = 0.0;
    for (size_t k = 0; k <= (size_t) topBin; ++k)
    {
        float& re = spectrum[2 * k];
        float& im = spectrum[2 * k + 1];
        const float power = re * re + im * im;
        if (publishing)
            tailPower[k] += power;
        if (k <= maxBin)
        {
            channelAfter += (double) power * gain[k] * gain[k];
            channelBefore += power;
        }
        re *= gain[k];
        im *= gain[k];
    }
    before += channelBefore;
    after += channelAfter;
    frame.overlapAdd (channel, cut.isCutting());
}

void SmartHarmonicFilter::publish() noexcept
{
    // When the editor is copying, this frame goes unpublished rather than wait.
    published.tryWrite (
        [this] (Snapshot& snapshot)
        {
            const auto fftSize = static_cast<float> (frame.getFftSize());
            for (size_t b = 0; b < (size_t) numBands; ++b)
            {
                float tailMax = 0.0f, dryMax = 0.0f, cutDb = 0.0f;
                for (int k = bandLo[b]; k <= bandHi[b]; ++k)
                {
                    tailMax = std::max (tailMax, tailPower[(size_t) k]);
                    dryMax = std::max (dryMax, dry.getMagnitude (k));
                    if (k <= cut.getMaxBin())
                        cutDb = std::min (cutDb, cut.getGainDb (k));
                }
                // The root mean square of both channels' magnitudes, scaled so that a sine of
                // amplitude A at a bin centre reads A through the sine window. Taken from the band's
                // largest power: the conversion keeps the order, so it need not run for every bin.
                snapshot.tailDb[b] = toDb (std::sqrt (tailMax * 0.5f) * Dsp::piFloat / fftSize);
                snapshot.dryDb[b] = toDb (dryMax);
                snapshot.cutDb[b] = cutDb;
            }

            snapshot.numPartials = 0;
            for (int i = 0; i < dry.getNumPeaks() && snapshot.numPartials < maxPartials; ++i)
                if (dry.getPeakWeight (i) > 0.05f)
                {
                    snapshot.partialHz[(size_t) snapshot.numPartials] = dry.getPeakHz (i);
                    snapshot.partialWeight[(size_t) snapshot.numPartials] = dry.getPeakWeight (i);
                    ++snapshot.numPartials;
                }

            snapshot.noteHz = dry.getNoteHz();
            snapshot.noteHeld = dry.isNoteHeld();
            snapshot.reductionDb = reductionDb;
            snapshot.smartOn = smartOn;
            ++snapshot.serial;
        });
}
