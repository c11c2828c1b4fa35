/*
 * Runs a figure-eight plate one sample at a time: the input is summed to mono, low-passed, passed
 * through four allpass diffusers and fed into two cross-fed tank halves, and each output channel
 * sums seven signed taps. prepare sizes twelve delay lines from reference-rate lengths scaled to
 * the sample rate and sets the smoothing coefficients, then resets and applies the stored
 * parameters instantly. setParams only sets targets, and processSample glides toward them. The
 * tank reads and output taps that depend only on the size are placed again by placeFixedReads, and
 * only when the scaled size changes.
 */
#include "engine/PlateReverb.h"

#include "engine/FastMath.h"

namespace
{
constexpr double pi = 3.14159265358979323846;

// Dattorro's line lengths at 29761 Hz, for lines 1..12.
constexpr std::array<int, 12> dattorroLength { 142, 107, 379, 277, 672, 908, 4453, 4217, 1800, 2656, 3720, 3163 };

double lineCapacitySeconds (size_t index)
{
    const double n = dattorroLength[index];
    if (index < 4)
        return n / PlateReverb::referenceRate + 0.002;
    if (index < 6)
        return (1.6 * n + 64.0) / PlateReverb::referenceRate + 0.002;
    return 1.6 * n / PlateReverb::referenceRate + 0.002;
}

// Indices into lines; indices 0..3, the diffusers, have no names.
enum Line
{
    leftModAllpass = 4,
    rightModAllpass = 5,
    leftDelay1 = 6,
    rightDelay1 = 7,
    leftAllpass2 = 8,
    rightAllpass2 = 9,
    leftDelay2 = 10,
    rightDelay2 = 11
};
} // namespace

// Tank reads in the order feedL, feedR, eL, eR, qL, qR.
const std::array<PlateReverb::TapSpec, 6> PlateReverb::fixedReads { { { rightDelay2, 3163.0f, 1.0f },
                                                                        { leftDelay2, 3720.0f, 1.0f },
                                                                        { leftDelay1, 4453.0f, 1.0f },
                                                                        { rightDelay1, 4217.0f, 1.0f },
                                                                        { leftAllpass2, 1800.0f, 1.0f },
                                                                        { rightAllpass2, 2656.0f, 1.0f } } };

// Dattorro's output taps.
const std::array<PlateReverb::TapSpec, 7> PlateReverb::outputTapsL { { { rightDelay1, 266.0f, 1.0f },
                                                                         { rightDelay1, 2974.0f, 1.0f },
                                                                         { rightAllpass2, 1913.0f, -1.0f },
                                                                         { rightDelay2, 1996.0f, 1.0f },
                                                                         { leftDelay1, 1990.0f, -1.0f },
                                                                         { leftAllpass2, 187.0f, -1.0f },
                                                                         { leftDelay2, 1066.0f, -1.0f } } };
const std::array<PlateReverb::TapSpec, 7> PlateReverb::outputTapsR { { { leftDelay1, 353.0f, 1.0f },
                                                                         { leftDelay1, 3627.0f, 1.0f },
                                                                         { leftAllpass2, 1228.0f, -1.0f },
                                                                         { leftDelay2, 2673.0f, 1.0f },
                                                                         { rightDelay1, 2111.0f, -1.0f },
                                                                         { rightAllpass2, 335.0f, -1.0f },
                                                                         { rightDelay2, 121.0f, -1.0f } } };

// Tank reads are clamped to at least 2 samples and output taps to at least 1, both to at most the
// line's capacity. Storing O lets processSample skip this work while the size is at rest.
void PlateReverb::placeFixedReads (float O) noexcept
{
    for (size_t i = 0; i < fixedReads.size(); ++i)
    {
        const auto& l = lines[(size_t) fixedReads[i].line];
        placedReads[i] = DelayLine::linearTap (std::min (std::max (2.0f, O * fixedReads[i].length), l.getMaxDelay()));
    }
    const auto placeTaps = [this, O] (const std::array<TapSpec, 7>& specs, std::array<DelayLine::LinearTap, 7>& placed)
    {
        for (size_t i = 0; i < specs.size(); ++i)
        {
            const auto& l = lines[(size_t) specs[i].line];
            placed[i] = DelayLine::linearTap (std::min (std::max (1.0f, O * specs[i].length), l.getMaxDelay()));
        }
    };
    placeTaps (outputTapsL, placedTapsL);
    placeTaps (outputTapsR, placedTapsR);
    placedLengthScale = O;
}

void PlateReverb::prepare (double fs)
{
    sampleRate = fs;
    rateScale = static_cast<float> (fs / referenceRate);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].prepare (samplesFor (lineCapacitySeconds (i), fs));
    for (size_t i = 0; i < diffuserLength.size(); ++i)
        diffuserLength[i] = std::max (1, static_cast<int> (std::lround ((float) dattorroLength[i] * rateScale)));

    // At 44.1 kHz the cap is 13000 Hz, because 0.45 fs = 19845 Hz; at 24 kHz it is 10800 Hz.
    const double bandwidthHz = std::min (0.45 * fs, 13000.0);
    bandwidthCoef = FastMath::dampingCoefficient (bandwidthHz, fs);
    // Size glides linearly. Crossing its whole range of 1.1 takes 27.5 x 4453 x rateScale samples,
    // about 4.1 s at any rate.
    sizeScale.slew = static_cast<float> (0.04 / (4453.0 * rateScale));
    const float smoothing = FastMath::onePoleCoefficient (0.03, fs);
    decayGain.coef = inputDiffusion1.coef = inputDiffusion2.coef = smoothing;
    decayDiffusion1.coef = decayDiffusion2.coef = smoothing;
    depth.coef = FastMath::onePoleCoefficient (0.25, fs);

    // params keeps the last values set, so the tank resumes with them after prepare without
    // gliding.
    reset();
    setParams (params, true);
}

void PlateReverb::reset() noexcept
{
    for (auto& line : lines)
        line.reset();
    dampStateL = dampStateR = 0.0f;
    bandwidthState = 0.0f;
    lfoPhase = 0.0f;
}

void PlateReverb::setParams (const Params& p, bool instant) noexcept
{
    params = p;
    const double fs = sampleRate;
    // Size 0 maps to 0.45, 0.5 to 1.0, and 1 or more to 1.55; a negative size also gives 0.45.
    const double scale = p.size < 0.0f ? 0.45 : std::min ((double) p.size, 1.0) * 1.1 + 0.45;
    sizeScale.target = static_cast<float> (scale);
    // g is applied twice in each half, at v and at p, so g² is the loss per half-tank pass. That
    // loss is set so the level falls by 10^-3 (-60 dB) over decay seconds. Example at size 0.5 and
    // decay 2.2: 10^(-3 x 0.3627 / 2.2) ≈ 0.320, giving g ≈ 0.566. The cap keeps g² below 1, and
    // decay is floored at 0.01 s.
    decayGain.target = static_cast<float> (std::sqrt (std::min (
        std::pow (10.0, -3.0 * scale * halfTankSeconds / std::max ((double) p.decay, 0.01)), (double) maxDecayGainSquared)));
    // Damping is a cutoff in Hz; at or above 19900 Hz the coefficient is 1 and there is no
    // damping.
    dampCoef = FastMath::dampingCoefficient (p.damping, fs);

    // Character 0 gives diffusions 0.45, 0.375, 0.45 and 0.3. Character 1 gives 0.82, about 0.683,
    // 0.76 and 0.59, the first and third reaching their caps.
    const double c = std::min (std::max ((double) p.character, 0.0), 1.0);
    const double id1 = std::min (0.45 + 0.43 * c, 0.82);
    inputDiffusion1.target = static_cast<float> (id1);
    inputDiffusion2.target = static_cast<float> (0.833 * id1);
    decayDiffusion1.target = static_cast<float> (std::min (0.45 + 0.36 * c, 0.76));
    decayDiffusion2.target = static_cast<float> (0.3 + 0.29 * c);

    // Depth is up to 24 samples at the reference rate, scaled with the rate. The LFO runs at 0.9
    // Hz.
    depth.target = static_cast<float> (std::min (std::max ((double) p.modulation, 0.0), 1.0) * 24.0 * rateScale);
    lfoIncrement = static_cast<float> (2.0 * pi * 0.9 / fs);

    if (instant)
    {
        sizeScale.current = sizeScale.target;
        for (auto* s : { &decayGain, &inputDiffusion1, &inputDiffusion2, &decayDiffusion1, &decayDiffusion2, &depth })
            s->current = s->target;
    }
}

void PlateReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSample (inL[i], inR[i], outL[i], outR[i]);
}

void PlateReverb::processSample (float xL, float xR, float& yL, float& yR) noexcept
{
    // Size slews at a fixed step, while the other values follow one-pole glides.
    sizeScale.current = FastMath::slewToward (sizeScale.current, sizeScale.target, sizeScale.slew);
    for (auto* s : { &decayGain, &inputDiffusion1, &inputDiffusion2, &decayDiffusion1, &decayDiffusion2, &depth })
        s->step();

    bandwidthState += (0.5f * (xL + xR) - bandwidthState) * bandwidthCoef;

    float u = bandwidthState;
    // The first two diffusers use inputDiffusion1 and the last two use inputDiffusion2.
    u = processAllpass (lines[0], diffuserLength[0], inputDiffusion1.current, u);
    u = processAllpass (lines[1], diffuserLength[1], inputDiffusion1.current, u);
    u = processAllpass (lines[2], diffuserLength[2], inputDiffusion2.current, u);
    u = processAllpass (lines[3], diffuserLength[3], inputDiffusion2.current, u);

    lfoPhase = FastMath::advancePhase (lfoPhase, lfoIncrement);
    const float s = FastMath::sin (lfoPhase), c = FastMath::cos (lfoPhase);

    const float O = sizeScale.current * rateScale;
    // While the size glides, the taps are placed again on every sample; at rest they are not
    // placed again.
    if (O != placedLengthScale)
        placeFixedReads (O);
    // Used only for the modulated allpass reads, whose delay changes on every sample, with cubic
    // interpolation.
    const auto read = [this] (int line, float delay)
    {
        const auto& l = lines[(size_t) line];
        return l.readCubic (std::min (std::max (2.0f, delay), l.getMaxDelay()));
    };
    const auto fixedRead = [this] (size_t i) { return lines[(size_t) fixedReads[i].line].readCubic (placedReads[i]); };
    const float g = decayGain.current, dd1 = decayDiffusion1.current, dd2 = decayDiffusion2.current;

    // All tank reads happen before this sample's writes.
    const float feedL = fixedRead (0);
    const float feedR = fixedRead (1);
    // The delay swings between O x 672 and O x 672 + 2 x depth, sine on the left and cosine on the
    // right, so the halves move in quadrature.
    const float modL = read (leftModAllpass, O * 672.0f + depth.current * (s + 1.0f));
    const float modR = read (rightModAllpass, O * 908.0f + depth.current * (c + 1.0f));
    const float eL = fixedRead (2);
    const float eR = fixedRead (3);
    const float qL = fixedRead (4);
    const float qR = fixedRead (5);

    // feedL comes from the end of the right half (rightDelay2) and feedR from the left: the
    // cross-feed. v goes into the modulated allpass, whose output modL - dd1 x v feeds delay 1.
    const float vL = u + g * feedL + dd1 * modL;
    const float vR = u + g * feedR + dd1 * modR;
    // The damping low-pass acts on the end of delay 1. Then g and a second allpass with
    // coefficient -dd2 follow, whose output dd2 x p + q feeds delay 2.
    dampStateL += (eL - dampStateL) * dampCoef;
    dampStateR += (eR - dampStateR) * dampCoef;
    const float pL = g * dampStateL - dd2 * qL;
    const float pR = g * dampStateR - dd2 * qR;

    // Every write follows every read, so each read sees only earlier samples; each line receives
    // exactly one write.
    lines[leftModAllpass].write (vL);
    lines[leftDelay1].write (modL - dd1 * vL);
    lines[leftAllpass2].write (pL);
    lines[leftDelay2].write (dd2 * pL + qL);
    lines[rightModAllpass].write (vR);
    lines[rightDelay1].write (modR - dd1 * vR);
    lines[rightAllpass2].write (pR);
    lines[rightDelay2].write (dd2 * pR + qR);

    const auto sumTaps = [this] (const std::array<TapSpec, 7>& specs, const std::array<DelayLine::LinearTap, 7>& placed)
    {
        float sum = 0.0f;
        for (size_t i = 0; i < specs.size(); ++i)
            sum += specs[i].sign * lines[(size_t) specs[i].line].readLinear (placed[i]);
        return sum;
    };
    // Taps read with linear interpolation, their signs taken from the tables, and the sum is
    // scaled by 0.62.
    yL = 0.62f * sumTaps (outputTapsL, placedTapsL);
    yR = 0.62f * sumTaps (outputTapsR, placedTapsR);
}
