#include "engine/ReverbEngine.h"

#include <cassert>
#include <cmath>

#include "engine/dsp/DspMath.h"
#include "engine/dsp/SampleScan.h"

namespace
{
// A NaN or infinity from the host would otherwise circulate in the feedback networks for good:
// such samples enter as silence.
void silenceNonFinite (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite (samples[i]))
            samples[i] = 0.0f;
}
} // namespace

void ReverbEngine::prepare (double fs)
{
    sampleRate = fs;
    preDelay.prepare (fs);
    algorithms.prepare (fs);
    cuts.prepare (fs);
    smart.prepare (fs);
    smartFade.prepare (fs);
    widthAndDuck.prepare (fs);
    clearFade.prepare (fs);
    output.prepare (fs);
    idling.prepare (fs);
    firstChunk = true;
}

void ReverbEngine::processChunk (float* left, float* right, int n, const Settings& s) noexcept
{
    assert (n >= 1 && n <= maxChunkSize);
    const size_t selected = indexOf (s.type);

    const bool silentInput = cleanInput (left, right, n);
    if (idling.staysIdle (silentInput, s, smart.isPublishing()))
    {
        stepThroughSilence (left, right, n, selected);
        return;
    }

    followSettings (s);
    if (firstChunk)
    {
        // The first chunk after prepare starts where the settings are, without gliding there.
        preDelay.snapTo (preDelayTarget);
        smartFade.snap();
        widthAndDuck.snap();
        output.snap();
    }
    algorithms.startChunk (selected, s.algorithmParams(), firstChunk);
    firstChunk = false;

    preDelay.process (left, right, preL.data(), preR.data(), n, preDelayTarget);
    algorithms.process (preL.data(), preR.data(), wetL.data(), wetR.data(), n, selected);
    runCutFilters (left, right, n);
    smart.processBlock (wetL.data(), wetR.data(), left, right, smartL.data(), smartR.data(), n);
    smartFade.process (smartL.data(), smartR.data(), wetL.data(), wetR.data(), n);
    widthAndDuck.process (wetL.data(), wetR.data(), n);
    if (clearFade.isActive())
        clearFade.process (wetL.data(), wetR.data(), n);
    output.process (left, right, wetL.data(), wetR.data(), n);
    if (clearFade.finish())
        clearSignal();

    if (idling.checkDue (silentInput, n, smart.getFftSize(), algorithms.getChunkPeak (selected) < idleLevel))
        considerIdling (selected, s);
}

void ReverbEngine::startClearing() noexcept
{
    if (idling.isIdle())
        clearFade.cancel();
    else
        clearFade.start();
}

void ReverbEngine::clearSignal() noexcept
{
    algorithms.clearSignal();
    preDelay.clearSignal();
    cuts.clearSignal();
    smart.clearSignal();
    widthAndDuck.clearSignal();
}

// An idle chunk: only what runs on in silence steps.
void ReverbEngine::stepThroughSilence (float* left, float* right, int n, size_t selected) noexcept
{
    algorithms.advanceSilently (selected, n);
    cuts.advanceSilently (n);
    smart.advanceSilently (n);
    std::fill (left, left + n, 0.0f);
    std::fill (right, right + n, 0.0f);
}

// Idles when a chunk of silence, once clearSignal has run, would change nothing but what
// advanceSilently steps: only the selected algorithm runs, faded in, every glide is at its
// resting point, the envelopes have fallen to nothing and no stored sample exceeds idleLevel.
void ReverbEngine::considerIdling (size_t selected, const Settings& s) noexcept
{
    const bool settled = algorithms.isSettled (selected) && smartFade.isSettled() && widthAndDuck.isSettled (idleLevel)
                         && output.isSettled() && preDelay.isSettledAt (preDelayTarget) && cuts.isSettled() && smart.isSettled();
    const bool holdsSignal = algorithms.holdsSignalAbove (selected, idleLevel) || preDelay.holdsSignalAbove (idleLevel)
                             || cuts.holdsSignalAbove (idleLevel) || smart.holdsSignalAbove (idleLevel);
    if (settled && !holdsSignal)
    {
        clearSignal();
        idling.start (s);
    }
    else
    {
        idling.waitForNextCheck();
    }
}

bool ReverbEngine::cleanInput (float* left, float* right, int n) noexcept
{
    const auto scan = scanSamples (left, right, n);
    if (scan.finite)
        return scan.silent;
    silenceNonFinite (left, n);
    silenceNonFinite (right, n);
    return scanSamples (left, right, n).silent;
}

// Hands the settings to every stage.
void ReverbEngine::followSettings (const Settings& s) noexcept
{
    algorithms.setParams (s.algorithmParams(), indexOf (s.type));
    cuts.setTargets (s.lowCut, s.highCut);
    smart.setSwitch (s.smart, s.strength);
    smartFade.setOn (s.smart);

    // SMART's frame delay is taken out of the pre-delay, so the dry is never delayed.
    preDelayTarget = static_cast<float> (sampleRate * Dsp::limit (0.0f, Settings::maxPreDelayMs, s.preDelay) * 0.001);
    if (s.smart)
        preDelayTarget = std::max (0.0f, preDelayTarget - static_cast<float> (smart.getFftSize()));

    output.setTargets (s.mix, s.outputGain);
    widthAndDuck.setTargets (s.width, s.duck);
}

// The cut filters, and beside them the ducker's envelope of the dry input.
void ReverbEngine::runCutFilters (const float* left, const float* right, int n) noexcept
{
    auto follower = widthAndDuck.follow (left, right);
    cuts.process (wetL.data(), wetR.data(), n, [&follower] (int i) { follower (i); });
    widthAndDuck.keep (follower);
    if (!scanSamples (wetL.data(), wetR.data(), n).finite)
    {
        // A filter whose state turned non-finite would stay so: it starts again from silence.
        cuts.reset();
        std::fill (wetL.begin(), wetL.begin() + n, 0.0f);
        std::fill (wetR.begin(), wetR.begin() + n, 0.0f);
    }
}
