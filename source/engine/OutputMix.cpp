/*
 * Mixes the reverb's wet signal into the dry buffer in place, applies the output gain and keeps
 * running peaks. setTargets turns the mix into dry and wet gain targets and the dB value into a
 * linear target. process glides the three OnePole gains one sample at a time, or uses fixed gains
 * four samples at a time once all three are at rest. Peaks build up across calls until clearPeaks,
 * which prepare also calls.
 */
#include "engine/OutputMix.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/DspMath.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/Float4.h"

void OutputMix::prepare (double sampleRate)
{
    dryGain.coef = wetGain.coef = outGain.coef = FastMath::onePoleCoefficient (0.02, sampleRate);
    clearPeaks();
}

void OutputMix::setTargets (float mix, float newOutputGainDb) noexcept
{
    const float m = Dsp::limit (0.0f, 1.0f, mix);
    // Mix 0.25 gives dry 1 and wet 0.5, mix 0.75 gives dry 0.5 and wet 1, and at 0.5 both are 1.
    dryGain.target = std::min (2.0f * (1.0f - m), 1.0f);
    wetGain.target = std::min (2.0f * m, 1.0f);
    if (newOutputGainDb != outputGainDb)
    {
        outputGainDb = newOutputGainDb;
        outputGainLinear = static_cast<float> (std::pow (10.0, newOutputGainDb / 20.0));
    }
    outGain.target = outputGainLinear;
}

void OutputMix::snap() noexcept
{
    dryGain.snap();
    wetGain.snap();
    outGain.snap();
}

void OutputMix::process (float* left, float* right, const float* wetL, const float* wetR, int n) noexcept
{
    // The wet peak is taken before mixing, so it ignores the mix and the output gain.
    wetPeak = peakMagnitude (wetL, n, peakMagnitude (wetR, n, wetPeak));
    const auto mixed = [] (auto out, auto dry, auto wet, auto drySample, auto wetSample)
    { return out * (dry * drySample + wet * wetSample); };
    int i = 0;
    if (isSettled())
    {
        const Float4 out = splat4 (outGain.current), dry = splat4 (dryGain.current), wet = splat4 (wetGain.current);
        // Only whole groups of four run here; the scalar loop below finishes the rest, e.g. the
        // last 2 of n = 10.
        for (; i + 4 <= n; i += 4)
        {
            store4 (left + i, mixed (out, dry, wet, load4 (left + i), load4 (wetL + i)));
            store4 (right + i, mixed (out, dry, wet, load4 (right + i), load4 (wetR + i)));
        }
    }
    for (; i < n; ++i)
    {
        dryGain.step();
        wetGain.step();
        outGain.step();
        left[i] = mixed (outGain.current, dryGain.current, wetGain.current, left[i], wetL[i]);
        right[i] = mixed (outGain.current, dryGain.current, wetGain.current, right[i], wetR[i]);
    }
    peakL = peakMagnitude (left, n, peakL);
    peakR = peakMagnitude (right, n, peakR);
}
