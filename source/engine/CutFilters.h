#pragma once

#include "engine/dsp/BiquadLanes.h"

#include <algorithm>

// The wet low cut (12 dB/oct high-pass) and high cut (12 dB/oct low-pass). Cutoffs glide
// geometrically, recomputed every 16 samples; each filter fades in and out over 20 ms and keeps
// running while switched out, so it comes back without a transient.
class CutFilters
{
public:
    void prepare (double sampleRate);
    void reset() noexcept;

    // Per chunk: the low cut and high cut parameters in Hz.
    void setTargets (float lowCutHz, float highCutHz) noexcept;

    // Filters a block of the wet pair in place; left and right run side by side in one register.
    void process (float* left, float* right, int n) noexcept
    {
        process (left, right, n, [] (int) {});
    }
    // The same, running alongside (i) in the loop: a recursion of the caller's, waiting there on
    // its own latency while the filters wait on theirs, costs next to nothing.
    template <typename Alongside>
    void process (float* left, float* right, int n, Alongside&& alongside) noexcept
    {
        // The cutoffs glide before every sixteenth sample. Between glides the filters and fades
        // run on local copies: as members, written while the caller's buffers are, they would go
        // through memory every sample, lengthening each recursion.
        int counter = updateCounter;
        for (int i = 0; i < n;)
        {
            if (counter == 15)
            {
                glideCutoffs();
                counter = -1;
            }
            const int end = std::min (n, i + 15 - counter);
            counter += end - i;
            BiquadLanes hp = highPass, lp = lowPass;
            float hpOn = highPassOn, lpOn = lowPassOn;
            for (; i < end; ++i)
            {
                alongside (i);
                hpOn += (highPassOnTarget - hpOn) * onOffCoef;
                lpOn += (lowPassOnTarget - lpOn) * onOffCoef;
                const Float4 x{ left[i], right[i], 0.0f, 0.0f };
                const Float4 x1 = x + (hp.process (x) - x) * hpOn;
                const Float4 y = x1 + (lp.process (x1) - x1) * lpOn;
                left[i] = y[0];
                right[i] = y[1];
            }
            highPass = hp;
            lowPass = lp;
            highPassOn = hpOn;
            lowPassOn = lpOn;
        }
        updateCounter = counter;
    }

    // For idling through silence (see ReverbEngine): whether the filters' state exceeds level;
    // clearing it; whether the cutoffs and the fades are at rest; and stepping the glide clock as
    // n samples of silence would.
    bool holdsSignalAbove (float level) const noexcept { return highPass.holdsAbove (level) || lowPass.holdsAbove (level); }
    void clearSignal() noexcept
    {
        highPass.reset();
        lowPass.reset();
    }
    bool isSettled() const noexcept
    {
        return settled && highPassOn + (highPassOnTarget - highPassOn) * onOffCoef == highPassOn
               && lowPassOn + (lowPassOnTarget - lowPassOn) * onOffCoef == lowPassOn;
    }
    void advanceSilently (int n) noexcept { updateCounter = (updateCounter + n) % 16; }

    float getLowCutHz() const noexcept { return lowCut; }
    float getHighCutHz() const noexcept { return highCut; }
    float getHighPassOn() const noexcept { return highPassOn; }
    float getLowPassOn() const noexcept { return lowPassOn; }

private:
    void glideCutoffs() noexcept;
    void updateCoefficients() noexcept;

    double sampleRate = 44100.0;
    // Lane 0 the left channel, lane 1 the right.
    BiquadLanes highPass, lowPass;
    float lowCutTarget = 20.0f, highCutTarget = 20000.0f;
    float lowCut = 20.0f, highCut = 20000.0f;
    float maxCutoff = 20000.0f;
    float highPassOn = 0.0f, lowPassOn = 0.0f;
    float highPassOnTarget = 0.0f, lowPassOnTarget = 0.0f;
    float glideCoef = 1.0f, onOffCoef = 1.0f;
    int updateCounter = 0;
    bool needsInit = true;
    // Set when a glide step changed nothing: with the same cutoffs and targets the next one would
    // not either, so it is skipped until a target moves.
    bool settled = false;
};
