#pragma once

#include "engine/dsp/Smoothers.h"

// The SMART switch's cross-fade: over 60 ms, with equal power, SMART's processed wet (one frame
// later) replaces the unprocessed one, or gives way to it.
class SmartCrossFade
{
public:
    void prepare (double sampleRate);
    void setOn (bool on) noexcept { mix.target = on ? 1.0f : 0.0f; }
    void snap() noexcept { mix.snap(); }
    bool isSettled() const noexcept { return mix.atRest(); }

    // Writes the cross-faded wet over the unprocessed one.
    void process (const float* processedL, const float* processedR, float* wetL, float* wetR, int n) noexcept;

private:
    // 0 unprocessed .. 1 processed.
    OnePole mix;
};
