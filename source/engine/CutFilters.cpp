/*
 * Designs the wet high-pass and low-pass and glides their cutoffs. prepare derives the glide and
 * on/off smoothing coefficients from the sample rate. setTargets clamps the targets and, on the
 * first call after reset, jumps straight to them. glideCutoffs, which process calls every 16
 * samples, moves each cutoff a fixed fraction of the way in log frequency and redesigns both
 * filters, until a step changes less than 0.01 %.
 */
#include "engine/CutFilters.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double butterworthAlphaDivisor = 1.4142; // 2Q with Q = 1/sqrt(2)

// Keeps the design frequency between 10 Hz and 0.45 fs, below Nyquist. At 44.1 kHz the ceiling is
// 19845 Hz.
double designFrequency (double cutoff, double fs) { return cutoff < 10.0 ? 10.0 : std::min (0.45 * fs, cutoff); }
} // namespace

void CutFilters::prepare (double fs)
{
    sampleRate = fs;
    maxCutoff = static_cast<float> (std::min (0.45 * fs, 20000.0));
    // The coefficient covers one 16-sample glide step with a 30 ms time constant: at 48 kHz, 1 -
    // exp(-16/1440) ≈ 0.011.
    glideCoef = static_cast<float> (1.0 - std::exp (-16.0 / (0.03 * fs)));
    onOffCoef = static_cast<float> (1.0 - std::exp (-1.0 / (0.02 * fs)));
    reset();
}

void CutFilters::reset() noexcept
{
    clearSignal();
    updateCounter = 0;
    needsInit = true;
    settled = false;
}

void CutFilters::setTargets (float lowCutHz, float highCutHz) noexcept
{
    const float newLowTarget = lowCutHz < 20.0f ? 20.0f : std::min (lowCutHz, 1000.0f);
    const float newHighTarget = highCutHz < 1000.0f ? 1000.0f : std::min (highCutHz, maxCutoff);
    if (newLowTarget != lowCutTarget || newHighTarget != highCutTarget)
        settled = false;
    lowCutTarget = newLowTarget;
    highCutTarget = newHighTarget;
    // The on/off targets compare the unclamped values with the off thresholds.
    highPassOnTarget = lowCutHz > Dsp::highPassOffHz ? 1.0f : 0.0f;
    lowPassOnTarget = highCutHz < Dsp::lowPassOffHz ? 1.0f : 0.0f;

    if (needsInit)
    {
        lowCut = lowCutTarget;
        highCut = highCutTarget;
        highPassOn = highPassOnTarget;
        lowPassOn = lowPassOnTarget;
        updateCoefficients();
        needsInit = false;
    }
}

void CutFilters::glideCutoffs() noexcept
{
    if (settled)
        return;
    // Each step multiplies a cutoff by (target / cutoff) to the power glideCoef, which is even in
    // octaves.
    const float newLow = lowCut * std::pow (lowCutTarget / lowCut, glideCoef);
    const float newHigh = highCut * std::pow (highCutTarget / highCut, glideCoef);
    if (std::abs (newLow - lowCut) > 1.0e-4f * lowCut || std::abs (newHigh - highCut) > 1.0e-4f * highCut)
    {
        lowCut = newLow;
        highCut = newHigh;
        updateCoefficients();
    }
    else
    {
        settled = true;
    }
}

void CutFilters::updateCoefficients() noexcept
{
    const auto highPassDesign = Biquad::highPass (designFrequency (lowCut, sampleRate), sampleRate, butterworthAlphaDivisor);
    const auto lowPassDesign = Biquad::lowPass (designFrequency (highCut, sampleRate), sampleRate, butterworthAlphaDivisor);
    for (int lane = 0; lane < 2; ++lane)
    {
        highPass.setLane (lane, highPassDesign);
        lowPass.setLane (lane, lowPassDesign);
    }
}
