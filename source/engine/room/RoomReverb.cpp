/*
 * Runs a stereo room reverb that adds early reflections to a late field. Each input is written to
 * an early line; that line's taps, every third one taken from the other channel's line, are summed
 * and passed through an allpass per side. In parallel, each input goes through three series
 * diffusers and is injected into eight modulated delay lines, which a Hadamard matrix mixes back
 * into each other. The freeze holder calls processBlocks, which cuts the buffers at blockLimit so
 * that each block's line reads all lie before its writes. setParams moves targets. Line delays and
 * taps slew per sample through glideDelays while delaysGliding is set, and line gains and levels
 * smooth inside processBlock.
 */
#include "engine/room/RoomReverb.h"

#include <cassert>

#include "engine/dsp/DspMath.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/Float4.h"
#include "engine/dsp/VectorReads.h"

namespace
{
constexpr float earlyAllpassGain = 0.45f;
constexpr float diffuserGain = 0.62f;
// Scales the unnormalised eight-point Hadamard, whose outputs are sums of eight ±1 terms, so the
// mix keeps the lines' total energy.
constexpr float feedbackNorm = 0.35355339059327373f; // 1 / sqrt (8)

// Converts a length given at 48 kHz to this rate, at least one sample: 199 at 44.1 kHz is 183.
int scaledLength (int samplesAt48k, double fs)
{
    return std::max (1, static_cast<int> (std::lround (samplesAt48k * fs / 48000.0)));
}
} // namespace

// Eight-point Hadamard over two registers. Each register first gets a four-point transform in two
// butterfly steps, then low and high are summed and differenced. Example: low (1, 0, 0, 0) with
// high zero becomes (1, 1, 1, 1) in both.
void RoomReverb::applyHadamard (Float4& low, Float4& high) noexcept
{
    const Float4 alternate{ 1.0f, -1.0f, 1.0f, -1.0f }, pairwise{ 1.0f, 1.0f, -1.0f, -1.0f };
    // After the first step, (a, b, c, d) is (a + b, a - b, c + d, c - d); the second step pairs
    // lane 0 with 2 and lane 1 with 3.
    for (auto* v : { &low, &high })
    {
        *v = *v * alternate + __builtin_shufflevector (*v, *v, 1, 0, 3, 2);
        *v = *v * pairwise + __builtin_shufflevector (*v, *v, 2, 3, 0, 1);
    }
    const Float4 sum = low + high;
    high = low - high;
    low = sum;
}

void RoomReverb::prepare (double fs)
{
    sampleRate = fs;
    // Line capacities are fixed in seconds; readLines and placeEarlyTaps clamp longer requested
    // delays to them.
    for (auto& line : lines)
        line.prepare (samplesFor (0.16, fs));
    earlyL.prepare (samplesFor (0.14, fs));
    earlyR.prepare (samplesFor (0.14, fs));
    for (auto& d : diffusers)
        d.prepare (samplesFor (0.02, fs));
    earlyAllpassL.prepare (samplesFor (0.01, fs));
    earlyAllpassR.prepare (samplesFor (0.01, fs));

    // Diffusers 0 to 2 serve the left input and 3 to 5 the right, each chain rising in length.
    diffuserLength = { scaledLength (199, fs), scaledLength (313, fs), scaledLength (467, fs),
                       scaledLength (223, fs), scaledLength (347, fs), scaledLength (503, fs) };
    earlyAllpassLengthL = scaledLength (107, fs);
    earlyAllpassLengthR = scaledLength (131, fs);

    // Early taps glide at the same delaySlew per sample as the line delays.
    for (size_t k = 0; k < numTaps; ++k)
        tapsL[k].maxStep = tapsR[k].maxStep = delaySlew;
    // gainCoef smooths the eight line gains per sample in processBlock, and isSettled tests them
    // with it.
    gainCoef = FastMath::onePoleCoefficient (0.03, fs);
    earlyLevel.coef = lateLevel.coef = FastMath::onePoleCoefficient (0.02, fs);
    depth.coef = FastMath::onePoleCoefficient (0.25, fs);
    // Radians per sample for 1 Hz, so each line's increment is its rate in Hz times this.
    phaseStep = static_cast<float> (Dsp::twoPi / fs);
    for (size_t k = 0; k < numLines; ++k)
        phaseIncrement[k] = phaseStep * lfoRateHz[k];
    freeze.prepare (fs);

    // reset clears the freshly sized lines. The instant setParams then recomputes every
    // sample-based target for the new rate and snaps to it.
    reset();
    setParams (params, true);
}

void RoomReverb::reset() noexcept
{
    clearSignal();
    for (size_t k = 0; k < lines.size(); ++k)
        phase[k] = 0.37f * static_cast<float> (k);
    freeze.reset();
}

// Visits the tank lines, the diffusers, both early lines and both early allpasses. Self is deduced
// as const or not, so clearSignal and holdsSignalAbove walk the same set.
template <typename Self, typename Fn>
void RoomReverb::forEachStoredLine (Self& self, Fn&& fn)
{
    for (auto& line : self.lines)
        fn (line);
    for (auto& diffuser : self.diffusers)
        fn (diffuser);
    fn (self.earlyL);
    fn (self.earlyR);
    fn (self.earlyAllpassL);
    fn (self.earlyAllpassR);
}

void RoomReverb::clearSignal() noexcept
{
    // Empties the stored lines and damping states; the LFO phases, gains and freeze state stay as
    // they are.
    forEachStoredLine (*this, [] (DelayLine& line) { line.reset(); });
    dampState.fill (0.0f);
}

bool RoomReverb::holdsSignalAbove (float level) const noexcept
{
    // Once a state or line is found above level, the || skips the remaining lines' tests.
    bool above = Dsp::anyAbove (dampState.data(), numLines, level);
    forEachStoredLine (*this, [&] (const DelayLine& line) { above = above || line.holdsAbove (level); });
    return above;
}

bool RoomReverb::isSettled() const noexcept
{
    bool gainsSettled = true;
    for (size_t k = 0; k < numLines; ++k)
        gainsSettled = gainsSettled && gain[k] + (gainTarget[k] - gain[k]) * gainCoef == gain[k];
    return gainsSettled && !delaysGliding && earlyLevel.atRest() && lateLevel.atRest() && depth.atRest() && !freeze.isEngaged();
}

void RoomReverb::setParams (const Params& p, bool instant) noexcept
{
    // The engine hands the parameters over every chunk; unchanged ones change no target.
    if (!instant && p == params)
        return;
    params = p;
    const double fs = sampleRate;
    // Size clamps to 0..1 and scales to s in 0..1.2, so line lengths run from 0.3 to 1.5 of their
    // base and tap times from 0.35 to 1.55.
    const double s = Dsp::limit (0.0, 1.0, (double) p.size) * 1.2;
    const double lineScale = 0.3 + s;
    const double tapScale = 0.35 + s;
    const double decay = std::max ((double) p.decay, 0.01);

    dampCoef = FastMath::dampingCoefficient (p.damping, fs);

    for (size_t k = 0; k < lines.size(); ++k)
    {
        // Target line delay in samples; a 50 ms base at size 0.5 (scale 0.9) and 48 kHz would be
        // 2160.
        lineTarget[k] = static_cast<float> (lineBaseMs[k] * 0.001 * lineScale * fs);
        const double seconds = static_cast<double> (lineTarget[k]) / fs;
        // Each line's gain comes from its own length, so longer lines lose more per pass and all
        // lines decay at the same rate. The gain is capped at maxDecayGain, and decays under 0.01
        // count as 0.01.
        gainTarget[k] = static_cast<float> (std::min (Dsp::loopGainForDecay (seconds, decay), (double) maxDecayGain));
    }
    for (size_t k = 0; k < numTaps; ++k)
    {
        tapsL[k].target = static_cast<float> (tapTimeMsL[k] * 0.001 * tapScale * fs);
        tapsR[k].target = static_cast<float> (tapTimeMsR[k] * 0.001 * tapScale * fs);
    }

    // Depth in samples, up to 0.0008 of the rate: 38.4 samples at 48 kHz, swung over twice that by
    // (sine + 1).
    depth.target = static_cast<float> (Dsp::limit (0.0, 1.0, (double) p.modulation) * 0.0008 * fs);
    const double c = Dsp::limit (0.0, 1.0, (double) p.character);
    // Character trades late level for early: early runs from 0.12 to 1.47, late from 1.0 to 0.6.
    earlyLevel.target = static_cast<float> (0.12 + 1.35 * c);
    lateLevel.target = static_cast<float> (1.0 - 0.4 * c);
    freeze.setFrozen (p.freeze, instant);

    if (instant)
    {
        // An instant change jumps delays, gains and levels to their targets, so no glide follows.
        lineDelay = lineTarget;
        gain = gainTarget;
        for (size_t k = 0; k < numTaps; ++k)
        {
            tapsL[k].snap();
            tapsR[k].snap();
        }
        depth.snap();
        earlyLevel.snap();
        lateLevel.snap();
    }
    // Gliding only while some line delay or tap has not reached its target.
    delaysGliding = lineDelay != lineTarget;
    for (size_t k = 0; k < numTaps; ++k)
        delaysGliding = delaysGliding || !tapsL[k].atRest() || !tapsR[k].atRest();
    // Taps are placed from their current positions, not their targets, so a glide starts from
    // where they are.
    placeEarlyTaps();
}

void RoomReverb::placeEarlyTaps() noexcept
{
    // Both sides clamp against earlyL's capacity, the two early lines being prepared the same
    // size.
    const float maxTap = earlyL.getMaxDelay();
    for (size_t k = 0; k < numTaps; ++k)
    {
        placedTapsL[k] = DelayLine::linearTap (Dsp::limit (1.0f, maxTap, tapsL[k].current));
        placedTapsR[k] = DelayLine::linearTap (Dsp::limit (1.0f, maxTap, tapsR[k].current));
    }
}

// Moves each line delay and tap one slew step toward its target, clears delaysGliding once all
// have arrived and re-places the taps; processBlock calls it once per sample while gliding.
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
        tapsL[k].step();
        tapsR[k].step();
        arrived = arrived && tapsL[k].atRest() && tapsR[k].atRest();
    }
    delaysGliding = !arrived;
    placeEarlyTaps();
}

// Every third tap crosses over from the other channel's line.
static bool crossedTap (size_t k) noexcept { return (k % 3) == 2; }

// One side's early reflections for a block whose input the early lines already hold, the taps
// standing still: each tap is one contiguous stretch of the line.
void RoomReverb::earlyBlock (const std::array<float, numTaps>& gains,
                             const DelayLine& own,
                             const DelayLine& other,
                             const std::array<DelayLine::LinearTap, numTaps>& taps,
                             float* sum,
                             int n) const noexcept
{
    // sum starts at zero and each tap adds its gain times its read, readLinearBlock using stretch
    // as scratch and calling back per sample.
    std::fill (sum, sum + n, 0.0f);
    float stretch[maxBlock + 1];
    for (size_t k = 0; k < numTaps; ++k)
    {
        const float g = gains[k];
        (crossedTap (k) ? other : own).readLinearBlock (taps[k], n, stretch, [g, sum] (int i, float x) { sum[i] += g * x; });
    }
}

// The same for one sample `lag` samples before the end of the block, while the taps glide.
float RoomReverb::earlySample (const std::array<float, numTaps>& gains,
                               const DelayLine& own,
                               const DelayLine& other,
                               const std::array<DelayLine::LinearTap, numTaps>& taps,
                               uint32_t lag) const noexcept
{
    // lag is how far the sample lies before the block's last sample, which the early lines already
    // hold.
    float sum = 0.0f;
    for (size_t k = 0; k < numTaps; ++k)
    {
        float x0, x1;
        (crossedTap (k) ? other : own).readLinearPair (taps[k].back + lag, x0, x1);
        sum += gains[k] * (x0 + taps[k].fraction * (x1 - x0));
    }
    return sum;
}

int RoomReverb::blockLimit() const noexcept
{
    // The shortest delay over current and target values bounds every delay the block can glide
    // through, since each line slews from one toward the other.
    float shortestLine = lineTarget[0];
    for (size_t k = 0; k < numLines; ++k)
        shortestLine = std::min ({ shortestLine, lineDelay[k], lineTarget[k] });
    // Diffusers 0 and 3 are the shortest of their chains, and the early allpasses shorter still at
    // 107 samples at 48 kHz. So they set the limit unless maxBlock or the lines are shorter.
    const int shortestAllpass = std::min ({ earlyAllpassLengthL, earlyAllpassLengthR, diffuserLength[0], diffuserLength[3] });
    return std::max (1, std::min ({ maxBlock, shortestAllpass, static_cast<int> (shortestLine) - 4 }));
}

void RoomReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    // The freeze holder owns the call into processBlocks, forwarding the buffers it passes through
    // the variadic lambda.
    freeze.process (inL, inR, outL, outR, numSamples, [this] (auto... block) { processBlocks (block...); });
}

void RoomReverb::processBlocks (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    for (int offset = 0; offset < numSamples;)
    {
        // Re-evaluated per block, as the line delays glide between blocks.
        const int n = std::min (numSamples - offset, blockLimit());
        processBlock (inL + offset, inR + offset, outL + offset, outR + offset, n);
        offset += n;
    }
}

// The modulated cubic reads of the eight lines for a block, four samples at a time (r is padded
// to a whole number of groups). The lines are written only after the whole block has been read.
void RoomReverb::readLines (const float* depthAt,
                            const float (*lineDelayAt)[maxBlock],
                            float (*r)[maxBlock],
                            int validSamples) noexcept
{
    // Lane count rounded up to a multiple of four: 5 real samples give 8.
    const int n = (validSamples + 3) & ~3;
    // The eight lines' phases first: two registers of four lines step together, so the eight
    // recursions run side by side instead of one line after another. Each group of four samples
    // is turned from a register per sample into a row per line. The padding repeats the last phase.
    alignas (16) float phaseAt[numLines][maxBlock];
    Float4 phases[2] = { load4 (phase.data()), load4 (phase.data() + 4) };
    const Float4 increments[2] = { load4 (phaseIncrement.data()), load4 (phaseIncrement.data() + 4) };
    for (int i = 0; i < n; i += 4)
        for (size_t half = 0; half < 2; ++half)
        {
            Float4 at[4];
            for (int j = 0; j < 4; ++j)
            {
                // Padding lanes do not step the phase, so the stored phase is that of the last
                // real sample.
                if (i + j < validSamples)
                    phases[half] = advancePhase4 (phases[half], increments[half]);
                at[j] = phases[half];
            }
            transpose4 (at[0], at[1], at[2], at[3]);
            for (size_t k = 0; k < 4; ++k)
                store4 (&phaseAt[4 * half + k][i], at[k]);
        }
    store4 (phase.data(), phases[0]);
    store4 (phase.data() + 4, phases[1]);

    // All eight lines share one prepared capacity, so lines[0]'s bounds every read.
    const Float4 maxLineDelay = splat4 (lines[0].getMaxDelay());
    for (size_t k = 0; k < numLines; ++k)
        for (int i = 0; i < n; i += 4)
        {
            // The line's base delay at sample i plus depth times (sine + 1), clamped to
            // 2..capacity.
            const Float4 delay = min4 (
                max4 (splat4 (2.0f), load4 (&lineDelayAt[k][i]) + (sin4 (load4 (&phaseAt[k][i])) + 1.0f) * load4 (&depthAt[i])),
                maxLineDelay);
            // Sample i reads at (block start + i) - delay: a delay of delay - i from the block start.
            store4 (&r[k][i], readCubic4 (lines[k], delay - sampleOffsets4 (i)));
        }
}

void RoomReverb::processBlock (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    // Every delayed read of the block must reach back before it.
    assert (n >= 1 && n <= blockLimit());
    // Padded to whole groups of four; the padding lanes are computed and never used.
    const int padded = (n + 3) & ~3;
    alignas (16) float erL[maxBlock], erR[maxBlock], dL[maxBlock], dR[maxBlock], depthAt[maxBlock];
    alignas (16) float lineDelayAt[numLines][maxBlock];
    alignas (16) float r[numLines][maxBlock];
    alignas (16) float lineIn[numLines][maxBlock];

    // The inputs go into the early lines first, so the block's early taps may read this block's
    // own samples, lag samples back from its end.
    earlyL.writeBlock (inL, n);
    earlyR.writeBlock (inR, n);
    if (delaysGliding)
    {
        for (int i = 0; i < n; ++i)
        {
            // Re-checked per sample: once the glide arrives within the block, the remaining
            // samples keep the final delays.
            if (delaysGliding)
                glideDelays();
            for (size_t k = 0; k < numLines; ++k)
                lineDelayAt[k][i] = lineDelay[k];
            const auto lag = (uint32_t) (n - 1 - i);
            erL[i] = earlySample (tapGain, earlyL, earlyR, placedTapsL, lag);
            erR[i] = earlySample (tapGainR, earlyR, earlyL, placedTapsR, lag);
        }
    }
    else
    {
        // At rest every sample uses the same delays, and each early tap is read as one stretch.
        for (size_t k = 0; k < numLines; ++k)
            std::fill (lineDelayAt[k], lineDelayAt[k] + n, lineDelay[k]);
        earlyBlock (tapGain, earlyL, earlyR, placedTapsL, erL, n);
        earlyBlock (tapGainR, earlyR, earlyL, placedTapsR, erR, n);
    }
    // Padding lanes repeat the last delay so readLines stays inside the lines.
    for (size_t k = 0; k < numLines; ++k)
        std::fill (lineDelayAt[k] + n, lineDelayAt[k] + padded, lineDelay[k]);

    // Each side's early sum passes its own allpass in place, 107 and 131 samples long at 48 kHz.
    processAllpassBlock (earlyAllpassL, earlyAllpassLengthL, earlyAllpassGain, erL, n);
    processAllpassBlock (earlyAllpassR, earlyAllpassLengthR, earlyAllpassGain, erR, n);

    // The diffusion path starts from copies of the inputs. Left runs through diffusers 0, 1 and 2
    // and right through 3, 4 and 5, interleaved but independent.
    std::copy (inL, inL + n, dL);
    std::copy (inR, inR + n, dR);
    for (size_t k = 0; k < 3; ++k)
    {
        processAllpassBlock (diffusers[k], diffuserLength[k], diffuserGain, dL, n);
        processAllpassBlock (diffusers[k + 3], diffuserLength[k + 3], diffuserGain, dR, n);
    }

    depth.run (depthAt, n);
    // The depth padding repeats the smoother's final value.
    std::fill (depthAt + n, depthAt + padded, depth.current);

    readLines (depthAt, lineDelayAt, r, n);

    // Damping, decay gains and the feedback matrix run sample by sample, eight lines in two
    // registers: the blocks of reads are transposed to one register of lines per sample.
    Float4 targetLow = load4 (&gainTarget[0]), targetHigh = load4 (&gainTarget[4]);
    float damping = dampCoef;
    if (freeze.isEngaged())
    {
        // Frozen, the lines' gains glide to the held gain and their damping is lifted.
        const Float4 held = splat4 (freeze.getHeldGain()), amount = splat4 (freeze.getLoopAmount());
        // Freeze pulls each target toward the held gain by the loop amount; an amount of 1 gives
        // the held gain itself.
        targetLow += (held - targetLow) * amount;
        targetHigh += (held - targetHigh) * amount;
        damping = freeze.blend (dampCoef, 1.0f);
    }
    Float4 stateLow = load4 (&dampState[0]), stateHigh = load4 (&dampState[4]);
    Float4 gainLow = load4 (&gain[0]), gainHigh = load4 (&gain[4]);
    // Each group of four samples is transposed so that low[j] and high[j] hold all eight lines'
    // reads at sample i0 + j.
    for (int i0 = 0; i0 < n; i0 += 4)
    {
        Float4 low[4] = { load4 (&r[0][i0]), load4 (&r[1][i0]), load4 (&r[2][i0]), load4 (&r[3][i0]) };
        Float4 high[4] = { load4 (&r[4][i0]), load4 (&r[5][i0]), load4 (&r[6][i0]), load4 (&r[7][i0]) };
        transpose4 (low[0], low[1], low[2], low[3]);
        transpose4 (high[0], high[1], high[2], high[3]);

        // Only real samples step the filters, gains and matrix, so padding leaves the states as
        // they were at the last real sample.
        const int count = std::min (4, n - i0);
        for (int j = 0; j < count; ++j)
        {
            // Per line: the damping one-pole on the read, then the gain's step toward its target,
            // then the product goes through the matrix.
            stateLow += (low[j] - stateLow) * damping;
            stateHigh += (high[j] - stateHigh) * damping;
            gainLow += (targetLow - gainLow) * gainCoef;
            gainHigh += (targetHigh - gainHigh) * gainCoef;

            Float4 yLow = gainLow * stateLow, yHigh = gainHigh * stateHigh;
            applyHadamard (yLow, yHigh);
            const float xL = dL[i0 + j], xR = dR[i0 + j];
            const Float4 injectionLow{ 0.5f * xL, 0.5f * xR, -0.5f * xL, 0.5f * xR };
            const Float4 injectionHigh{ -0.5f * xL, -0.5f * xR, 0.5f * xL, -0.5f * xR };
            low[j] = feedbackNorm * yLow + injectionLow;
            high[j] = feedbackNorm * yHigh + injectionHigh;
        }
        // Transposed back to a row per line, ready for writeBlock.
        transpose4 (low[0], low[1], low[2], low[3]);
        transpose4 (high[0], high[1], high[2], high[3]);
        for (size_t k = 0; k < 4; ++k)
        {
            store4 (&lineIn[k][i0], low[k]);
            store4 (&lineIn[k + 4][i0], high[k]);
        }
    }
    store4 (&dampState[0], stateLow);
    store4 (&dampState[4], stateHigh);
    store4 (&gain[0], gainLow);
    store4 (&gain[4], gainHigh);
    // The writes come only after readLines has read the whole block.
    for (size_t k = 0; k < numLines; ++k)
        lines[k].writeBlock (lineIn[k], n);

    alignas (16) float earlyAt[maxBlock], lateAt[maxBlock];
    earlyLevel.run (earlyAt, n);
    lateLevel.run (lateAt, n);
    for (int i = 0; i < n; ++i)
    {
        // The late outputs sum the eight reads with different sign patterns, alternating on the
        // left and in pairs on the right, so the two channels differ.
        const float lateL = r[0][i] - r[1][i] + r[2][i] - r[3][i] + r[4][i] - r[5][i] + r[6][i] - r[7][i];
        const float lateR = r[0][i] + r[1][i] - r[2][i] - r[3][i] + r[4][i] + r[5][i] - r[6][i] - r[7][i];
        // Each output weights the allpassed early sum and the late sum by their smoothed levels,
        // at 0.55 and 0.3.
        outL[i] = 0.55f * earlyAt[i] * erL[i] + 0.3f * lateAt[i] * lateL;
        outR[i] = 0.55f * earlyAt[i] * erR[i] + 0.3f * lateAt[i] * lateR;
    }
}
