#include "engine/algorithm/FreezeHold.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/FastMath.h"

namespace
{
// How strongly the trim answers a level away from the one held, per unit of log power: a 1 dB
// drop asks for about 0.2 % more gain per pass.
constexpr double trimPerLogPower = 0.05;
// Below this power there is nothing to hold (a freeze of silence).
constexpr double silentPower = 1.0e-30;
} // namespace

void FreezeHold::prepare (double sampleRate)
{
    step = static_cast<float> (1.0 / (glideSeconds * sampleRate));
    levelCoef = 1.0 - std::exp (-1.0 / (levelSeconds * sampleRate));
    bodyCoef = 1.0 - std::exp (-2.0 * M_PI * std::min (bodyHz, 0.45 * sampleRate) / sampleRate);
    referenceSamples = static_cast<int> (referenceSeconds * sampleRate);
    settleSamples = static_cast<int> (drainSeconds * sampleRate) + referenceSamples;
    reset();
}

void FreezeHold::reset() noexcept
{
    frozen = false;
    amount = 0.0f;
    level = reference = 0.0;
    heldGain = 1.0f;
    untilReference = settleSamples;
    body = {};
}

void FreezeHold::setFrozen (bool shouldBeFrozen, bool instant) noexcept
{
    frozen = shouldBeFrozen;
    if (instant)
        amount = frozen ? 1.0f : 0.0f;
}

void FreezeHold::startBlock (const float* inL, const float* inR, float* mutedL, float* mutedR, int n) noexcept
{
    const float target = frozen ? 1.0f : 0.0f;
    float a = amount;
    for (int i = 0; i < n; ++i)
    {
        a = a < target ? std::min (target, a + step) : std::max (target, a - step);
        const float inputGain = std::max (0.0f, 1.0f - 2.0f * a);
        mutedL[i] = inL[i] * inputGain;
        mutedR[i] = inR[i] * inputGain;
    }
    amount = a;
    if (amount == 0.0f)
    {
        // Out of the freeze: the next one holds its own level.
        level = reference = 0.0;
        heldGain = 1.0f;
        untilReference = settleSamples;
        body = {};
    }
}

void FreezeHold::endBlock (const float* outL, const float* outR, int n) noexcept
{
    if (amount < 1.0f)
        return;
    // The level held is that of the body of the sound, below the highs: a loop read between
    // samples loses its highs fastest (above the audible band most, at the higher rates), and a
    // level held with them would lift the rest as they fade.
    double sum = 0.0, power = level;
    for (int i = 0; i < n; ++i)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            const double x = c == 0 ? outL[i] : outR[i];
            body[c][0] += (x - body[c][0]) * bodyCoef;
            body[c][1] += (body[c][0] - body[c][1]) * bodyCoef;
        }
        const double p = 0.5 * (body[0][1] * body[0][1] + body[1][1] * body[1][1]);
        sum += p;
        power += (p - power) * levelCoef;
    }
    if (untilReference > 0)
    {
        // What the glide still let in drains first; then the held level is the mean over a while.
        if (untilReference <= referenceSamples)
            reference += sum;
        untilReference -= n;
        if (untilReference <= 0)
            level = reference /= referenceSamples - untilReference;
        return;
    }
    level = power;
    if (reference < silentPower || level < silentPower)
        return;
    heldGain = 1.0f
               + static_cast<float> (
                   std::clamp (trimPerLogPower * std::log (reference / level), -(double) maxTrimDown, (double) maxTrimUp));
}
