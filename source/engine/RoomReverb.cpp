#include "engine/RoomReverb.h"

#include "engine/FastMath.h"

namespace
{
constexpr float earlyAllpassGain = 0.45f;
constexpr float diffuserGain = 0.62f;
constexpr float feedbackNorm = 0.35355339059327373f; // 1 / sqrt (8)

int scaledLength (int samplesAt48k, double fs)
{
    return std::max (1, static_cast<int> (std::lround (samplesAt48k * fs / 48000.0)));
}
} // namespace

// Three butterfly stages instead of a 64-term matrix product.
void RoomReverb::applyHadamard (std::array<float, numLines>& v) noexcept
{
    for (size_t span = 1; span < numLines; span <<= 1)
        for (size_t i = 0; i < numLines; i += span << 1)
            for (size_t j = i; j < i + span; ++j)
            {
                const float a = v[j], b = v[j + span];
                v[j] = a + b;
                v[j + span] = a - b;
            }
}

void RoomReverb::prepare (double fs)
{
    sampleRate = fs;
    for (auto& line : lines)
        line.delay.prepare (samplesFor (0.16, fs));
    earlyL.prepare (samplesFor (0.14, fs));
    earlyR.prepare (samplesFor (0.14, fs));
    for (auto& d : diffusers)
        d.prepare (samplesFor (0.02, fs));
    earlyAllpassL.prepare (samplesFor (0.01, fs));
    earlyAllpassR.prepare (samplesFor (0.01, fs));

    diffuserLength = { scaledLength (199, fs), scaledLength (313, fs), scaledLength (467, fs),
                       scaledLength (223, fs), scaledLength (347, fs), scaledLength (503, fs) };
    earlyAllpassLengthL = scaledLength (107, fs);
    earlyAllpassLengthR = scaledLength (131, fs);

    delaySlew = 0.03f;
    gainCoef = FastMath::onePoleCoefficient (0.03, fs);
    earlyLevel.coef = lateLevel.coef = FastMath::onePoleCoefficient (0.02, fs);
    depth.coef = FastMath::onePoleCoefficient (0.25, fs);
    phaseStep = static_cast<float> (2.0 * 3.14159265358979323846 / fs);

    reset();
    setParams (params, true);
}

void RoomReverb::reset() noexcept
{
    for (size_t k = 0; k < lines.size(); ++k)
    {
        lines[k].delay.reset();
        lines[k].dampState = 0.0f;
        lines[k].phase = 0.37f * static_cast<float> (k);
    }
    earlyL.reset();
    earlyR.reset();
    for (auto& d : diffusers)
        d.reset();
    earlyAllpassL.reset();
    earlyAllpassR.reset();
}

void RoomReverb::setParams (const Params& p, bool instant) noexcept
{
    params = p;
    const double fs = sampleRate;
    const double s = std::min (std::max ((double) p.size, 0.0), 1.0) * 1.2;
    const double lineScale = 0.3 + s;
    const double tapScale = 0.35 + s;
    const double decay = std::max ((double) p.decay, 0.01);

    dampCoef = FastMath::dampingCoefficient (p.damping, fs);

    for (size_t k = 0; k < lines.size(); ++k)
    {
        auto& line = lines[k];
        line.target = static_cast<float> (lineBaseMs[k] * 0.001 * lineScale * fs);
        const double seconds = static_cast<double> (line.target) / fs;
        line.gainTarget = static_cast<float> (std::min (std::pow (10.0, -3.0 * seconds / decay), (double) maxDecayGain));
    }
    for (size_t k = 0; k < numTaps; ++k)
    {
        tapsL[k].target = static_cast<float> (tapTimeMsL[k] * 0.001 * tapScale * fs);
        tapsR[k].target = static_cast<float> (tapTimeMsR[k] * 0.001 * tapScale * fs);
    }

    depth.target = static_cast<float> (std::min (std::max ((double) p.modulation, 0.0), 1.0) * 0.0008 * fs);
    const double c = std::min (std::max ((double) p.character, 0.0), 1.0);
    earlyLevel.target = static_cast<float> (0.12 + 1.35 * c);
    lateLevel.target = static_cast<float> (1.0 - 0.4 * c);

    if (instant)
    {
        for (auto& line : lines)
        {
            line.current = line.target;
            line.gain = line.gainTarget;
        }
        for (size_t k = 0; k < numTaps; ++k)
        {
            tapsL[k].current = tapsL[k].target;
            tapsR[k].current = tapsR[k].target;
        }
        depth.current = depth.target;
        earlyLevel.current = earlyLevel.target;
        lateLevel.current = lateLevel.target;
    }
}

void RoomReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSample (inL[i], inR[i], outL[i], outR[i]);
}

void RoomReverb::processSample (float xL, float xR, float& yL, float& yR) noexcept
{
    for (auto& line : lines)
        line.current = FastMath::slewToward (line.current, line.target, delaySlew);
    for (size_t k = 0; k < numTaps; ++k)
    {
        tapsL[k].current = FastMath::slewToward (tapsL[k].current, tapsL[k].target, delaySlew);
        tapsR[k].current = FastMath::slewToward (tapsR[k].current, tapsR[k].target, delaySlew);
    }

    // Early reflections; every third tap crosses over from the other channel's line.
    earlyL.write (xL);
    earlyR.write (xR);
    const float maxTap = earlyL.getMaxDelay();
    float erSumL = 0.0f, erSumR = 0.0f;
    for (size_t k = 0; k < numTaps; ++k)
    {
        const bool crossed = (k % 3) == 2;
        const auto& lineForL = crossed ? earlyR : earlyL;
        const auto& lineForR = crossed ? earlyL : earlyR;
        erSumL += tapGain[k] * lineForL.readLinear (std::min (std::max (1.0f, tapsL[k].current), maxTap));
        erSumR += tapGainR[k] * lineForR.readLinear (std::min (std::max (1.0f, tapsR[k].current), maxTap));
    }
    const float earlyOutL = processAllpass (earlyAllpassL, earlyAllpassLengthL, earlyAllpassGain, erSumL);
    const float earlyOutR = processAllpass (earlyAllpassR, earlyAllpassLengthR, earlyAllpassGain, erSumR);

    float dL = xL, dR = xR;
    for (size_t k = 0; k < 3; ++k)
    {
        dL = processAllpass (diffusers[k], diffuserLength[k], diffuserGain, dL);
        dR = processAllpass (diffusers[k + 3], diffuserLength[k + 3], diffuserGain, dR);
    }

    depth.step();

    // All eight reads happen before any write.
    std::array<float, numLines> r {}, y {};
    const float maxLineDelay = lines[0].delay.getMaxDelay();
    for (size_t k = 0; k < numLines; ++k)
    {
        auto& line = lines[k];
        line.phase = FastMath::advancePhase (line.phase, phaseStep * lfoRateHz[k]);
        const float delay = std::min (std::max (2.0f, line.current + (FastMath::sin (line.phase) + 1.0f) * depth.current),
                                      maxLineDelay);
        r[k] = line.delay.readCubic (delay);
    }
    for (size_t k = 0; k < numLines; ++k)
    {
        auto& line = lines[k];
        line.dampState += (r[k] - line.dampState) * dampCoef;
        line.gain += (line.gainTarget - line.gain) * gainCoef;
        y[k] = line.gain * line.dampState;
    }

    applyHadamard (y);
    const float injection[numLines] = { 0.5f * dL,  0.5f * dR,  -0.5f * dL, 0.5f * dR,
                                        -0.5f * dL, -0.5f * dR, 0.5f * dL,  -0.5f * dR };
    for (size_t k = 0; k < numLines; ++k)
        lines[k].delay.write (feedbackNorm * y[k] + injection[k]);

    earlyLevel.step();
    lateLevel.step();

    const float lateL = r[0] - r[1] + r[2] - r[3] + r[4] - r[5] + r[6] - r[7];
    const float lateR = r[0] + r[1] - r[2] - r[3] + r[4] + r[5] - r[6] - r[7];
    yL = 0.55f * earlyLevel.current * earlyOutL + 0.3f * lateLevel.current * lateL;
    yR = 0.55f * earlyLevel.current * earlyOutR + 0.3f * lateLevel.current * lateR;
}
