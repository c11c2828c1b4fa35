/*
 * A stereo room reverb: early reflections plus an eight-line feedback delay network. Each sample
 * is written into two early lines, and their left and right tap sums each pass through one
 * allpass. The input also runs through three allpass diffusers per channel and is injected into
 * the network. The network's modulated, cubic-interpolated reads are damped, scaled by per-line
 * decay gains, mixed by a Hadamard matrix and written back. setParams sets targets that delays,
 * gains and levels glide toward; prepare must run first, because it sizes every line and derives
 * the coefficients that setParams and processSample use.
 */
#include "engine/RoomReverb.h"

#include "engine/FastMath.h"
#include "engine/Float4.h"

namespace
{
constexpr float earlyAllpassGain = 0.45f;
constexpr float diffuserGain = 0.62f;
constexpr float feedbackNorm = 0.35355339059327373f; // 1 / sqrt (8)

// Converts a length given in samples at 48 kHz to the current rate, rounded and never below one
// sample: 199 at 44.1 kHz is 182.81, so 183.
int scaledLength (int samplesAt48k, double fs)
{
    return std::max (1, static_cast<int> (std::lround (samplesAt48k * fs / 48000.0)));
}
} // namespace

// Three butterfly stages instead of a 64-term matrix product.
void RoomReverb::applyHadamard (std::array<float, numLines>& v) noexcept
{
    // Unnormalised: each stage adds and subtracts pairs, so the result's energy is eight times the
    // input's; the inline copy in processSample offsets this with feedbackNorm.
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
    // Buffers are sized from fixed durations here; later delay targets are clamped to these
    // capacities rather than reallocating.
    for (auto& line : lines)
        line.prepare (samplesFor (0.16, fs));
    earlyL.prepare (samplesFor (0.14, fs));
    earlyR.prepare (samplesFor (0.14, fs));
    for (auto& d : diffusers)
        d.prepare (samplesFor (0.02, fs));
    earlyAllpassL.prepare (samplesFor (0.01, fs));
    earlyAllpassR.prepare (samplesFor (0.01, fs));

    // The first three lengths serve the left diffuser chain and the last three the right, matching
    // diffusers[k] and diffusers[k + 3] in processSample.
    diffuserLength = { scaledLength (199, fs), scaledLength (313, fs), scaledLength (467, fs),
                       scaledLength (223, fs), scaledLength (347, fs), scaledLength (503, fs) };
    earlyAllpassLengthL = scaledLength (107, fs);
    earlyAllpassLengthR = scaledLength (131, fs);

    delaySlew = 0.03f;
    // Gains, early and late levels, and modulation depth glide with one-pole coefficients derived
    // from 30, 20 and 250 ms; phaseStep turns an LFO rate in Hz into radians per sample.
    gainCoef = FastMath::onePoleCoefficient (0.03, fs);
    earlyLevel.coef = lateLevel.coef = FastMath::onePoleCoefficient (0.02, fs);
    depth.coef = FastMath::onePoleCoefficient (0.25, fs);
    phaseStep = static_cast<float> (2.0 * 3.14159265358979323846 / fs);
    for (size_t k = 0; k < numLines; ++k)
        phaseIncrement[k] = phaseStep * lfoRateHz[k];

    // reset clears the buffers, then setParams with instant set snaps every delay, gain and level
    // to the stored params at the new rate.
    reset();
    setParams (params, true);
}

void RoomReverb::reset() noexcept
{
    for (size_t k = 0; k < lines.size(); ++k)
    {
        lines[k].reset();
        dampState[k] = 0.0f;
        // The LFOs start 0.37 rad apart so the eight modulations are not in step.
        phase[k] = 0.37f * static_cast<float> (k);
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
    // Size maps to s in 0..1.2, so line lengths scale by 0.3..1.5 and tap times by 0.35..1.55 of
    // their base values.
    const double s = std::min (std::max ((double) p.size, 0.0), 1.0) * 1.2;
    const double lineScale = 0.3 + s;
    const double tapScale = 0.35 + s;
    // The 10 ms floor keeps the decay formula from dividing by zero or a negative value.
    const double decay = std::max ((double) p.decay, 0.01);

    dampCoef = FastMath::dampingCoefficient (p.damping, fs);

    for (size_t k = 0; k < lines.size(); ++k)
    {
        lineTarget[k] = static_cast<float> (lineBaseMs[k] * 0.001 * lineScale * fs);
        const double seconds = static_cast<double> (lineTarget[k]) / fs;
        // The gain makes a signal circulating through a line fall 60 dB after decay seconds,
        // capped at maxDecayGain: a 50 ms line with a 2 s decay gets 10^(-0.075), about 0.84.
        gainTarget[k] = static_cast<float> (std::min (std::pow (10.0, -3.0 * seconds / decay), (double) maxDecayGain));
    }
    for (size_t k = 0; k < numTaps; ++k)
    {
        tapsL[k].target = static_cast<float> (tapTimeMsL[k] * 0.001 * tapScale * fs);
        tapsR[k].target = static_cast<float> (tapTimeMsR[k] * 0.001 * tapScale * fs);
    }

    // Full modulation is 0.8 ms, 38.4 samples at 48 kHz; processSample swings each line between
    // its base delay and base plus twice this.
    depth.target = static_cast<float> (std::min (std::max ((double) p.modulation, 0.0), 1.0) * 0.0008 * fs);
    const double c = std::min (std::max ((double) p.character, 0.0), 1.0);
    // At character 0 the early level is 0.12 and the late 1.0; at 1 they are 1.47 and 0.6.
    earlyLevel.target = static_cast<float> (0.12 + 1.35 * c);
    lateLevel.target = static_cast<float> (1.0 - 0.4 * c);

    if (instant)
    {
        lineDelay = lineTarget;
        gain = gainTarget;
        for (size_t k = 0; k < numTaps; ++k)
        {
            tapsL[k].current = tapsL[k].target;
            tapsR[k].current = tapsR[k].target;
        }
        depth.current = depth.target;
        earlyLevel.current = earlyLevel.target;
        lateLevel.current = lateLevel.target;
    }
    // The flag is set only while some delay differs from its target, so processSample stops
    // calling glideDelays once everything has arrived exactly.
    delaysGliding = lineDelay != lineTarget;
    for (size_t k = 0; k < numTaps; ++k)
        delaysGliding = delaysGliding || tapsL[k].current != tapsL[k].target || tapsR[k].current != tapsR[k].target;
    placeEarlyTaps();
}

void RoomReverb::placeEarlyTaps() noexcept
{
    const float maxTap = earlyL.getMaxDelay();
    for (size_t k = 0; k < numTaps; ++k)
    {
        // Each tap is clamped to between one sample and the early line's capacity, then split into
        // the whole samples and the fraction that earlySum interpolates with.
        placedTapsL[k] = DelayLine::linearTap (std::min (std::max (1.0f, tapsL[k].current), maxTap));
        placedTapsR[k] = DelayLine::linearTap (std::min (std::max (1.0f, tapsR[k].current), maxTap));
    }
}

// One side's early reflections; every third tap crosses over from the other channel's line.
float RoomReverb::earlySum (const std::array<float, numTaps>& gains,
                            const DelayLine& own,
                            const DelayLine& other,
                            const std::array<DelayLine::LinearTap, numTaps>& taps) const noexcept
{
    // The taps are taken four at a time, so numTaps must be a multiple of four; each tap is
    // interpolated linearly between the two samples readLinearPair returns.
    Float4 sum {};
    for (size_t group = 0; group < numTaps; group += 4)
    {
        float x0[4], x1[4];
        for (size_t j = 0; j < 4; ++j)
        {
            const size_t k = group + j;
            ((k % 3) == 2 ? other : own).readLinearPair (taps[k].back, x0[j], x1[j]);
        }
        const Float4 a { x0[0], x0[1], x0[2], x0[3] };
        const Float4 b { x1[0], x1[1], x1[2], x1[3] };
        const Float4 fraction { taps[group].fraction, taps[group + 1].fraction, taps[group + 2].fraction,
                                taps[group + 3].fraction };
        sum += load4 (&gains[group]) * (a + fraction * (b - a));
    }
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}

void RoomReverb::glideDelays() noexcept
{
    bool arrived = true;
    for (size_t k = 0; k < numLines; ++k)
    {
        lineDelay[k] = FastMath::slewToward (lineDelay[k], lineTarget[k], delaySlew);
        arrived = arrived && lineDelay[k] == lineTarget[k];
    }
    for (size_t k = 0; k < numTaps; ++k)
    {
        tapsL[k].current = FastMath::slewToward (tapsL[k].current, tapsL[k].target, delaySlew);
        tapsR[k].current = FastMath::slewToward (tapsR[k].current, tapsR[k].target, delaySlew);
        arrived = arrived && tapsL[k].current == tapsL[k].target && tapsR[k].current == tapsR[k].target;
    }
    delaysGliding = ! arrived;
    // Tap positions may have moved, so they are placed again on every gliding sample.
    placeEarlyTaps();
}

void RoomReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSample (inL[i], inR[i], outL[i], outR[i]);
}

void RoomReverb::processSample (float xL, float xR, float& yL, float& yR) noexcept
{
    // Delays glide before any read, so this sample already uses the updated positions.
    if (delaysGliding)
        glideDelays();

    earlyL.write (xL);
    earlyR.write (xR);
    // Both early lines are written before either sum is read, so each side's crossed taps see the
    // other line including this sample.
    const float erSumL = earlySum (tapGain, earlyL, earlyR, placedTapsL);
    const float erSumR = earlySum (tapGainR, earlyR, earlyL, placedTapsR);
    const float earlyOutL = processAllpass (earlyAllpassL, earlyAllpassLengthL, earlyAllpassGain, erSumL);
    const float earlyOutR = processAllpass (earlyAllpassR, earlyAllpassLengthR, earlyAllpassGain, erSumR);

    // The network's input goes through three diffusers in series per channel; the early path takes
    // the raw input instead.
    float dL = xL, dR = xR;
    for (size_t k = 0; k < 3; ++k)
    {
        dL = processAllpass (diffusers[k], diffuserLength[k], diffuserGain, dL);
        dR = processAllpass (diffusers[k + 3], diffuserLength[k + 3], diffuserGain, dR);
    }

    depth.step();

    // All eight reads happen before any write. Phases, delays, interpolation, damping and gains
    // run four lines at a time.
    alignas (16) LineValues r {}, y {};
    const Float4 maxLineDelay = splat4 (lines[0].getMaxDelay());
    const Float4 depthNow = splat4 (depth.current);
    for (size_t half = 0; half < numLines; half += 4)
    {
        Float4 ph = load4 (&phase[half]) + load4 (&phaseIncrement[half]);
        // A single subtraction wraps the phase, which keeps it bounded as long as each increment
        // stays under 2π.
        ph = select4 (ph > splat4 (FastMath::twoPi), ph - FastMath::twoPi, ph);
        store4 (&phase[half], ph);

        // The sine is shifted to 0..2, so modulation only lengthens a line; the result is clamped
        // to at least two samples and to the line's capacity.
        const Float4 delay =
            min4 (max4 (splat4 (2.0f), load4 (&lineDelay[half]) + (sin4 (ph) + 1.0f) * depthNow), maxLineDelay);
        // Split the four delays into whole samples back and a fraction, as DelayLine::linearTap does.
        const Int4 whole = __builtin_convertvector (delay, Int4);
        const Float4 rest = delay - __builtin_convertvector (whole, Float4);
        // Example: 10.25 gives whole 10 and rest 0.25, so back becomes 11 and fraction 0.75; an
        // exact 10 gives back 10, fraction 0, and the read is p2 alone.
        const Int4 between = rest > 0.0f;
        const Int4 back = whole - between; // a true lane compares as -1
        const Float4 fraction = select4 (between, 1.0f - rest, splat4 (0.0f));
        // Gathered into registers directly: going through arrays would stall on store forwarding.
        float c[4][4];
        for (size_t j = 0; j < 4; ++j)
            lines[half + j].readCubicNeighbours ((uint32_t) back[j], c[0][j], c[1][j], c[2][j], c[3][j]);
        const Float4 f = fraction;
        const Float4 p1 { c[0][0], c[0][1], c[0][2], c[0][3] };
        const Float4 p2 { c[1][0], c[1][1], c[1][2], c[1][3] };
        const Float4 p3 { c[2][0], c[2][1], c[2][2], c[2][3] };
        const Float4 p4 { c[3][0], c[3][1], c[3][2], c[3][3] };
        // Catmull-Rom cubic over p1..p4: it returns p2 at f = 0 and p3 at f = 1.
        const Float4 read = p2
                            + f
                                  * (0.5f * (p3 - p1)
                                     + f * (p1 - 2.5f * p2 + 2.0f * p3 - 0.5f * p4 + f * (0.5f * (p4 - p1) + 1.5f * (p2 - p3))));
        // The raw read feeds the outputs; only the feedback path is damped and gained.
        store4 (&r[half], read);

        // One-pole lowpass per line; with dampCoef at 1 the read passes unchanged.
        const Float4 damped = load4 (&dampState[half]) + (read - load4 (&dampState[half])) * dampCoef;
        store4 (&dampState[half], damped);
        // Gains move toward their targets every sample, so a decay change ramps in rather than
        // jumping.
        const Float4 g = load4 (&gain[half]) + (load4 (&gainTarget[half]) - load4 (&gain[half])) * gainCoef;
        store4 (&gain[half], g);
        store4 (&y[half], g * damped);
    }

    // The Hadamard butterflies of applyHadamard, in the same order, four lines per register.
    const Float4 alternate { 1.0f, -1.0f, 1.0f, -1.0f }, pairwise { 1.0f, 1.0f, -1.0f, -1.0f };
    // The first two butterfly stages run inside each register; the third combines the two
    // registers as h0 + h1 and h0 - h1.
    Float4 h[2] = { load4 (&y[0]), load4 (&y[4]) };
    for (auto& v : h)
    {
        v = v * alternate + __builtin_shufflevector (v, v, 1, 0, 3, 2);
        v = v * pairwise + __builtin_shufflevector (v, v, 2, 3, 0, 1);
    }
    // The diffused left enters the even lines and the diffused right the odd ones, each at ±0.5.
    const Float4 injectionLow { 0.5f * dL, 0.5f * dR, -0.5f * dL, 0.5f * dR };
    const Float4 injectionHigh { -0.5f * dL, -0.5f * dR, 0.5f * dL, -0.5f * dR };
    // feedbackNorm makes the mix orthonormal, so the per-line gains alone set how fast the tail
    // decays.
    const Float4 feedLow = feedbackNorm * (h[0] + h[1]) + injectionLow;
    const Float4 feedHigh = feedbackNorm * (h[0] - h[1]) + injectionHigh;
    for (size_t k = 0; k < 4; ++k)
    {
        lines[k].write (feedLow[k]);
        lines[k + 4].write (feedHigh[k]);
    }

    earlyLevel.step();
    lateLevel.step();

    // The two sign patterns are orthogonal rows of an eight-point Hadamard, so left and right are
    // orthogonal combinations of the same eight reads.
    const float lateL = r[0] - r[1] + r[2] - r[3] + r[4] - r[5] + r[6] - r[7];
    const float lateR = r[0] + r[1] - r[2] - r[3] + r[4] + r[5] - r[6] - r[7];
    yL = 0.55f * earlyLevel.current * earlyOutL + 0.3f * lateLevel.current * lateL;
    yR = 0.55f * earlyLevel.current * earlyOutR + 0.3f * lateLevel.current * lateR;
}
