#include "engine/ReverbEngine.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/DspMath.h"
#include "engine/FastMath.h"
#include "engine/Float4.h"

namespace
{
// What one pass over a chunk of both channels finds, by the samples' bits: vectorised, and no
// float arithmetic whose order would bind it.
struct SampleScan
{
    bool finite = true, silent = true;
};

SampleScan scanSamples (const float* left, const float* right, int n) noexcept
{
    constexpr uint32_t exponent = 0x7f800000u, magnitude = 0x7fffffffu;
    uint32_t nonFinite = 0, nonZero = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t l, r;
        std::memcpy (&l, left + i, sizeof (l));
        std::memcpy (&r, right + i, sizeof (r));
        nonFinite |= ((l & exponent) == exponent) | ((r & exponent) == exponent);
        nonZero |= (l | r) & magnitude; // -0 is silence too
    }
    return { nonFinite == 0, nonZero == 0 };
}

// A NaN or infinity from the host would otherwise circulate in the feedback networks for good:
// such samples enter as silence.
void silenceNonFinite (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

// The ducker's envelope after one more sample at level.
float followedEnvelope (float envelope, float level, float attack, float release) noexcept
{
    return envelope + (level - envelope) * (level > envelope ? attack : release);
}

AlgorithmParams algorithmParams (const ReverbEngine::Settings& s) noexcept
{
    return AlgorithmParams{ s.size, s.decay, s.damping, s.character, s.modulation };
}
} // namespace

void ReverbEngine::prepare (double fs)
{
    sampleRate = fs;
    room.prepare (fs);
    plate.prepare (fs);
    spring.prepare (fs);
    cuts.prepare (fs);
    smart.prepare (fs);
    preDelay.prepare (fs);

    fadeStep = static_cast<float> (1.0 / (0.02 * fs));
    width.coef = dryGain.coef = wetGain.coef = outGain.coef = FastMath::onePoleCoefficient (0.02, fs);
    smartMix.coef = FastMath::onePoleCoefficient (0.06, fs);
    duckAttack = FastMath::onePoleCoefficient (0.008, fs);
    duckRelease = FastMath::onePoleCoefficient (0.3, fs);

    algoActive.fill (false);
    algoFade.fill (0.0f);
    algoSilentSamples.fill (0);
    firstChunk = true;
    duckEnvelope = duckReductionDb = 0.0f;
    clearBlockPeaks();
    idle = false;
    silentRun = idleCheckWait = 0;
    clearing = false;
    clearFadeLength = clearFadeLeft = std::max (1, static_cast<int> (std::lround (clearFadeSeconds * fs)));
}

void ReverbEngine::processChunk (float* left, float* right, int n, const Settings& s) noexcept
{
    assert (n >= 1 && n <= maxChunkSize);
    const size_t selected = indexOf (s.type);

    const bool silentInput = cleanInput (left, right, n);
    if (idle && silentInput && stepThroughSilence (left, right, n, s))
        return;
    idle = false;

    followSettings (s);
    const bool startingUp = firstChunk;
    if (firstChunk)
    {
        // The first chunk after prepare starts where the settings are, without gliding there.
        preDelay.snapTo (preDelayTarget);
        for (auto* glide : { &dryGain, &wetGain, &outGain, &width, &smartMix })
            glide->snap();
        firstChunk = false;
    }
    restartFailedAlgorithms (s);
    startSelectedAlgorithm (selected, s);
    if (startingUp)
        algoFade[selected] = 1.0f;

    preDelay.process (left, right, preL.data(), preR.data(), n, preDelayTarget);
    runAlgorithms (n, selected);
    updateActivity (n, selected);
    runCutFilters (left, right, n);
    smart.processBlock (wetL.data(), wetR.data(), left, right, algoOutL.data(), algoOutR.data(), n);
    crossFadeSmart (n);
    widenAndDuck (n, s.duck);
    if (clearing)
        fadeOutForClear (n);
    mixToOutput (left, right, n);
    if (clearing && clearFadeLeft == 0)
    {
        clearSignal();
        clearing = false;
        clearFadeLeft = clearFadeLength;
    }

    silentRun = silentInput ? std::min (silentRun + n, 1 << 30) : 0;
    if (idlingAllowed && silentRun >= smart.getFftSize() && algoChunkPeak[selected] < idleLevel)
        considerIdling (n, selected, s);
}

void ReverbEngine::clearSignal() noexcept
{
    // An algorithm that is not running is cleared when it starts again.
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        if (algoActive[k])
            withAlgorithm (*this, k, [] (auto& reverb) { reverb.clearSignal(); });
    preDelay.clearSignal();
    cuts.clearSignal();
    smart.clearSignal();
    duckEnvelope = 0.0f;
}

// An idle chunk: with the same settings and nobody watching, only what runs on in silence steps.
bool ReverbEngine::stepThroughSilence (float* left, float* right, int n, const Settings& s) noexcept
{
    if (s != idleSettings || smart.isPublishing())
        return false;
    withAlgorithm (*this, indexOf (s.type), [n] (auto& reverb) { reverb.advanceSilently (n); });
    cuts.advanceSilently (n);
    smart.advanceSilently (n);
    std::fill (left, left + n, 0.0f);
    std::fill (right, right + n, 0.0f);
    return true;
}

// The state scan reads every stored sample, so it runs only when everything cheaper agrees, and
// at most every 50 ms.
void ReverbEngine::considerIdling (int n, size_t selected, const Settings& s) noexcept
{
    if (idleCheckWait > 0)
    {
        idleCheckWait -= n;
        return;
    }
    if (isSettled (selected) && !holdsSignalAbove (selected, idleLevel))
    {
        clearSignal();
        idle = true;
        idleSettings = s;
    }
    else
    {
        idleCheckWait = static_cast<int> (0.05 * sampleRate);
    }
}

// Whether, once clearSignal has run, a chunk of silence would change nothing but what
// advanceSilently steps: only the selected algorithm runs, faded in, every glide is at its
// resting point and the envelopes have fallen to nothing.
bool ReverbEngine::isSettled (size_t selected) const noexcept
{
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
        if (algoActive[k] != (k == selected))
            return false;
    const bool glidesAtRest = smartMix.atRest() && width.atRest() && dryGain.atRest() && wetGain.atRest() && outGain.atRest();
    const bool algorithmSettled = withAlgorithm (*this, selected, [] (const auto& reverb) { return reverb.isSettled(); });
    return algoFade[selected] == 1.0f && glidesAtRest && duckEnvelope < idleLevel && algorithmSettled
           && preDelay.isSettledAt (preDelayTarget) && cuts.isSettled() && smart.isSettled();
}

bool ReverbEngine::holdsSignalAbove (size_t selected, float level) const noexcept
{
    const bool algorithm =
        withAlgorithm (*this, selected, [level] (const auto& reverb) { return reverb.holdsSignalAbove (level); });
    return algorithm || preDelay.holdsSignalAbove (level) || cuts.holdsSignalAbove (level) || smart.holdsSignalAbove (level);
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

// Hands the settings to every stage and sets the glides' targets. All three algorithms follow
// the parameters, running or not, so a reactivated one starts from the latest values.
void ReverbEngine::followSettings (const Settings& s) noexcept
{
    room.setParams (algorithmParams (s), false);
    plate.setParams (algorithmParams (s), false);
    spring.setParams (algorithmParams (s), false);
    cuts.setTargets (s.lowCut, s.highCut);
    smart.setSwitch (s.smart, s.strength);

    // SMART's frame delay is taken out of the pre-delay, so the dry is never delayed.
    preDelayTarget = static_cast<float> (sampleRate * Dsp::limit (0.0f, 250.0f, s.preDelay) * 0.001);
    if (s.smart)
        preDelayTarget = std::max (0.0f, preDelayTarget - static_cast<float> (smart.getFftSize()));
    smartMix.target = s.smart ? 1.0f : 0.0f;

    // The dry stays at full level up to a mix of 50 %, the wet from 50 % on.
    const float m = Dsp::limit (0.0f, 1.0f, s.mix);
    dryGain.target = std::min (2.0f * (1.0f - m), 1.0f);
    wetGain.target = std::min (2.0f * m, 1.0f);
    if (s.outputGain != outputGainDb)
    {
        outputGainDb = s.outputGain;
        outputGainLinear = static_cast<float> (std::pow (10.0, s.outputGain / 20.0));
    }
    outGain.target = outputGainLinear;
    width.target = Dsp::limit (0.0f, 1.5f, s.width);
}

// Safety net: an algorithm whose output ever turned non-finite starts again from silence.
void ReverbEngine::restartFailedAlgorithms (const Settings& s) noexcept
{
    for (size_t a = 0; a < (size_t) numAlgorithms; ++a)
        if (algoActive[a] && !std::isfinite (algoChunkPeak[a]))
        {
            resetAlgorithm (a, s);
            algoChunkPeak[a] = 0.0f;
        }
}

// The selected algorithm runs; if it had been let go it starts cleared, fading in.
void ReverbEngine::startSelectedAlgorithm (size_t selected, const Settings& s) noexcept
{
    if (algoActive[selected])
        return;
    resetAlgorithm (selected, s);
    algoFade[selected] = 0.0f;
    algoActive[selected] = true;
    algoSilentSamples[selected] = 0;
}

void ReverbEngine::resetAlgorithm (size_t k, const Settings& s) noexcept
{
    withAlgorithm (*this,
                   k,
                   [&s] (auto& reverb)
                   {
                       reverb.reset();
                       reverb.setParams (algorithmParams (s), true);
                   });
}

void ReverbEngine::clearWet (int n) noexcept
{
    std::fill (wetL.begin(), wetL.begin() + n, 0.0f);
    std::fill (wetR.begin(), wetR.begin() + n, 0.0f);
}

template <typename Reverb>
void ReverbEngine::runAlgorithm (Reverb& reverb, size_t k, int n, float fadeTarget) noexcept
{
    // The fade acts on the input only, so a deselected algorithm's tail rings out at full level.
    float fade = algoFade[k];
    const float* inL = preL.data();
    const float* inR = preR.data();
    if (fade != fadeTarget)
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            fade += Dsp::limit (-fadeStep, fadeStep, fadeTarget - fade);
            fadedL[i] = preL[i] * fade;
            fadedR[i] = preR[i] * fade;
        }
        algoFade[k] = fade;
        inL = fadedL.data();
        inR = fadedR.data();
    }
    else if (fade != 1.0f)
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            fadedL[i] = preL[i] * fade;
            fadedR[i] = preR[i] * fade;
        }
        inL = fadedL.data();
        inR = fadedR.data();
    }

    reverb.process (inL, inR, algoOutL.data(), algoOutR.data(), n);
    const float gain = algoGain[k];
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        wetL[i] += algoOutL[i] * gain;
        wetR[i] += algoOutR[i] * gain;
    }
    // The peak passes over a NaN: a non-finite output is marked for the safety net.
    algoChunkPeak[k] = scanSamples (algoOutL.data(), algoOutR.data(), n).finite
                           ? peakMagnitude (algoOutL.data(), n, peakMagnitude (algoOutR.data(), n, 0.0f))
                           : std::numeric_limits<float>::quiet_NaN();
}

// The sum of the running algorithms' outputs into the wet.
void ReverbEngine::runAlgorithms (int n, size_t selected) noexcept
{
    clearWet (n);
    const auto run = [&] (auto& reverb, Algorithm algorithm)
    {
        const auto k = indexOf (algorithm);
        if (algoActive[k])
            runAlgorithm (reverb, k, n, k == selected ? 1.0f : 0.0f);
    };
    run (room, Algorithm::room);
    run (plate, Algorithm::plate);
    run (spring, Algorithm::spring);

    // A non-finite output never reaches the filters and SMART: this chunk's wet is dropped.
    for (size_t a = 0; a < (size_t) numAlgorithms; ++a)
        if (algoActive[a] && !std::isfinite (algoChunkPeak[a]))
            clearWet (n);
}

// A deselected algorithm is let go once its output has stayed silent for releaseSeconds.
void ReverbEngine::updateActivity (int n, size_t selected) noexcept
{
    const int silenceNeeded = static_cast<int> (releaseSeconds * sampleRate);
    for (size_t k = 0; k < (size_t) numAlgorithms; ++k)
    {
        if (!algoActive[k] || k == selected)
            continue;
        if (algoFade[k] <= 0.0f && algoChunkPeak[k] < 1.0e-5f)
        {
            algoSilentSamples[k] += n;
            if (algoSilentSamples[k] > silenceNeeded)
                algoActive[k] = false;
        }
        else
        {
            algoSilentSamples[k] = 0;
        }
    }
}

// The post chain runs stage by stage over the chunk: each stage's state is its own, so this is
// the same as running the stages sample by sample.
// The cut filters, and beside them the ducker's envelope, which follows the dry input even with
// duck at 0.
void ReverbEngine::runCutFilters (const float* left, const float* right, int n) noexcept
{
    float envelope = duckEnvelope;
    cuts.process (wetL.data(),
                  wetR.data(),
                  n,
                  [&] (int i)
                  {
                      envelope = followedEnvelope (
                          envelope, std::max (std::abs (left[i]), std::abs (right[i])), duckAttack, duckRelease);
                      duckEnvelopes[(size_t) i] = envelope;
                  });
    duckEnvelope = envelope;
    if (!scanSamples (wetL.data(), wetR.data(), n).finite)
    {
        // A filter whose state turned non-finite would stay so: it starts again from silence.
        cuts.reset();
        clearWet (n);
    }
}

// SMART's cross-fade: the processed wet (in algoOut) replaces the unprocessed one (in wet).
void ReverbEngine::crossFadeSmart (int n) noexcept
{
    const float v = smartMix.current;
    if (smartMix.atRest() && (v > 0.9995f || v <= 0.0005f))
    {
        if (v > 0.9995f)
        {
            std::copy (algoOutL.begin(), algoOutL.begin() + n, wetL.begin());
            std::copy (algoOutR.begin(), algoOutR.begin() + n, wetR.begin());
        }
        return;
    }
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        smartMix.step();
        if (smartMix.current > 0.9995f)
        {
            wetL[i] = algoOutL[i];
            wetR[i] = algoOutR[i];
        }
        else if (smartMix.current > 0.0005f)
        {
            // Equal power between the processed (one frame later) and the unprocessed wet.
            const float processedGain = std::sin (smartMix.current * Dsp::halfPiFloat),
                        plainGain = std::cos (smartMix.current * Dsp::halfPiFloat);
            wetL[i] = algoOutL[i] * processedGain + wetL[i] * plainGain;
            wetR[i] = algoOutR[i] * processedGain + wetR[i] * plainGain;
        }
    }
}

// Width, and the ducker, from the envelope the cut filters' loop followed. Width 1 without
// ducking leaves the pair as it is.
void ReverbEngine::widenAndDuck (int n, float duck) noexcept
{
    const bool widthSteady = width.atRest();
    const bool unityWidth = widthSteady && width.current == 1.0f;
    const bool ducking = duck > 0.001f;
    if (!ducking)
        duckReductionDb = 0.0f;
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
            const float envelope = duckEnvelopes[i];
            const float level = envelope > 1.0e-6f ? 20.0f * std::log10 (envelope) + 50.0f : -70.0f;
            duckReductionDb = Dsp::limit (0.0f, 1.0f, level / 35.0f) * duck * 18.0f;
            const float duckGain = std::pow (10.0f, -duckReductionDb / 20.0f);
            wl *= duckGain;
            wr *= duckGain;
        }
        wetL[i] = wl;
        wetR[i] = wr;
    }
}

// A straight fade to nothing: the wet changes by at most its level / clearFadeLength per sample
// on the fade's account. Whatever of the chunk comes after the fade's end is silent; the state
// behind it is dropped at the chunk's end.
void ReverbEngine::fadeOutForClear (int n) noexcept
{
    const float step = 1.0f / static_cast<float> (clearFadeLength);
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        clearFadeLeft = std::max (0, clearFadeLeft - 1);
        const float gain = static_cast<float> (clearFadeLeft) * step;
        wetL[i] *= gain;
        wetR[i] *= gain;
    }
}

// The dry/wet mix and the output gain, with the block's peaks; the dry values are the buffer's
// samples as they came in.
void ReverbEngine::mixToOutput (float* left, float* right, int n) noexcept
{
    wetPeakBlock = peakMagnitude (wetL.data(), n, peakMagnitude (wetR.data(), n, wetPeakBlock));
    const auto mixed = [] (auto out, auto dry, auto wet, auto drySample, auto wetSample)
    { return out * (dry * drySample + wet * wetSample); };
    int i = 0;
    if (dryGain.atRest() && wetGain.atRest() && outGain.atRest())
    {
        const Float4 out = splat4 (outGain.current), dry = splat4 (dryGain.current), wet = splat4 (wetGain.current);
        for (; i + 4 <= n; i += 4)
        {
            store4 (left + i, mixed (out, dry, wet, load4 (left + i), load4 (wetL.data() + i)));
            store4 (right + i, mixed (out, dry, wet, load4 (right + i), load4 (wetR.data() + i)));
        }
    }
    for (; i < n; ++i)
    {
        dryGain.step();
        wetGain.step();
        outGain.step();
        left[i] = mixed (outGain.current, dryGain.current, wetGain.current, left[i], wetL[(size_t) i]);
        right[i] = mixed (outGain.current, dryGain.current, wetGain.current, right[i], wetR[(size_t) i]);
    }
    peakL = peakMagnitude (left, n, peakL);
    peakR = peakMagnitude (right, n, peakR);
}
