/*
 * Delays each stereo channel through its own line toward a target delay in samples. When no
 * cross-fade is running and the delay already equals the target, a block is written and read in
 * one stretch. Otherwise each sample runs alone: a target more than 2 ms away starts a 25 ms
 * cross-fade from the old tap to the new one, and smaller moves glide. read adds one sample, so a
 * delay of 0 returns the sample just written.
 */
#include "engine/PreDelay.h"

#include <cassert>
#include <cmath>

#include "engine/dsp/DspMath.h"

void PreDelay::prepare (double fs)
{
    sampleRate = fs;
    // Each line holds 0.3 s.
    lineL.prepare (samplesFor (0.3, fs));
    lineR.prepare (samplesFor (0.3, fs));
    // At 48 kHz the cross-fade takes 1200 samples.
    jumpStep = static_cast<float> (1.0 / (0.025 * fs));
    reset();
}

void PreDelay::reset() noexcept
{
    clearSignal();
    current = jumpTarget = jumpPosition = 0.0f;
    jumping = false;
}

float PreDelay::read (const DelayLine& line, float delay) const noexcept
{
    // A delay of 0 reads the sample just written.
    return line.readLinear (DelayLine::linearTap (Dsp::limit (1.0f, line.getMaxDelay(), delay + 1.0f)));
}

void PreDelay::process (const float* left, const float* right, float* outL, float* outR, int n, float target) noexcept
{
    assert (n >= 1 && n <= maxBlock);
    // 96 samples at 48 kHz.
    const auto jumpThreshold = static_cast<float> (0.002 * sampleRate);
    if (!jumping && current == target)
    {
        // Standing still: the whole block is one contiguous stretch of each line.
        lineL.writeBlock (left, n);
        lineR.writeBlock (right, n);
        const auto tap = DelayLine::linearTap (Dsp::limit (1.0f, lineL.getMaxDelay(), target + 1.0f));
        lineL.readLinearBlock (tap, n, stretch.data(), [outL] (int i, float x) { outL[i] = x; });
        lineR.readLinearBlock (tap, n, stretch.data(), [outR] (int i, float x) { outR[i] = x; });
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        lineL.write (left[i]);
        lineR.write (right[i]);
        // The target is caught when the jump starts; if it moves during the fade, the change is
        // handled only after the fade ends.
        if (!jumping && std::abs (target - current) > jumpThreshold)
        {
            jumping = true;
            jumpTarget = target;
            jumpPosition = 0.0f;
        }

        if (!jumping)
        {
            // Example: from 9.9 toward 10, current moves by 0.05 per sample, reaching 10 after two
            // samples.
            current += Dsp::limit (-0.05f, 0.05f, target - current);
            outL[i] = read (lineL, current);
            outR[i] = read (lineR, current);
        }
        else
        {
            const float oldL = read (lineL, current), oldR = read (lineR, current);
            const float newL = read (lineL, jumpTarget), newR = read (lineR, jumpTarget);
            outL[i] = oldL + (newL - oldL) * jumpPosition;
            outR[i] = oldR + (newR - oldR) * jumpPosition;
            jumpPosition += jumpStep;
            if (jumpPosition >= 1.0f)
            {
                // Once the fade ends, the next sample glides toward the target or starts another
                // jump if it has moved far away.
                jumping = false;
                current = jumpTarget;
            }
        }
    }
}
