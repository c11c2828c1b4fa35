/*
 * Sample-by-sample reference models of the room, plate and spring reverbs. Each class takes a
 * sample rate and a parameter set in its constructor, sizes its DelayLine members and derives
 * every coefficient there, then process turns one stereo input sample into one stereo output
 * sample, so it must be called once per sample, in order. The free functions are the shared
 * building blocks: a slew limiter, a one-line allpass, clamped fractional reads and a one-pole
 * damping coefficient. Only Room can take new parameters after construction; its setParams stores
 * targets that process then glides toward.
 */
#pragma once

// The three algorithms written exactly as their formulas read: one sample at a time, one line,
// tap and stage after another, std::sin and std::cos. The product's block-wise and vectorised
// forms are held to these within float rounding.

#include <array>
#include <cmath>

#include "engine/dsp/Biquad.h"
#include "engine/dsp/DelayLine.h"
#include "engine/plate/PlateReverb.h"
#include "engine/room/RoomReverb.h"
#include "engine/spring/SpringReverb.h"

namespace reference
{
// Moves current toward target by at most step per call, landing exactly on target once within
// step; slew (10, 10.1, 0.03) gives 10.03, and the fourth call reaches 10.1.
inline float slew (float current, float target, float step)
{
    if (target > current + step)
        return current + step;
    if (target < current - step)
        return current - step;
    return target;
}

// One allpass stage on a single line: d is read at length, v = x − g·d is written back, and g·v +
// d is returned. The read comes before the write, so d never holds this call's v.
inline float allpass (DelayLine& line, int length, float g, float x)
{
    const float d = line.readInteger (length);
    const float v = x - g * d;
    line.write (v);
    return g * v + d;
}

// Clamps the fractional delay to [1, the line's maximum] before the linear read; readCubicAt below
// clamps to at least 2 instead.
inline float readLinearAt (const DelayLine& line, float delay)
{
    return line.readLinear (DelayLine::linearTap (std::min (std::max (1.0f, delay), line.getMaxDelay())));
}

inline float readCubicAt (const DelayLine& line, float delay)
{
    return line.readCubic (std::min (std::max (2.0f, delay), line.getMaxDelay()));
}

// One-pole coefficient 1 − exp(−2π·hz/fs), used as state += (x − state)·coef. At or above 19900 Hz
// or 0.49·fs it returns 1, so the state simply follows its input. For 5000 Hz at 48 kHz:
// exp(−0.6545) ≈ 0.520, coefficient ≈ 0.480.
inline float dampCoefficient (double hz, double fs)
{
    return (hz >= 19900.0 || hz >= 0.49 * fs) ? 1.0f : (float) (1.0 - std::exp (-2.0 * M_PI * hz / fs));
}

// Stereo early reflections from tapped lines and allpasses, plus a late field of eight modulated
// lines fed back through an 8×8 sign matrix.
class Room
{
public:
    // Every line is sized before setParams (p, true), which sets each smoothed value straight to
    // its target, so the first sample starts settled instead of gliding up from zero.
    Room (double rate, RoomReverb::Params p) : fs (rate)
    {
        for (auto& l : lines)
            l.prepare (samplesFor (0.16, fs));
        earlyL.prepare (samplesFor (0.14, fs));
        earlyR.prepare (samplesFor (0.14, fs));
        for (auto& d : diff)
            d.prepare (samplesFor (0.02, fs));
        apL.prepare (samplesFor (0.01, fs));
        apR.prepare (samplesFor (0.01, fs));
        const int n[8] = { 199, 313, 467, 223, 347, 503, 107, 131 };
        for (int i = 0; i < 8; ++i)
            len[i] = std::max (1, (int) std::lround (n[i] * fs / 48000.0));
        for (int k = 0; k < 8; ++k)
            phase[(size_t) k] = 0.37f * (float) k;
        // One-pole coefficients for 30 ms, 20 ms and 250 ms time constants; at 48 kHz gainCoef = 1
        // − exp(−1/1440) ≈ 0.000694.
        gainCoef = (float) (1.0 - std::exp (-1.0 / (0.03 * fs)));
        levelCoef = (float) (1.0 - std::exp (-1.0 / (0.02 * fs)));
        depthCoef = (float) (1.0 - std::exp (-1.0 / (0.25 * fs)));
        setParams (p, true);
    }

    // Recomputes every target from p. With instant false only the targets change and process
    // glides toward them; with instant true the live values jump at once.
    void setParams (RoomReverb::Params p, bool instant)
    {
        // Size is clamped to [0, 1] and scaled to [0, 1.2]; lines use 0.3 + s and taps 0.35 + s,
        // so size 0 still leaves nonzero delays.
        const double s = std::min (std::max ((double) p.size, 0.0), 1.0) * 1.2;
        damp = dampCoefficient (p.damping, fs);
        for (size_t k = 0; k < 8; ++k)
        {
            target[k] = (float) (RoomReverb::lineBaseMs[k] * 0.001 * (0.3 + s) * fs);
            // Gain that falls to −60 dB after decay seconds of repeated passes: 10^(−3·T/decay)
            // for a line of T seconds, so T = 0.05 s and decay 2 s give 10^(−0.075) ≈ 0.841. Decay
            // is floored at 0.01 s and the gain capped at 0.99995, keeping each pass below unity.
            gainTarget[k] =
                (float) std::min (std::pow (10.0, -3.0 * ((double) target[k] / fs) / std::max ((double) p.decay, 0.01)), 0.99995);
        }
        for (size_t k = 0; k < 12; ++k)
        {
            tapTargetL[k] = (float) (RoomReverb::tapTimeMsL[k] * 0.001 * (0.35 + s) * fs);
            tapTargetR[k] = (float) (RoomReverb::tapTimeMsR[k] * 0.001 * (0.35 + s) * fs);
        }
        // Modulation depth in samples, at most 0.0008·fs (38.4 at 48 kHz).
        depthTarget = (float) (std::min (std::max ((double) p.modulation, 0.0), 1.0) * 0.0008 * fs);
        const double c = std::min (std::max ((double) p.character, 0.0), 1.0);
        // Character trades early for late level: early runs from 0.12 to 1.47, late from 1.0 to
        // 0.6.
        earlyTarget = (float) (0.12 + 1.35 * c);
        lateTarget = (float) (1.0 - 0.4 * c);
        if (instant)
        {
            delay = target;
            gain = gainTarget;
            tapL = tapTargetL;
            tapR = tapTargetR;
            depth = depthTarget;
            early = earlyTarget;
            late = lateTarget;
        }
    }

    void process (float xL, float xR, float& yL, float& yR)
    {
        // Delay times and tap times move by at most 0.03 samples per sample, so a parameter change
        // never jumps a read position.
        for (size_t k = 0; k < 8; ++k)
            delay[k] = slew (delay[k], target[k], 0.03f);
        for (size_t k = 0; k < 12; ++k)
        {
            tapL[k] = slew (tapL[k], tapTargetL[k], 0.03f);
            tapR[k] = slew (tapR[k], tapTargetR[k], 0.03f);
        }
        earlyL.write (xL);
        earlyR.write (xR);
        float erL = 0.0f, erR = 0.0f;
        for (size_t k = 0; k < 12; ++k)
        {
            // Taps 2, 5, 8 and 11 read the opposite channel's line, blending some right into left
            // and left into right.
            const bool crossed = k == 2 || k == 5 || k == 8 || k == 11;
            erL += RoomReverb::tapGain[k] * readLinearAt (crossed ? earlyR : earlyL, tapL[k]);
            erR += RoomReverb::tapGainR[k] * readLinearAt (crossed ? earlyL : earlyR, tapR[k]);
        }
        const float eL = allpass (apL, len[6], 0.45f, erL);
        const float eR = allpass (apR, len[7], 0.45f, erR);
        float dL = xL, dR = xR;
        // Three allpasses in series per channel at g 0.62: left uses diff 0–2 with len 0–2, right
        // uses diff 3–5 with len 3–5.
        for (int i = 0; i < 3; ++i)
        {
            dL = allpass (diff[(size_t) i], len[i], 0.62f, dL);
            dR = allpass (diff[(size_t) i + 3], len[i + 3], 0.62f, dR);
        }
        // Depth follows its target through the 250 ms one-pole rather than slew, so a modulation
        // change fades in.
        depth += (depthTarget - depth) * depthCoef;
        float r[8], y[8];
        for (size_t k = 0; k < 8; ++k)
        {
            // Each LFO advances 2π·rate/fs per sample and wraps past 2π, keeping the phase small
            // so float sin stays accurate.
            phase[k] += (float) (2.0 * M_PI / fs) * RoomReverb::lfoRateHz[k];
            if (phase[k] > (float) (2.0 * M_PI))
                phase[k] -= (float) (2.0 * M_PI);
            // (sin + 1)·depth lies in [0, 2·depth], so modulation only lengthens each line from
            // its base delay; the max keeps the result at least 2.
            r[k] = readCubicAt (lines[k], std::max (2.0f, delay[k] + (std::sin (phase[k]) + 1.0f) * depth));
        }
        // All eight lines are read above before any is written below, so the matrix mixes outputs
        // that all predate this sample's writes.
        for (size_t k = 0; k < 8; ++k)
        {
            // Per-line one-pole damping, then gain smoothed at 30 ms; the output mix further down
            // uses r, the reads before damping and gain.
            state[k] += (r[k] - state[k]) * damp;
            gain[k] += (gainTarget[k] - gain[k]) * gainCoef;
            y[k] = gain[k] * state[k];
        }
        // The left diffused signal goes to even lines and the right to odd ones, each at ±0.5 with
        // signs varying by line.
        const float inject[8] = { 0.5f * dL, 0.5f * dR, -0.5f * dL, 0.5f * dR, -0.5f * dL, -0.5f * dR, 0.5f * dL, -0.5f * dR };
        for (int i = 0; i < 8; ++i)
        {
            float sum = 0.0f;
            // Entry (i, j) is +1 when i & j has an even bit count, which builds the 8×8 Sylvester
            // Hadamard matrix; dividing by √8 makes it orthogonal, so the mixing itself neither
            // adds nor removes energy.
            for (int j = 0; j < 8; ++j)
                sum += (__builtin_popcount ((unsigned) (i & j)) % 2 == 0 ? 1.0f : -1.0f) * y[j];
            lines[(size_t) i].write (sum / std::sqrt (8.0f) + inject[i]);
        }
        early += (earlyTarget - early) * levelCoef;
        late += (lateTarget - late) * levelCoef;
        // Two different ±1 sign patterns over the same eight reads give differing left and right
        // late outputs.
        const float lateL = r[0] - r[1] + r[2] - r[3] + r[4] - r[5] + r[6] - r[7];
        const float lateR = r[0] + r[1] - r[2] - r[3] + r[4] + r[5] - r[6] - r[7];
        yL = 0.55f * early * eL + 0.3f * late * lateL;
        yR = 0.55f * early * eR + 0.3f * late * lateR;
    }

private:
    double fs;
    std::array<DelayLine, 8> lines;
    DelayLine earlyL, earlyR, apL, apR;
    std::array<DelayLine, 6> diff;
    int len[8]{};
    std::array<float, 8> delay{}, target{}, gain{}, gainTarget{}, phase{}, state{};
    std::array<float, 12> tapL{}, tapR{}, tapTargetL{}, tapTargetR{};
    float damp = 1, gainCoef = 1, levelCoef = 1, depthCoef = 1;
    float depth = 0, depthTarget = 0, early = 0, earlyTarget = 0, late = 0, lateTarget = 0;
};

// A mono input smoothed and diffused by four allpasses feeds two cross-coupled tank halves, each a
// modulated allpass, a delay, damping, a second allpass and a delay; the output sums fixed taps
// from both halves.
class Plate
{
public:
    // r turns the fixed counts used below into samples at fs: samples = count · rate / 29761.
    Plate (double rate, PlateReverb::Params p) : fs (rate), r ((float) (rate / 29761.0))
    {
        const int n[12] = { 142, 107, 379, 277, 672, 908, 4453, 4217, 1800, 2656, 3720, 3163 };
        for (int i = 0; i < 12; ++i)
        {
            const double seconds = i < 4   ? n[i] / 29761.0 + 0.002
                                   : i < 6 ? (1.6 * n[i] + 64.0) / 29761.0 + 0.002
                                           : 1.6 * n[i] / 29761.0 + 0.002;
            line[(size_t) i].prepare (samplesFor (seconds, fs));
        }
        // The four input allpass lengths follow the rate only, not size, and are at least 1.
        for (int i = 0; i < 4; ++i)
            len[i] = std::max (1, (int) std::lround ((float) n[i] * r));
        bandwidth = dampCoefficient (std::min (0.45 * fs, 13000.0), fs);
        const double scale = std::min ((double) p.size, 1.0) * 1.1 + 0.45;
        size = (float) scale;
        // decayGain multiplies twice per half (the fed-back read and the damped delay), so taking
        // the square root makes their product 10^(−3·scale·halfTankSeconds/decay), −60 dB after
        // decay seconds, capped at 0.99995 before the root.
        decayGain = (float) std::sqrt (
            std::min (std::pow (10.0, -3.0 * scale * PlateReverb::halfTankSeconds / std::max ((double) p.decay, 0.01)), 0.99995));
        damp = dampCoefficient (p.damping, fs);
        const double c = std::min (std::max ((double) p.character, 0.0), 1.0);
        // At character 0.5: id1 0.665, id2 ≈ 0.554, dd1 0.63, dd2 0.445; id1 and dd1 stop rising
        // at 0.82 and 0.76.
        id1 = (float) std::min (0.45 + 0.43 * c, 0.82);
        id2 = (float) (0.833 * std::min (0.45 + 0.43 * c, 0.82));
        dd1 = (float) std::min (0.45 + 0.36 * c, 0.76);
        dd2 = (float) (0.3 + 0.29 * c);
        // Modulation excursion of up to 24 counts, scaled to samples by r; the LFO runs at 0.9 Hz.
        depth = (float) (std::min (std::max ((double) p.modulation, 0.0), 1.0) * 24.0 * r);
        increment = (float) (2.0 * M_PI * 0.9 / fs);
    }

    void process (float xL, float xR, float& yL, float& yR)
    {
        // The mono sum is smoothed by the bandwidth one-pole before the four input allpasses.
        b += (0.5f * (xL + xR) - b) * bandwidth;
        float u = allpass (line[0], len[0], id1, b);
        u = allpass (line[1], len[1], id1, u);
        u = allpass (line[2], len[2], id2, u);
        u = allpass (line[3], len[3], id2, u);
        phase += increment;
        if (phase > (float) (2.0 * M_PI))
            phase -= (float) (2.0 * M_PI);
        // Sine drives the left modulated allpass and cosine the right, so the two halves move a
        // quarter cycle apart.
        const float s = std::sin (phase), c = std::cos (phase);
        const float O = size * r;
        // rd takes 1-based line numbers: line n is line[n − 1].
        const auto rd = [this] (int n, float d) { return readCubicAt (line[(size_t) n - 1], d); };
        // Each half takes the other half's last line as feedback (12 into left, 11 into right),
        // cross-coupling the tank.
        const float feedL = rd (12, O * 3163), feedR = rd (11, O * 3720);
        const float modL = rd (5, O * 672 + depth * (s + 1)), modR = rd (6, O * 908 + depth * (c + 1));
        const float eL = rd (7, O * 4453), eR = rd (8, O * 4217);
        const float qL = rd (9, O * 1800), qR = rd (10, O * 2656);
        const float vL = u + decayGain * feedL + dd1 * modL;
        const float vR = u + decayGain * feedR + dd1 * modR;
        sL += (eL - sL) * damp;
        sR += (eR - sR) * damp;
        const float pL = decayGain * sL - dd2 * qL, pR = decayGain * sR - dd2 * qR;
        // Every read above happens before these writes, so all twelve lines advance by one sample
        // together.
        line[4].write (vL);
        line[6].write (modL - dd1 * vL);
        line[8].write (pL);
        line[10].write (dd2 * pL + qL);
        line[5].write (vR);
        line[7].write (modR - dd1 * vR);
        line[9].write (pR);
        line[11].write (dd2 * pR + qR);
        // Taps read linearly at count · O, following the tank's scaled size.
        const auto tap = [this, O] (int n, float t) { return readLinearAt (line[(size_t) n - 1], O * t); };
        yL = 0.62f
             * (tap (8, 266) + tap (8, 2974) - tap (10, 1913) + tap (12, 1996) - tap (7, 1990) - tap (9, 187) - tap (11, 1066));
        yR = 0.62f
             * (tap (7, 353) + tap (7, 3627) - tap (9, 1228) + tap (11, 2673) - tap (8, 2111) - tap (10, 335) - tap (12, 121));
    }

private:
    double fs;
    float r;
    std::array<DelayLine, 12> line;
    int len[4]{};
    float bandwidth = 1, size = 1, decayGain = 0, damp = 1;
    float id1 = 0, id2 = 0, dd1 = 0, dd2 = 0, depth = 0, increment = 0, phase = 0, b = 0, sL = 0, sR = 0;
};

// Three springs in parallel, each a delay loop whose feedback passes a DC blocker, 80 short
// allpass stages, two lowpasses and damping, with a slow random offset moving its delay.
class Spring
{
public:
    explicit Spring (double rate, SpringReverb::Params p) : fs (rate)
    {
        for (size_t s = 0; s < 3; ++s)
        {
            auto& sp = springs[s];
            sp.line.prepare (samplesFor (0.2, fs));
            // The stage delay k is fs/stretchHz rounded and clamped to 1..31, so it fits the
            // 32-slot ring of each stage.
            sp.k = (int) std::min (std::max (std::lround (fs / SpringReverb::stretchHz[s]), 1L), 31L);
            // fT = fs/(2k); both lowpasses sit at 0.95·fT, held within [10, 0.45·fs]. For k = 8 at
            // 48 kHz, fT = 3000 Hz and the cutoff is 2850 Hz.
            const double fT = fs / (2.0 * sp.k);
            const double fc = 0.95 * (float) fT;
            const double w = fc < 10.0 ? 10.0 : std::min (0.45 * fs, fc);
            sp.lp1 = Biquad::lowPass (w, fs, 1.0824);
            sp.lp2 = Biquad::lowPass (w, fs, 2.6132);
            // DC-blocker pole exp(−2π·12/fs), about 0.99843 at 48 kHz.
            sp.R = (float) std::exp (-2.0 * M_PI * 12.0 / fs);
            const double scale = 0.6 + 0.8 * std::min ((double) p.size, 1.0);
            const double a = 0.42 + 0.33 * std::min ((double) p.character, 1.0);
            sp.delay = (float) (SpringReverb::baseDelaySeconds[s] * scale * fs);
            // Loop time in seconds: twice the delay plus 80 stages of k·(1 − a)/(1 + a) samples;
            // the gain is 10^(−3·loop/decay), capped at 0.985.
            const double loop = (2.0 * sp.delay + 80.0 * sp.k * (1.0 - a) / (1.0 + a)) / fs;
            sp.gain = (float) std::min ({ std::pow (10.0, -3.0 * loop / std::max ((double) p.decay, 0.01)), 0.99995, 0.985 });
            // Damping is bypassed (1) when the frequency reaches fT, 0.49·fs or 19900 Hz;
            // otherwise it is the same one-pole coefficient as dampCoefficient.
            sp.damp = (p.damping >= (float) fT || p.damping >= 0.49 * fs || p.damping >= 19900.0)
                          ? 1.0f
                          : (float) (1.0 - std::exp (-2.0 * M_PI * p.damping / fs));
            // Every iteration stores the same a, so all springs share one stage coefficient.
            drip = (float) a;
        }
        hp = Biquad::highPass (std::min (0.45 * fs, 90.0), fs, 1.4142);
        depth = (float) (std::min (std::max ((double) p.modulation, 0.0), 1.0) * 0.0006 * fs);
    }

    void process (float xL, float xR, float& yL, float& yR)
    {
        // The mono sum is high-passed at up to 90 Hz, boosted by 1.6 and soft-clipped by tanh, so
        // drive stays within (−1, 1).
        const float drive = std::tanh (1.6f * hp.process (0.5f * (xL + xR)));
        float r2[3];
        for (size_t s = 0; s < 3; ++s)
        {
            auto& sp = springs[s];
            // A new target is drawn every 2048 samples (counter 0..2047); the seed advances once
            // per draw in spring order, so the springs take successive values of one shared
            // sequence.
            if (sp.counter == 2047)
            {
                sp.counter = 0;
                // Linear congruential step modulo 2^32 through uint32 wraparound; the top 24 bits
                // give a value in [0, 1), mapped to [−1, 1) and scaled by depth, so seed >> 8 =
                // 8388608 gives 0.5, then 0.
                seed = seed * 1664525u + 1013904223u;
                sp.target = ((float) (seed >> 8) * (1.0f / 16777216.0f) * 2.0f - 1.0f) * depth;
            }
            else
                ++sp.counter;
            // The offset eases toward its target by 0.0004 of the gap per sample, so a new target
            // is never jumped to.
            sp.noise += (sp.target - sp.noise) * 0.0004f;
            const float t = sp.delay + sp.noise;
            const float maxDelay = sp.line.getMaxDelay();
            // r1 feeds the loop; r2, at twice the delay, only feeds the output. Both are clamped
            // to [2, max], so a delay over half the line leaves r2 at the maximum.
            const float r1 = sp.line.readCubic (std::min (std::max (2.0f, t), maxDelay));
            r2[s] = sp.line.readCubic (std::min (std::max (2.0f, 2.0f * t), maxDelay));
            // First-order DC blocker: y = R·yPrev + x − xPrev.
            const float y = sp.R * sp.yPrev + r1 - sp.xPrev;
            sp.xPrev = r1;
            sp.yPrev = y;
            float c = sp.gain * y + 0.625f * drive;
            // 80 allpasses in series, each delaying by k in its own 32-entry ring; all share pos,
            // so the read slot (pos − k) & 31 is k writes back, and advancing pos once after the
            // loop keeps every stage in step.
            for (auto& stage : sp.stages)
            {
                const float d = stage[(size_t) ((sp.pos - sp.k) & 31)];
                const float v = c - drip * d;
                stage[(size_t) sp.pos] = v;
                c = drip * v + d;
            }
            sp.pos = (sp.pos + 1) & 31;
            // Two lowpasses in series and the damping one-pole shape the signal that closes the
            // loop.
            c = sp.lp2.process (sp.lp1.process (c));
            sp.dampState += (c - sp.dampState) * sp.damp;
            sp.line.write (sp.dampState);
        }
        // Springs 0 and 1 go to left and right, spring 2 to both with opposite signs.
        yL = 0.72f * (r2[0] + 0.55f * r2[2]);
        yR = 0.72f * (r2[1] - 0.55f * r2[2]);
    }

private:
    struct OneSpring
    {
        DelayLine line;
        int k = 1, pos = 0, counter = 0;
        Biquad lp1, lp2;
        float R = 0, xPrev = 0, yPrev = 0, damp = 1, dampState = 0, delay = 0, gain = 0, target = 0, noise = 0;
        std::array<std::array<float, 32>, 80> stages{};
    };
    double fs;
    std::array<OneSpring, 3> springs;
    Biquad hp;
    float drip = 0, depth = 0;
    // The seed starts from a fixed value, so every Spring built produces the same offsets.
    uint32_t seed = SpringReverb::seed;
};
} // namespace reference
