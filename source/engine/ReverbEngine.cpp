#include "engine/ReverbEngine.h"
#include "engine/DspMath.h"

#include <cmath>
#include <limits>

#include "engine/FastMath.h"

namespace
{
// Whether every sample of both channels is finite (a sum keeps any NaN or infinity).
bool isFinite (const float* left, const float* right, int n) noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += left[i] + right[i];
    return std::isfinite (sum);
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
    preDelayL.prepare (samplesFor (0.3, fs));
    preDelayR.prepare (samplesFor (0.3, fs));

    jumpStep = static_cast<float> (1.0 / (0.025 * fs));
    fadeStep = static_cast<float> (1.0 / (0.02 * fs));
    smoothCoef = FastMath::onePoleCoefficient (0.02, fs);
    smartMixCoef = FastMath::onePoleCoefficient (0.06, fs);
    duckAttack = FastMath::onePoleCoefficient (0.008, fs);
    duckRelease = FastMath::onePoleCoefficient (0.3, fs);

    algoActive.fill (false);
    algoFade.fill (0.0f);
    algoSilentSamples.fill (0);
    preDelayCurrent = preDelayJumpTarget = jumpPosition = 0.0f;
    preDelayJumping = false;
    firstChunk = true;
    duckEnvelope = duckReductionDb = 0.0f;
    clearBlockPeaks();
}

namespace
{
// A NaN or infinity from the host would otherwise circulate in the feedback networks for good:
// such samples enter as silence.
void silenceNonFinite (float* samples, int n) noexcept
{
    float probe = 0.0f;
    for (int i = 0; i < n; ++i)
        probe += samples[i] - samples[i]; // 0 for every finite sample, NaN otherwise
    if (probe == 0.0f)
        return;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite (samples[i]))
            samples[i] = 0.0f;
}
} // namespace

void ReverbEngine::processChunk (float* left, float* right, int n, const Settings& s) noexcept
{
    silenceNonFinite (left, n);
    silenceNonFinite (right, n);
    const size_t selected = indexOf (s.type);

    // All three algorithms follow the parameters, running or not, so a reactivated one starts
    // from the latest values.
    room.setParams (algorithmParams (s), false);
    plate.setParams (algorithmParams (s), false);
    spring.setParams (algorithmParams (s), false);
    cuts.setTargets (s.lowCut, s.highCut);
    smart.setSwitch (s.smart, s.strength);

    // SMART's frame delay is taken out of the pre-delay, so the dry is never delayed.
    float preDelayTarget = static_cast<float> (sampleRate * Dsp::limit (0.0f, 250.0f, s.preDelay) * 0.001);
    if (s.smart)
        preDelayTarget = std::max (0.0f, preDelayTarget - static_cast<float> (smart.getFftSize()));
    const float smartMixTarget = s.smart ? 1.0f : 0.0f;
    const float m = Dsp::limit (0.0f, 1.0f, s.mix);
    const float dryTarget = std::min (2.0f * (1.0f - m), 1.0f);
    const float wetTarget = std::min (2.0f * m, 1.0f);
    if (s.outputGain != outputGainDb)
    {
        outputGainDb = s.outputGain;
        outputGainLinear = static_cast<float> (std::pow (10.0, s.outputGain / 20.0));
    }
    const float outTarget = outputGainLinear;
    const float widthTarget = Dsp::limit (0.0f, 1.5f, s.width);

    const bool startingUp = firstChunk;
    if (firstChunk)
    {
        preDelayCurrent = preDelayTarget;
        dryGain = dryTarget;
        wetGain = wetTarget;
        outGain = outTarget;
        width = widthTarget;
        smartMix = smartMixTarget;
        firstChunk = false;
    }

    // Safety net: an algorithm whose output ever turned non-finite starts again from silence.
    for (size_t a = 0; a < (size_t) numAlgorithms; ++a)
        if (algoActive[a] && !std::isfinite (algoChunkPeak[a]))
        {
            resetAlgorithm (a, s);
            algoChunkPeak[a] = 0.0f;
        }

    if (!algoActive[selected])
    {
        resetAlgorithm (selected, s);
        algoFade[selected] = 0.0f;
        algoActive[selected] = true;
        algoSilentSamples[selected] = 0;
    }
    if (startingUp)
        algoFade[selected] = 1.0f;

    runPreDelay (left, right, n, preDelayTarget);
    std::fill (wetL.begin(), wetL.begin() + n, 0.0f);
    std::fill (wetR.begin(), wetR.begin() + n, 0.0f);
    runAlgorithms (n, selected);
    for (size_t a = 0; a < (size_t) numAlgorithms; ++a)
        if (algoActive[a] && !std::isfinite (algoChunkPeak[a]))
        {
            // Never let it reach the filters and SMART: this chunk's wet is dropped.
            std::fill (wetL.begin(), wetL.begin() + n, 0.0f);
            std::fill (wetR.begin(), wetR.begin() + n, 0.0f);
        }
    updateActivity (n, selected);

    // The post chain, stage by stage over the chunk: each stage's state is its own, so this is
    // the same as running the stages sample by sample.
    cuts.process (wetL.data(), wetR.data(), n);
    if (!isFinite (wetL.data(), wetR.data(), n))
    {
        // A filter whose state turned non-finite would stay so: it starts again from silence.
        cuts.reset();
        std::fill (wetL.begin(), wetL.begin() + n, 0.0f);
        std::fill (wetR.begin(), wetR.begin() + n, 0.0f);
    }
    smart.processBlock (wetL.data(), wetR.data(), left, right, algoOutL.data(), algoOutR.data(), n);

    mixAndOutput (left, right, n, s.duck, Targets{ smartMixTarget, widthTarget, dryTarget, wetTarget, outTarget });
}

namespace
{
// Whether a one-pole smoother would stay where it is: then it does for the whole chunk.
bool atRest (float current, float target, float coef) noexcept { return current + (target - current) * coef == current; }
} // namespace

void ReverbEngine::mixAndOutput (float* left, float* right, int n, float duck, const Targets& t) noexcept
{
    // SMART's cross-fade: the processed wet (in algoOut) replaces the unprocessed one (in wet).
    if (atRest (smartMix, t.smartMix, smartMixCoef) && (smartMix > 0.9995f || smartMix <= 0.0005f))
    {
        if (smartMix > 0.9995f)
        {
            std::copy (algoOutL.begin(), algoOutL.begin() + n, wetL.begin());
            std::copy (algoOutR.begin(), algoOutR.begin() + n, wetR.begin());
        }
    }
    else
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            smartMix += (t.smartMix - smartMix) * smartMixCoef;
            if (smartMix > 0.9995f)
            {
                wetL[i] = algoOutL[i];
                wetR[i] = algoOutR[i];
            }
            else if (smartMix > 0.0005f)
            {
                // Equal power between the processed (one frame later) and the unprocessed wet.
                const float processedGain = std::sin (smartMix * Dsp::halfPiFloat),
                            plainGain = std::cos (smartMix * Dsp::halfPiFloat);
                wetL[i] = algoOutL[i] * processedGain + wetL[i] * plainGain;
                wetR[i] = algoOutR[i] * processedGain + wetR[i] * plainGain;
            }
        }
    }

    // Width, the ducker's envelope (which runs even with duck at 0) and gain. Width 1 leaves the
    // pair as it is.
    const bool widthSteady = atRest (width, t.width, smoothCoef);
    const bool unityWidth = widthSteady && width == 1.0f;
    const bool ducking = duck > 0.001f;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        float wl = wetL[i], wr = wetR[i];
        if (!unityWidth)
        {
            if (!widthSteady)
                width += (t.width - width) * smoothCoef;
            const float mid = 0.5f * (wl + wr), side = 0.5f * (wl - wr);
            wl = mid + width * side;
            wr = mid - width * side;
        }

        const float envelopeIn = std::max (std::abs (left[i]), std::abs (right[i]));
        duckEnvelope += (envelopeIn - duckEnvelope) * (envelopeIn > duckEnvelope ? duckAttack : duckRelease);
        if (ducking)
        {
            const float level = duckEnvelope > 1.0e-6f ? 20.0f * std::log10 (duckEnvelope) + 50.0f : -70.0f;
            duckReductionDb = Dsp::limit (0.0f, 1.0f, level / 35.0f) * duck * 18.0f;
            const float duckGain = std::pow (10.0f, -duckReductionDb / 20.0f);
            wl *= duckGain;
            wr *= duckGain;
        }
        wetL[i] = wl;
        wetR[i] = wr;
    }
    if (!ducking)
        duckReductionDb = 0.0f;

    // The dry/wet mix and output gain; the dry values are the buffer's samples as they came in.
    const bool gainsSteady =
        atRest (dryGain, t.dry, smoothCoef) && atRest (wetGain, t.wet, smoothCoef) && atRest (outGain, t.out, smoothCoef);
    float wetPeak = wetPeakBlock, outPeakL = peakL, outPeakR = peakR;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        if (!gainsSteady)
        {
            dryGain += (t.dry - dryGain) * smoothCoef;
            wetGain += (t.wet - wetGain) * smoothCoef;
            outGain += (t.out - outGain) * smoothCoef;
        }
        wetPeak = std::max (wetPeak, std::max (std::abs (wetL[i]), std::abs (wetR[i])));
        const float outL = outGain * (dryGain * left[i] + wetGain * wetL[i]);
        const float outR = outGain * (dryGain * right[i] + wetGain * wetR[i]);
        left[i] = outL;
        right[i] = outR;
        outPeakL = std::max (outPeakL, std::abs (outL));
        outPeakR = std::max (outPeakR, std::abs (outR));
    }
    wetPeakBlock = wetPeak;
    peakL = outPeakL;
    peakR = outPeakR;
}

void ReverbEngine::resetAlgorithm (size_t k, const Settings& s) noexcept
{
    switch (static_cast<Algorithm> (k))
    {
        case Algorithm::room:
            room.reset();
            room.setParams (algorithmParams (s), true);
            break;
        case Algorithm::plate:
            plate.reset();
            plate.setParams (algorithmParams (s), true);
            break;
        case Algorithm::spring:
            spring.reset();
            spring.setParams (algorithmParams (s), true);
            break;
    }
}

float ReverbEngine::readPreDelay (const DelayLine& line, float delay) const noexcept
{
    // A delay of 0 reads the sample just written.
    return line.readLinear (DelayLine::linearTap (Dsp::limit (1.0f, line.getMaxDelay(), delay + 1.0f)));
}

// Linear reads at one fixed delay for each of the chunk's n samples, the chunk already written.
void ReverbEngine::readStretch (const DelayLine& line, DelayLine::LinearTap tap, float* out, int n) noexcept
{
    line.readLinearBlock (tap, n, stretch.data(), [out] (int i, float x) { out[i] = x; });
}

void ReverbEngine::runPreDelay (const float* left, const float* right, int n, float target) noexcept
{
    // Small moves glide at 0.05 samples per sample (at most a 5 % pitch bend); larger ones
    // cross-fade over 25 ms from the old tap to the new one.
    const auto jumpThreshold = static_cast<float> (0.002 * sampleRate);
    if (!preDelayJumping && preDelayCurrent == target)
    {
        // Standing still: the whole chunk is one contiguous stretch of each line.
        preDelayL.writeBlock (left, n);
        preDelayR.writeBlock (right, n);
        const auto tap = DelayLine::linearTap (Dsp::limit (1.0f, preDelayL.getMaxDelay(), target + 1.0f));
        readStretch (preDelayL, tap, preL.data(), n);
        readStretch (preDelayR, tap, preR.data(), n);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        preDelayL.write (left[i]);
        preDelayR.write (right[i]);
        if (!preDelayJumping && std::abs (target - preDelayCurrent) > jumpThreshold)
        {
            preDelayJumping = true;
            preDelayJumpTarget = target;
            jumpPosition = 0.0f;
        }

        if (!preDelayJumping)
        {
            preDelayCurrent += Dsp::limit (-0.05f, 0.05f, target - preDelayCurrent);
            preL[(size_t) i] = readPreDelay (preDelayL, preDelayCurrent);
            preR[(size_t) i] = readPreDelay (preDelayR, preDelayCurrent);
        }
        else
        {
            const float oldL = readPreDelay (preDelayL, preDelayCurrent), oldR = readPreDelay (preDelayR, preDelayCurrent);
            const float newL = readPreDelay (preDelayL, preDelayJumpTarget);
            const float newR = readPreDelay (preDelayR, preDelayJumpTarget);
            preL[(size_t) i] = oldL + (newL - oldL) * jumpPosition;
            preR[(size_t) i] = oldR + (newR - oldR) * jumpPosition;
            jumpPosition += jumpStep;
            if (jumpPosition >= 1.0f)
            {
                preDelayJumping = false;
                preDelayCurrent = preDelayJumpTarget;
            }
        }
    }
}

template <typename Reverb>
void ReverbEngine::runAlgorithm (Reverb& reverb, size_t k, int n, float fadeTarget) noexcept
{
    // The fade acts on the input only, so a deselected algorithm's tail rings out at full level.
    float fade = algoFade[k];
    if (fade == fadeTarget)
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            fadedL[i] = preL[i] * fade;
            fadedR[i] = preR[i] * fade;
        }
    }
    else
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            fade += Dsp::limit (-fadeStep, fadeStep, fadeTarget - fade);
            fadedL[i] = preL[i] * fade;
            fadedR[i] = preR[i] * fade;
        }
        algoFade[k] = fade;
    }

    reverb.process (fadedL.data(), fadedR.data(), algoOutL.data(), algoOutR.data(), n);
    float peak = 0.0f, sum = 0.0f;
    const float gain = algoGain[k];
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        peak = std::max ({ peak, std::abs (algoOutL[i]), std::abs (algoOutR[i]) });
        sum += algoOutL[i] + algoOutR[i];
        wetL[i] += algoOutL[i] * gain;
        wetR[i] += algoOutR[i] * gain;
    }
    // std::max passes over a NaN; the sum keeps it (and any infinity) for the safety net.
    algoChunkPeak[k] = std::isfinite (sum) ? peak : std::numeric_limits<float>::quiet_NaN();
}

void ReverbEngine::runAlgorithms (int n, size_t selected) noexcept
{
    const auto run = [&] (auto& reverb, Algorithm algorithm)
    {
        const auto k = indexOf (algorithm);
        if (algoActive[k])
            runAlgorithm (reverb, k, n, k == selected ? 1.0f : 0.0f);
    };
    run (room, Algorithm::room);
    run (plate, Algorithm::plate);
    run (spring, Algorithm::spring);
}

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
