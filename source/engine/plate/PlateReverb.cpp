/*
 * Runs a stereo plate reverb. The two inputs are summed to mono and band-limited, then pass four
 * allpass diffusers into a two-half tank whose halves feed each other. The output is a sum of
 * signed taps on the tank lines. process hands the buffers to the freeze holder, which calls
 * processBlocks; that cuts them into blocks no longer than blockLimit, and each processBlock does
 * all of a block's tank reads before any of its writes. setParams only moves smoother targets,
 * which processBlock glides toward sample by sample. prepare must run first: it sizes the lines,
 * sets rateScale and the smoothing coefficients, then resets and snaps to the stored parameters.
 */
#include "engine/plate/PlateReverb.h"

#include <cassert>

#include "engine/dsp/DspMath.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/VectorReads.h"

namespace
{

// Dattorro's line lengths at 29761 Hz, for lines 1..12.
constexpr std::array<int, 12> dattorroLength{ 142, 107, 379, 277, 672, 908, 4453, 4217, 1800, 2656, 3720, 3163 };

// Capacity of line index in seconds: its reference length plus 2 ms. Diffusers (0 to 3) never
// change length. The other lines must hold the largest size scale, 1.55, so they get 1.6 times
// their length, and the two modulated allpasses get 64 more reference samples for the LFO's swing
// of at most 48. Example: index 4 gives (1.6 * 672 + 64) / 29761 + 0.002 ≈ 0.0403 s.
double lineCapacitySeconds (size_t index)
{
    const double n = dattorroLength[index];
    if (index < 4)
        return n / PlateReverb::referenceRate + 0.002;
    if (index < 6)
        return (1.6 * n + 64.0) / PlateReverb::referenceRate + 0.002;
    return 1.6 * n / PlateReverb::referenceRate + 0.002;
}

// Tank line indices into lines; indices 0 to 3, the input diffusers, are used by number in prepare
// and processBlock.
enum Line
{
    leftModAllpass = 4,
    rightModAllpass = 5,
    leftDelay1 = 6,
    rightDelay1 = 7,
    leftAllpass2 = 8,
    rightAllpass2 = 9,
    leftDelay2 = 10,
    rightDelay2 = 11
};
} // namespace

// Tank reads in the order feedL, feedR, eL, eR, qL, qR.
const std::array<PlateReverb::TapSpec, 6> PlateReverb::fixedReads{ { { rightDelay2, 3163.0f, 1.0f },
                                                                     { leftDelay2, 3720.0f, 1.0f },
                                                                     { leftDelay1, 4453.0f, 1.0f },
                                                                     { rightDelay1, 4217.0f, 1.0f },
                                                                     { leftAllpass2, 1800.0f, 1.0f },
                                                                     { rightAllpass2, 2656.0f, 1.0f } } };

// Dattorro's output taps.
const std::array<PlateReverb::TapSpec, 7> PlateReverb::outputTapsL{ { { rightDelay1, 266.0f, 1.0f },
                                                                      { rightDelay1, 2974.0f, 1.0f },
                                                                      { rightAllpass2, 1913.0f, -1.0f },
                                                                      { rightDelay2, 1996.0f, 1.0f },
                                                                      { leftDelay1, 1990.0f, -1.0f },
                                                                      { leftAllpass2, 187.0f, -1.0f },
                                                                      { leftDelay2, 1066.0f, -1.0f } } };
// The right output mirrors the left, with the same pattern of lines and the halves swapped.
// Lengths are in reference samples, scaled by lengthScale and measured back from the block's last
// sample; a sign of -1 subtracts the tap.
const std::array<PlateReverb::TapSpec, 7> PlateReverb::outputTapsR{ { { leftDelay1, 353.0f, 1.0f },
                                                                      { leftDelay1, 3627.0f, 1.0f },
                                                                      { leftAllpass2, 1228.0f, -1.0f },
                                                                      { leftDelay2, 2673.0f, 1.0f },
                                                                      { rightDelay1, 2111.0f, -1.0f },
                                                                      { rightAllpass2, 335.0f, -1.0f },
                                                                      { rightDelay2, 121.0f, -1.0f } } };

void PlateReverb::prepare (double fs)
{
    sampleRate = fs;
    // Ratio of the running rate to the reference rate, applied to the reference lengths; at 48 kHz
    // it is about 1.6128.
    rateScale = static_cast<float> (fs / referenceRate);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].prepare (samplesFor (lineCapacitySeconds (i), fs));
    // Diffuser lengths at this rate, at least one sample: at 48 kHz, 142 becomes 229 and 107
    // becomes 173.
    for (size_t i = 0; i < diffuserLength.size(); ++i)
        diffuserLength[i] = std::max (1, static_cast<int> (std::lround ((float) dattorroLength[i] * rateScale)));

    // Input bandwidth corner: 13 kHz, or 0.45 of the rate when that is lower (below about 28.9
    // kHz).
    const double bandwidthHz = std::min (0.45 * fs, 13000.0);
    bandwidthCoef = FastMath::dampingCoefficient (bandwidthHz, fs);
    // Limits the size glide so that the longest fixed read, 4453 reference samples, moves at most
    // 0.04 samples per sample; every shorter read moves less.
    sizeScale.maxStep = static_cast<float> (0.04 / (4453.0 * rateScale));
    // The decay gain and all four diffusion gains share one 0.03 s smoothing time; the depth uses
    // 0.25 s.
    const float smoothing = FastMath::onePoleCoefficient (0.03, fs);
    decayGain.coef = inputDiffusion1.coef = inputDiffusion2.coef = smoothing;
    decayDiffusion1.coef = decayDiffusion2.coef = smoothing;
    depth.coef = FastMath::onePoleCoefficient (0.25, fs);
    freeze.prepare (fs);

    // reset clears the freshly sized lines. The instant setParams then recomputes every target for
    // the new rate and snaps the smoothers to them, so playback starts without a glide.
    reset();
    setParams (params, true);
}

void PlateReverb::reset() noexcept
{
    // The LFO phase and the freeze state are reset only here, not by clearSignal.
    clearSignal();
    lfoPhase = 0.0f;
    freeze.reset();
}

// Silences the tank without touching the LFO phase, the smoothers or the freeze state.
void PlateReverb::clearSignal() noexcept
{
    for (auto& line : lines)
        line.reset();
    dampStateL = dampStateR = 0.0f;
    bandwidthState = 0.0f;
}

// True when any filter state or any line holds a value above level, by the tests of Dsp::anyAbove
// and DelayLine::holdsAbove.
bool PlateReverb::holdsSignalAbove (float level) const noexcept
{
    const float states[] = { dampStateL, dampStateR, bandwidthState };
    return Dsp::anyAbove (states, 3, level)
           || std::any_of (lines.begin(), lines.end(), [level] (const DelayLine& line) { return line.holdsAbove (level); });
}

// Settled once every smoother has reached its target and freeze is not engaged; the LFO is not
// counted.
bool PlateReverb::isSettled() const noexcept
{
    return sizeScale.atRest() && decayGain.atRest() && inputDiffusion1.atRest() && inputDiffusion2.atRest()
           && decayDiffusion1.atRest() && decayDiffusion2.atRest() && depth.atRest() && !freeze.isEngaged();
}

void PlateReverb::setParams (const Params& p, bool instant) noexcept
{
    // The engine hands the parameters over every chunk; unchanged ones change no target.
    if (!instant && p == params)
        return;
    params = p;
    const double fs = sampleRate;
    // Size maps to the scale on every tank length. Below 0 it gives 0.45; 0 to 1 gives 0.45 to
    // 1.55 (0.5 gives 1.0); larger values stay at 1.55.
    const double scale = p.size < 0.0f ? 0.45 : std::min ((double) p.size, 1.0) * 1.1 + 0.45;
    sizeScale.target = static_cast<float> (scale);
    // The gain is applied twice per tank half, to the fed-back read and to the damped read. So the
    // loop gain for the decay over one half is capped and then its square root taken. Decays below
    // 0.01 count as 0.01.
    decayGain.target = static_cast<float> (std::sqrt (std::min (
        Dsp::loopGainForDecay (scale * halfTankSeconds, std::max ((double) p.decay, 0.01)), (double) maxDecayGainSquared)));
    dampCoef = FastMath::dampingCoefficient (p.damping, fs);

    // Character c, clamped to 0..1, raises all four diffusion gains. The first input gain runs
    // from 0.45 to 0.82 (capped from c ≈ 0.86) and the second is 0.833 of it. The first decay gain
    // runs from 0.45 to 0.76 (capped from c ≈ 0.86) and the second from 0.3 to 0.59.
    const double c = Dsp::limit (0.0, 1.0, (double) p.character);
    const double id1 = std::min (0.45 + 0.43 * c, 0.82);
    inputDiffusion1.target = static_cast<float> (id1);
    inputDiffusion2.target = static_cast<float> (0.833 * id1);
    decayDiffusion1.target = static_cast<float> (std::min (0.45 + 0.36 * c, 0.76));
    decayDiffusion2.target = static_cast<float> (0.3 + 0.29 * c);

    // Modulation depth in samples at this rate, up to 24 reference samples; the read adds depth
    // times (sine + 1), so it swings over up to twice the depth.
    depth.target = static_cast<float> (Dsp::limit (0.0, 1.0, (double) p.modulation) * 24.0 * rateScale);
    // A fixed 0.9 Hz LFO, its increment in radians per sample.
    lfoIncrement = static_cast<float> (Dsp::twoPi * 0.9 / fs);
    freeze.setFrozen (p.freeze, instant);

    // An instant change snaps every smoother to its new target; otherwise processBlock glides
    // toward them.
    if (instant)
    {
        sizeScale.snap();
        for (auto* smoother : { &decayGain, &inputDiffusion1, &inputDiffusion2, &decayDiffusion1, &decayDiffusion2, &depth })
            smoother->snap();
    }
}

int PlateReverb::blockLimit() const noexcept
{
    // The smaller of the current and target size bounds the shortest length this block can glide
    // to. The left modulated allpass is the shortest tank line, since modulation only lengthens
    // it.
    const float lengthScale = std::min (sizeScale.current, sizeScale.target) * rateScale;
    const int shortestTank = static_cast<int> (lengthScale * 672.0f); // the left modulated allpass
    const int shortestDiffuser = *std::min_element (diffuserLength.begin(), diffuserLength.end());
    // Example at 48 kHz and size 0: 0.45 * 1.6128 * 672 gives 487, less 4 is 483, while the
    // shortest diffuser is 173. So blocks stop at 173 unless maxBlock is smaller.
    return std::max (1, std::min ({ maxBlock, shortestDiffuser, shortestTank - 4 }));
}

void PlateReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    // The freeze holder owns the call into processBlocks, forwarding the buffers it passes through
    // the variadic lambda.
    freeze.process (inL, inR, outL, outR, numSamples, [this] (auto... block) { processBlocks (block...); });
}

void PlateReverb::processBlocks (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    for (int offset = 0; offset < numSamples;)
    {
        // blockLimit is asked afresh for each block because the size glide changes it between
        // blocks.
        const int n = std::min (numSamples - offset, blockLimit());
        processBlock (inL + offset, inR + offset, outL + offset, outR + offset, n);
        offset += n;
    }
}

void PlateReverb::readTank (int line, const float* delay, float* out, int n) const noexcept
{
    // delay and out hold whole groups of four (the lanes past n are computed and never used).
    const auto& l = lines[(size_t) line];
    const Float4 maxDelay = splat4 (l.getMaxDelay());
    // Each delay is held between 2 samples and the line's capacity before the lane offsets i..i+3
    // are subtracted, so one cubic call reads a group of four.
    for (int i = 0; i < n; i += 4)
    {
        // Sample i reads at (block start + i) - delay: a delay of delay - i from the block start.
        const Float4 clamped = min4 (max4 (splat4 (2.0f), load4 (delay + i)), maxDelay);
        store4 (out + i, readCubic4 (l, clamped - sampleOffsets4 (i)));
    }
}

void PlateReverb::readTankSteady (int line, float delay, float* out, int n) const noexcept
{
    const auto& l = lines[(size_t) line];
    // linearTap splits the clamped delay into whole samples back and a fraction; at rest every
    // sample of the block shares them.
    const auto tap = DelayLine::linearTap (Dsp::limit (2.0f, l.getMaxDelay(), delay));
    // Sample i's neighbours are x[i .. i + 3] of the stretch starting one before its position.
    float copied[maxBlock + 3];
    const float* x = l.stretchFrom (tap.back + 1, n + 3, copied);
    const float f = tap.fraction;
    int i = 0;
    // Groups of four go through the vector Hermite, then a scalar tail; unlike readTank, out is
    // written only up to n.
    for (; i + 4 <= n; i += 4)
        store4 (out + i, DelayLine::hermite (load4 (x + i), load4 (x + i + 1), load4 (x + i + 2), load4 (x + i + 3), splat4 (f)));
    for (; i < n; ++i)
        out[i] = DelayLine::hermite (x[i], x[i + 1], x[i + 2], x[i + 3], f);
}

void PlateReverb::writeTaps (
    const std::array<TapSpec, 7>& taps, const float* lengthScale, bool steady, float* out, int n) const noexcept
{
    constexpr float outputGain = 0.62f;
    // Linear interpolation between a tap's two neighbours, used alike for scalars and Float4
    // groups.
    const auto interpolated = [] (auto x0, auto x1, auto fraction) { return x0 + fraction * (x1 - x0); };
    // While the size glides, each sample has its own length scale, so every tap is placed per
    // sample. Sample i sits n - 1 - i samples before the block's last one, since the block is
    // already written.
    if (!steady)
    {
        std::fill (out, out + n, 0.0f);
        for (const auto& outputTap : taps)
        {
            const auto& l = lines[(size_t) outputTap.line];
            const float maxDelay = l.getMaxDelay();
            for (int i = 0; i < n; ++i)
            {
                const auto tap = DelayLine::linearTap (Dsp::limit (1.0f, maxDelay, lengthScale[i] * outputTap.length));
                float x0, x1;
                l.readLinearPair (tap.back + (uint32_t) (n - 1 - i), x0, x1);
                out[i] += outputTap.sign * interpolated (x0, x1, tap.fraction);
            }
        }
        for (int i = 0; i < n; ++i)
            out[i] *= outputGain;
        return;
    }

    // One delay per tap for the whole block: sample i of tap t interpolates stretch[t][i] and
    // stretch[t][i + 1], which lie n - 1 - i samples further back than the block's last sample.
    // Every tap is summed in a register, four samples at a time, in the taps' order.
    constexpr size_t numTaps = 7;
    const float* stretch[numTaps];
    float fraction[numTaps], copied[numTaps][maxBlock + 1];
    for (size_t t = 0; t < numTaps; ++t)
    {
        const auto& l = lines[(size_t) taps[t].line];
        // lengthScale[0] stands for the whole block, because all its entries are equal while the
        // size is at rest.
        const auto tap = DelayLine::linearTap (Dsp::limit (1.0f, l.getMaxDelay(), lengthScale[0] * taps[t].length));
        const auto back = tap.back + static_cast<uint32_t> (n - 1);
        stretch[t] = l.stretchFrom (back, n + 1, copied[t]);
        fraction[t] = tap.fraction;
    }
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Float4 sum = splat4 (0.0f);
        for (size_t t = 0; t < numTaps; ++t)
            sum += taps[t].sign * interpolated (load4 (stretch[t] + i), load4 (stretch[t] + i + 1), fraction[t]);
        store4 (out + i, sum * outputGain);
    }
    // Remaining samples when n is not a multiple of four, summed in the same tap order as the
    // vector loop.
    for (; i < n; ++i)
    {
        float sum = 0.0f;
        for (size_t t = 0; t < numTaps; ++t)
            sum += taps[t].sign * interpolated (stretch[t][i], stretch[t][i + 1], fraction[t]);
        out[i] = sum * outputGain;
    }
}

void PlateReverb::processBlock (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    // Every delayed read of the block must reach back before it.
    assert (n >= 1 && n <= blockLimit());
    alignas (16) Block lengthScale, g, dd1, dd2, id1, id2, depthAt, u;
    // Decided before the size steps: at rest every entry of lengthScale equals the first, which
    // lets the reads and taps use one delay per line.
    const bool steady = sizeScale.atRest();
    for (int i = 0; i < n; ++i)
    {
        // The size scale steps once per sample, so lengthScale[i] is the scale at sample i of the
        // block.
        sizeScale.step();
        lengthScale[i] = sizeScale.current * rateScale;
    }
    decayGain.run (g, n);
    // Frozen, the tank's two gains hold the tail and its damping is lifted.
    const bool frozen = freeze.isEngaged();
    if (frozen)
        for (int i = 0; i < n; ++i)
            g[i] = freeze.blend (g[i], freeze.getHeldGain());
    // A damping coefficient of 1 makes dampedL and dampedR equal their inputs each sample.
    const float damping = frozen ? freeze.blend (dampCoef, 1.0f) : dampCoef;
    inputDiffusion1.run (id1, n);
    inputDiffusion2.run (id2, n);
    decayDiffusion1.run (dd1, n);
    decayDiffusion2.run (dd2, n);
    depth.run (depthAt, n);

    alignas (16) Block feedL, feedR, eL, eR, qL, qR, modL, modR, modDelayL, modDelayR;
    // The tank: every read of the block first (all reach back before the block), then the
    // recursions, then the per-sample arithmetic, then every write.
    Block* fixed[] = { &feedL, &feedR, &eL, &eR, &qL, &qR };
    // The order of fixedReads matches fixed[], so feedL takes the right half's last delay and
    // feedR the left's: this is where the halves cross-feed.
    for (size_t r = 0; r < fixedReads.size(); ++r)
    {
        const auto& read = fixedReads[r];
        if (steady)
            readTankSteady (read.line, lengthScale[0] * read.length, *fixed[r], n);
        else
        {
            alignas (16) Block delay;
            for (int i = 0; i < n; ++i)
                delay[i] = lengthScale[i] * read.length;
            // The padding repeats the last delay, keeping the padded lanes' reads inside the line.
            for (int i = n; i < ((n + 3) & ~3); ++i)
                delay[i] = delay[n - 1];
            readTank (read.line, delay, *fixed[r], n);
        }
    }
    // The input's bandwidth filter, the tank's two damping filters and the LFO's phase in one loop:
    // four independent recursions, each waiting on its previous sample, overlap.
    alignas (16) Block phaseAt;
    // All four in locals: a member written in the loop would be stored every sample.
    float bandwidthAt = bandwidthState, dampedL = dampStateL, dampedR = dampStateR, phase = lfoPhase;
    for (int i = 0; i < n; ++i)
    {
        // Mono sum of the inputs through the bandwidth one-pole; u then carries it into the
        // diffusers.
        bandwidthAt += (0.5f * (inL[i] + inR[i]) - bandwidthAt) * bandwidthCoef;
        u[i] = bandwidthAt;
        // The damped end of each first delay replaces eL and eR for the arithmetic below.
        dampedL += (eL[i] - dampedL) * damping;
        dampedR += (eR[i] - dampedR) * damping;
        eL[i] = dampedL;
        eR[i] = dampedR;
        phaseAt[i] = phase = FastMath::advancePhase (phase, lfoIncrement);
    }
    bandwidthState = bandwidthAt;
    dampStateL = dampedL;
    dampStateR = dampedR;
    lfoPhase = phase;
    // The four input diffusers run in series on u, in place: the first two with the first input
    // gain, the last two with the second.
    processAllpassBlock (
        lines[0], diffuserLength[0], [&] (int i) { return id1[i]; }, u, n);
    processAllpassBlock (
        lines[1], diffuserLength[1], [&] (int i) { return id1[i]; }, u, n);
    processAllpassBlock (
        lines[2], diffuserLength[2], [&] (int i) { return id2[i]; }, u, n);
    processAllpassBlock (
        lines[3], diffuserLength[3], [&] (int i) { return id2[i]; }, u, n);

    // The LFO's sine and cosine are taken four at a time.
    const int padded = (n + 3) & ~3;
    for (int i = n; i < padded; ++i)
    {
        // Padded lanes repeat the final phase, scale and depth, so the vector sine, cosine and
        // delays stay in range.
        phaseAt[i] = lfoPhase;
        lengthScale[i] = lengthScale[n - 1];
        depthAt[i] = depthAt[n - 1];
    }
    for (int i = 0; i < padded; i += 4)
    {
        const Float4 ph = load4 (phaseAt + i), scale = load4 (lengthScale + i), depthNow = load4 (depthAt + i);
        // Sine on the left and cosine on the right put the two modulated allpasses in quadrature.
        // The delay is 672 or 908 scaled, plus 0 to twice the depth; for example, scale 1.6128 and
        // depth 0 give 1083.8 samples on the left.
        store4 (modDelayL + i, scale * 672.0f + depthNow * (sin4 (ph) + 1.0f));
        store4 (modDelayR + i, scale * 908.0f + depthNow * (cos4 (ph) + 1.0f));
    }
    readTank (leftModAllpass, modDelayL, modL, n);
    readTank (rightModAllpass, modDelayR, modR, n);

    alignas (16) Block w5, w6, w7, w8, w9, w10, w11, w12;
    for (int i = 0; i < n; ++i)
    {
        // v, the input plus the gained cross-fed read plus dd1 times the modulated allpass's read,
        // is stored into that allpass line; the allpass output feeds the first delay.
        const float vL = u[i] + g[i] * feedL[i] + dd1[i] * modL[i];
        const float vR = u[i] + g[i] * feedR[i] + dd1[i] * modR[i];
        // The second allpass of each half takes the gained damped read less dd2 times its own
        // read; its output, dd2 * p + q, feeds the second delay.
        const float pL = g[i] * eL[i] - dd2[i] * qL[i];
        const float pR = g[i] * eR[i] - dd2[i] * qR[i];
        w5[i] = vL;
        w7[i] = modL[i] - dd1[i] * vL;
        w9[i] = pL;
        w11[i] = dd2[i] * pL + qL[i];
        w6[i] = vR;
        w8[i] = modR[i] - dd1[i] * vR;
        w10[i] = pR;
        w12[i] = dd2[i] * pR + qR[i];
    }
    // All eight writes follow every read of the block, so no read sees a sample written in this
    // block.
    lines[leftModAllpass].writeBlock (w5, n);
    lines[leftDelay1].writeBlock (w7, n);
    lines[leftAllpass2].writeBlock (w9, n);
    lines[leftDelay2].writeBlock (w11, n);
    lines[rightModAllpass].writeBlock (w6, n);
    lines[rightDelay1].writeBlock (w8, n);
    lines[rightAllpass2].writeBlock (w10, n);
    lines[rightDelay2].writeBlock (w12, n);

    // Output taps are read after the writes, counting back from the block's newest samples.
    writeTaps (outputTapsL, lengthScale, steady, outL, n);
    writeTaps (outputTapsR, lengthScale, steady, outR, n);
}
