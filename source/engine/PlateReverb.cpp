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

void PlateReverb::prepare (double fs)
{
    sampleRate = fs;
    rateScale = static_cast<float> (fs / referenceRate);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].prepare (samplesFor (lineCapacitySeconds (i), fs));
    for (size_t i = 0; i < diffuserLength.size(); ++i)
        diffuserLength[i] = std::max (1, static_cast<int> (std::lround ((float) dattorroLength[i] * rateScale)));

    const double bandwidthHz = std::min (0.45 * fs, 13000.0);
    bandwidthCoef = FastMath::dampingCoefficient (bandwidthHz, fs);
    sizeScale.slew = static_cast<float> (0.04 / (4453.0 * rateScale));
    const float smoothing = FastMath::onePoleCoefficient (0.03, fs);
    decayGain.coef = inputDiffusion1.coef = inputDiffusion2.coef = smoothing;
    decayDiffusion1.coef = decayDiffusion2.coef = smoothing;
    depth.coef = FastMath::onePoleCoefficient (0.25, fs);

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
    const double scale = p.size < 0.0f ? 0.45 : std::min ((double) p.size, 1.0) * 1.1 + 0.45;
    sizeScale.target = static_cast<float> (scale);
    decayGain.target = static_cast<float> (std::sqrt (std::min (
        std::pow (10.0, -3.0 * scale * halfTankSeconds / std::max ((double) p.decay, 0.01)), (double) maxDecayGainSquared)));
    dampCoef = FastMath::dampingCoefficient (p.damping, fs);

    const double c = std::min (std::max ((double) p.character, 0.0), 1.0);
    const double id1 = std::min (0.45 + 0.43 * c, 0.82);
    inputDiffusion1.target = static_cast<float> (id1);
    inputDiffusion2.target = static_cast<float> (0.833 * id1);
    decayDiffusion1.target = static_cast<float> (std::min (0.45 + 0.36 * c, 0.76));
    decayDiffusion2.target = static_cast<float> (0.3 + 0.29 * c);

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
    sizeScale.current = FastMath::slewToward (sizeScale.current, sizeScale.target, sizeScale.slew);
    for (auto* s : { &decayGain, &inputDiffusion1, &inputDiffusion2, &decayDiffusion1, &decayDiffusion2, &depth })
        s->step();

    bandwidthState += (0.5f * (xL + xR) - bandwidthState) * bandwidthCoef;

    float u = bandwidthState;
    u = processAllpass (lines[0], diffuserLength[0], inputDiffusion1.current, u);
    u = processAllpass (lines[1], diffuserLength[1], inputDiffusion1.current, u);
    u = processAllpass (lines[2], diffuserLength[2], inputDiffusion2.current, u);
    u = processAllpass (lines[3], diffuserLength[3], inputDiffusion2.current, u);

    lfoPhase = FastMath::advancePhase (lfoPhase, lfoIncrement);
    const float s = std::sin (lfoPhase), c = std::cos (lfoPhase);

    const float O = sizeScale.current * rateScale;
    const auto read = [this] (int line, float delay)
    {
        const auto& l = lines[(size_t) line];
        return l.readCubic (std::min (std::max (2.0f, delay), l.getMaxDelay()));
    };
    const float g = decayGain.current, dd1 = decayDiffusion1.current, dd2 = decayDiffusion2.current;

    // All tank reads happen before this sample's writes.
    const float feedL = read (rightDelay2, O * 3163.0f);
    const float feedR = read (leftDelay2, O * 3720.0f);
    const float modL = read (leftModAllpass, O * 672.0f + depth.current * (s + 1.0f));
    const float modR = read (rightModAllpass, O * 908.0f + depth.current * (c + 1.0f));
    const float eL = read (leftDelay1, O * 4453.0f);
    const float eR = read (rightDelay1, O * 4217.0f);
    const float qL = read (leftAllpass2, O * 1800.0f);
    const float qR = read (rightAllpass2, O * 2656.0f);

    const float vL = u + g * feedL + dd1 * modL;
    const float vR = u + g * feedR + dd1 * modR;
    dampStateL += (eL - dampStateL) * dampCoef;
    dampStateR += (eR - dampStateR) * dampCoef;
    const float pL = g * dampStateL - dd2 * qL;
    const float pR = g * dampStateR - dd2 * qR;

    lines[leftModAllpass].write (vL);
    lines[leftDelay1].write (modL - dd1 * vL);
    lines[leftAllpass2].write (pL);
    lines[leftDelay2].write (dd2 * pL + qL);
    lines[rightModAllpass].write (vR);
    lines[rightDelay1].write (modR - dd1 * vR);
    lines[rightAllpass2].write (pR);
    lines[rightDelay2].write (dd2 * pR + qR);

    const auto tap = [this, O] (int line, float t)
    {
        const auto& l = lines[(size_t) line];
        return l.readLinear (std::min (std::max (1.0f, O * t), l.getMaxDelay()));
    };
    yL = 0.62f
         * (tap (rightDelay1, 266.0f) + tap (rightDelay1, 2974.0f) - tap (rightAllpass2, 1913.0f)
            + tap (rightDelay2, 1996.0f) - tap (leftDelay1, 1990.0f) - tap (leftAllpass2, 187.0f)
            - tap (leftDelay2, 1066.0f));
    yR = 0.62f
         * (tap (leftDelay1, 353.0f) + tap (leftDelay1, 3627.0f) - tap (leftAllpass2, 1228.0f)
            + tap (leftDelay2, 2673.0f) - tap (rightDelay1, 2111.0f) - tap (rightAllpass2, 335.0f)
            - tap (rightDelay2, 121.0f));
}
