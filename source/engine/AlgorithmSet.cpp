/*
 * Runs the three reverbs side by side, so switching algorithm crossfades instead of cutting. Each
 * chunk the caller calls startChunk, then process. process runs every active reverb through run,
 * which fades that reverb's input toward 1 if selected or 0 if not, adds its output at its make-up
 * gain to the wet and records the chunk's peak. That peak feeds the non-finite check in the next
 * startChunk and updateActivity, which deactivates a deselected reverb after releaseSamples of
 * quiet. with maps a runtime index to the tuple element.
 */
#include "engine/AlgorithmSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/dsp/DspMath.h"
#include "engine/dsp/Float4.h"
#include "engine/dsp/SampleScan.h"

void AlgorithmSet::prepare (double sampleRate)
{
    std::apply ([sampleRate] (auto&... reverb) { (reverb.prepare (sampleRate), ...); }, reverbs);
    // A full 0-to-1 fade takes 20 ms: at 48 kHz the step is 1/960 per sample.
    fadeStep = static_cast<float> (1.0 / (0.02 * sampleRate));
    // At 48 kHz this is 0.25 * 48000 = 12000 samples.
    releaseSamples = static_cast<int> (releaseSeconds * sampleRate);
    // Everything starts inactive, so the first startChunk resets and activates the selected
    // reverb.
    active.fill (false);
    fade.fill (0.0f);
    silentSamples.fill (0);
}

void AlgorithmSet::setParams (const AlgorithmParams& params, size_t selected) noexcept
{
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        with (*this, k, [&] (auto& reverb) { reverb.setParams (forAlgorithm (params, k, selected), false); });
}

void AlgorithmSet::startChunk (size_t selected, const AlgorithmParams& params, bool firstChunk) noexcept
{
    // Safety net: an algorithm whose output ever turned non-finite starts again from silence.
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        if (active[k] && !std::isfinite (chunkPeak[k]))
        {
            reset (k, forAlgorithm (params, k, selected));
            // The peak is cleared so the restarted reverb is not reset again before it has
            // produced new output.
            chunkPeak[k] = 0.0f;
        }

    if (!active[selected])
    {
        reset (selected, params);
        // A reactivated reverb starts with fade 0, so it fades in over 20 ms, and its silence
        // count restarts.
        fade[selected] = 0.0f;
        active[selected] = true;
        silentSamples[selected] = 0;
    }
    if (firstChunk)
        fade[selected] = 1.0f;
}

void AlgorithmSet::reset (size_t k, const AlgorithmParams& params) noexcept
{
    with (*this,
          k,
          [&params] (auto& reverb)
          {
              reverb.reset();
              reverb.setParams (params, true);
          });
}

template <typename Reverb>
void AlgorithmSet::run (
    Reverb& reverb, size_t k, const float* inL, const float* inR, float* wetL, float* wetR, int n, float fadeTarget) noexcept
{
    // The fade acts on the input only, so a deselected algorithm's tail rings out at full level.
    float level = fade[k];
    // While fading, level moves at most fadeStep per sample toward the target. From 0 with a step
    // of 1/960, a 256-sample chunk ends at 256/960 ≈ 0.267.
    if (level != fadeTarget)
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            level += Dsp::limit (-fadeStep, fadeStep, fadeTarget - level);
            fadedL[i] = inL[i] * level;
            fadedR[i] = inR[i] * level;
        }
        fade[k] = level;
        inL = fadedL.data();
        inR = fadedR.data();
    }
    else if (level != 1.0f)
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            fadedL[i] = inL[i] * level;
            fadedR[i] = inR[i] * level;
        }
        inL = fadedL.data();
        inR = fadedR.data();
    }

    // n must be at most maxChunkSize, the length of the scratch arrays.
    reverb.process (inL, inR, outL.data(), outR.data(), n);
    const float gain = algorithmMakeUpGains[k];
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        wetL[i] += outL[i] * gain;
        wetR[i] += outR[i] * gain;
    }
    // The peak passes over a NaN: a non-finite output is marked for the safety net.
    chunkPeak[k] = scanSamples (outL.data(), outR.data(), n).finite
                       ? peakMagnitude (outL.data(), n, peakMagnitude (outR.data(), n, 0.0f))
                       : std::numeric_limits<float>::quiet_NaN();
}

void AlgorithmSet::process (const float* inL, const float* inR, float* wetL, float* wetR, int n, size_t selected) noexcept
{
    // The wet is cleared first because run adds into it.
    std::fill (wetL, wetL + n, 0.0f);
    std::fill (wetR, wetR + n, 0.0f);
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        if (active[k])
            with (*this, k, [&] (auto& reverb) { run (reverb, k, inL, inR, wetL, wetR, n, k == selected ? 1.0f : 0.0f); });

    // A non-finite output never reaches the filters and SMART: this chunk's wet is dropped.
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        if (active[k] && !std::isfinite (chunkPeak[k]))
        {
            // One non-finite reverb silences the whole chunk, including the output of finite
            // reverbs.
            std::fill (wetL, wetL + n, 0.0f);
            std::fill (wetR, wetR + n, 0.0f);
        }
    updateActivity (n, selected);
}

// A deselected algorithm is let go once its output has stayed silent for releaseSeconds.
void AlgorithmSet::updateActivity (int n, size_t selected) noexcept
{
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
    {
        if (!active[k] || k == selected)
            continue;
        // Counting starts only once the fade has reached 0 and the peak is below 1e-5 (-100 dBFS).
        // A louder chunk restarts the count, and so does a NaN peak, because the comparison is
        // false.
        if (fade[k] <= 0.0f && chunkPeak[k] < 1.0e-5f)
        {
            silentSamples[k] += n;
            // The test is > rather than >=: with 256-sample chunks at 48 kHz, 47 quiet chunks make
            // 12032 > 12000.
            if (silentSamples[k] > releaseSamples)
                active[k] = false;
        }
        else
        {
            silentSamples[k] = 0;
        }
    }
}

void AlgorithmSet::clearSignal() noexcept
{
    // An algorithm that is not running is cleared when it starts again.
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        if (active[k])
            with (*this, k, [] (auto& reverb) { reverb.clearSignal(); });
}

void AlgorithmSet::advanceSilently (size_t selected, int n) noexcept
{
    // Only the selected reverb is advanced.
    with (*this, selected, [n] (auto& reverb) { reverb.advanceSilently (n); });
}

// Only the selected algorithm runs, faded in, with its glides at rest.
bool AlgorithmSet::isSettled (size_t selected) const noexcept
{
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        if (active[k] != (k == selected))
            return false;
    return fade[selected] == 1.0f && with (*this, selected, [] (const auto& reverb) { return reverb.isSettled(); });
}

bool AlgorithmSet::holdsSignalAbove (size_t selected, float level) const noexcept
{
    return with (*this, selected, [level] (const auto& reverb) { return reverb.holdsSignalAbove (level); });
}

int AlgorithmSet::getActiveMask() const noexcept
{
    int mask = 0;
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        mask |= active[k] ? 1 << k : 0;
    return mask;
}
