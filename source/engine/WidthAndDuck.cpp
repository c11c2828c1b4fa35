/*
 * Glides the wet's mid/side width per sample and ducks it by the dry envelope that the Follower
 * stored. process must therefore run after the follower has covered the same n samples, with n at
 * most maxChunkSize.
 */
#include "engine/WidthAndDuck.h"

#include <cmath>

#include "engine/dsp/DspMath.h"
#include "engine/dsp/FastMath.h"

void WidthAndDuck::prepare (double sampleRate)
{
    width.coef = FastMath::onePoleCoefficient (0.02, sampleRate);
    attack = FastMath::onePoleCoefficient (0.008, sampleRate);
    release = FastMath::onePoleCoefficient (0.3, sampleRate);
    envelope = reductionDb = 0.0f;
}

void WidthAndDuck::setTargets (float newWidth, float newDuck) noexcept
{
    width.target = Dsp::limit (0.0f, 1.5f, newWidth);
    duck = newDuck;
}

void WidthAndDuck::process (float* wetL, float* wetR, int n) noexcept
{
    const bool widthSteady = width.atRest();
    // When the width is settled at exactly one and there is no ducking, process returns without
    // touching the buffers.
    const bool unityWidth = widthSteady && width.current == 1.0f;
    const bool ducking = duck > 0.001f;
    if (!ducking)
        reductionDb = 0.0f;
    if (unityWidth && !ducking)
        return;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        float wl = wetL[i], wr = wetR[i];
        if (!unityWidth)
        {
            if (!widthSteady)
                width.step();
            const float mid = 0.5f * (wl + wr), side = 0.5f * (wl - wr);
            wl = mid + width.current * side;
            wr = mid - width.current * side;
        }

        if (ducking)
        {
            // The level is envelope dB plus 50, so -50 dBFS ducks nothing and -15 dBFS ducks
            // fully. For example, an envelope of 0.1 (-20 dB) with duck at 1 gives 30/35 × 18,
            // about 15.4 dB.
            const float level = envelopes[i] > 1.0e-6f ? 20.0f * std::log10 (envelopes[i]) + 50.0f : -70.0f;
            reductionDb = Dsp::limit (0.0f, 1.0f, level / 35.0f) * duck * 18.0f;
            const float duckGain = std::pow (10.0f, -reductionDb / 20.0f);
            wl *= duckGain;
            wr *= duckGain;
        }
        wetL[i] = wl;
        wetR[i] = wr;
    }
}
