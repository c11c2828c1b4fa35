/*
 * Blends SMART's processed wet into the plain wet with equal-power sine and cosine gains while mix
 * glides toward its target.
 */
#include "engine/SmartCrossFade.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/DspMath.h"
#include "engine/dsp/FastMath.h"

void SmartCrossFade::prepare (double sampleRate) { mix.coef = FastMath::onePoleCoefficient (0.06, sampleRate); }

void SmartCrossFade::process (const float* processedL, const float* processedR, float* wetL, float* wetR, int n) noexcept
{
    const float v = mix.current;
    // At rest near either end a chunk costs little: fully processed copies the processed wet, and
    // fully plain leaves wetL and wetR untouched.
    if (mix.atRest() && (v > 0.9995f || v <= 0.0005f))
    {
        if (v > 0.9995f)
        {
            std::copy (processedL, processedL + n, wetL);
            std::copy (processedR, processedR + n, wetR);
        }
        return;
    }
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        mix.step();
        // Within 0.0005 of either end the blend snaps to the pure signal; at mix 0.5 both gains
        // are about 0.707.
        if (mix.current > 0.9995f)
        {
            wetL[i] = processedL[i];
            wetR[i] = processedR[i];
        }
        else if (mix.current > 0.0005f)
        {
            const float processedGain = std::sin (mix.current * Dsp::halfPiFloat),
                        plainGain = std::cos (mix.current * Dsp::halfPiFloat);
            wetL[i] = processedL[i] * processedGain + wetL[i] * plainGain;
            wetR[i] = processedR[i] * processedGain + wetR[i] * plainGain;
        }
    }
}
