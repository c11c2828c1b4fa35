/*
 * A spring reverb. The input is summed to mono, high-passed and soft-clipped, then drives each
 * spring's loop: a modulated delay-line read, a DC blocker, the loop gain, a chain of stretched
 * allpass stages with a smoothed coefficient, two low-pass sections and a one-pole damping, then a
 * write back into the line. The output comes from a second tap at twice the delay. setParams turns
 * parameters into smoothed targets, and freeze wraps processing, holding the gain and lifting the
 * damping. prepare must run first; it ends by resetting and applying the stored parameters
 * instantly.
 */
#include "engine/spring/SpringReverb.h"
#include "engine/dsp/DspMath.h"

#include "engine/dsp/FastMath.h"
#include "engine/dsp/Float4.h"

namespace
{
} // namespace

void SpringReverb::prepare (double fs)
{
    sampleRate = fs;
    int minStretch = 31, maxStretch = 1;
    for (size_t s = 0; s < springs.size(); ++s)
    {
        auto& spring = springs[s];
        spring.line.prepare (samplesFor (0.2, fs));
        // Stretch is the delay, in samples, inside each allpass stage. For example, at 48 kHz a
        // stretchHz of 4000 gives 12; the result is clamped to 1..31.
        spring.stretch = static_cast<int> (Dsp::limit (1L, 31L, std::lround (fs / stretchHz[s])));
        // An allpass on a stretch-sample delay repeats its response every fs/stretch, and
        // transitionHz is half of that: 2 kHz for a stretch of 12 at 48 kHz.
        spring.transitionHz = static_cast<float> (fs / (2.0 * spring.stretch));

        const double cutoff = 0.95 * spring.transitionHz;
        // Both low-pass sections sit just below transitionHz, kept between 10 Hz and 0.45 of the
        // rate.
        const double designHz = cutoff < 10.0 ? 10.0 : std::min (0.45 * fs, cutoff);
        lowPass1.setLane ((int) s, Biquad::lowPass (designHz, fs, 1.0824));
        lowPass2.setLane ((int) s, Biquad::lowPass (designHz, fs, 2.6132));
        spring.dcR = static_cast<float> (std::exp (-Dsp::twoPi * 12.0 / fs));

        minStretch = std::min (minStretch, spring.stretch);
        maxStretch = std::max (maxStretch, spring.stretch);
    }
    // The four-wide chain paths need every stretch to lie between vectorRun and stageRing −
    // vectorRun. Then a group's four reads, starting at pos − stretch, never touch the four
    // positions it writes.
    chainsVectorise = minStretch >= vectorRun && maxStretch <= stageRing - vectorRun;

    inputHighPass = Biquad::highPass (std::min (0.45 * fs, 90.0), fs, 1.4142);
    drip.coef = FastMath::onePoleCoefficient (0.05, fs);
    for (auto& spring : springs)
        spring.gain.coef = FastMath::onePoleCoefficient (0.03, fs);
    freeze.prepare (fs);

    reset();
    // Re-applies the stored parameters with instant set, so targets worked out for the old rate
    // are recomputed and snapped.
    setParams (params, true);
}

void SpringReverb::reset() noexcept
{
    clearSignal();
    for (auto& spring : springs)
    {
        spring.noiseCounter = 0;
        spring.noise.target = spring.noise.current = 0.0f;
    }
    stagePos = 0;
    random = seed;
    freeze.reset();
}

void SpringReverb::clearSignal() noexcept
{
    for (auto& spring : springs)
    {
        spring.line.reset();
        spring.dcPrevIn = spring.dcPrevOut = 0.0f;
        for (auto& stage : spring.stages)
            stage.fill (0.0f);
    }
    lowPass1.reset();
    lowPass2.reset();
    // The damping state is cleared too: a cleared spring must start from silence.
    dampState4 = Float4{};
    inputHighPass.reset();
}

bool SpringReverb::holdsSignalAbove (float level) const noexcept
{
    const float states[] = { dampState4[0], dampState4[1], dampState4[2], dampState4[3] };
    bool above = Dsp::anyAbove (states, 4, level) || lowPass1.holdsAbove (level) || lowPass2.holdsAbove (level)
                 || inputHighPass.holdsAbove (level);
    for (const auto& spring : springs)
    {
        const float dc[] = { spring.dcPrevIn, spring.dcPrevOut };
        above = above || Dsp::anyAbove (dc, 2, level) || spring.line.holdsAbove (level);
        for (const auto& stage : spring.stages)
            above = above || Dsp::anyAbove (stage.data(), stage.size(), level);
    }
    return above;
}

bool SpringReverb::isSettled() const noexcept
{
    // Idling is allowed only once the smoothed drip, delays and gains have reached their targets
    // and freeze is off, because advanceSilently does not step those smoothers.
    return drip.atRest()
           && std::all_of (springs.begin(),
                           springs.end(),
                           [] (const Spring& spring) { return spring.delay.atRest() && spring.gain.atRest(); })
           && !freeze.isEngaged();
}

void SpringReverb::advanceSilently (int n) noexcept
{
    // Moves the stage position and the modulation noise to where n processed samples would have
    // left them; the ring contents are left as they are.
    stagePos = (stagePos + n) & (stageRing - 1);
    for (int i = 0; i < n; ++i)
        for (auto& spring : springs)
            stepNoise (spring);
}

void SpringReverb::setParams (const Params& p, bool instant) noexcept
{
    // The engine hands the parameters over every chunk; unchanged ones change no target.
    if (!instant && p == params)
        return;
    params = p;
    const double fs = sampleRate;
    // Size 0..1 maps to a delay scale of 0.6..1.4 (0.5 gives 1.0); a negative size takes 0.6.
    const double scale = p.size < 0.0f ? 0.6 : 0.6 + 0.8 * std::min ((double) p.size, 1.0);
    // The allpass coefficient: character 0..1 gives 0.42..0.75.
    const double a = p.character < 0.0f ? 0.42 : 0.42 + 0.33 * std::min ((double) p.character, 1.0);
    drip.target = static_cast<float> (a);
    const double decay = std::max ((double) p.decay, 0.01);

    for (size_t s = 0; s < springs.size(); ++s)
    {
        auto& spring = springs[s];
        const double delay = baseDelaySeconds[s] * scale * fs;
        spring.delay.target = static_cast<float> (delay);
        // Loop time is twice the line delay plus the chain's low-frequency delay. That delay is
        // numStages · stretch · (1 − a)/(1 + a) samples, the DC group delay of each stretched
        // first-order allpass summed over the stages.
        const double loopSeconds = (2.0 * delay + numStages * spring.stretch * (1.0 - a) / (1.0 + a)) / fs;
        spring.gain.target =
            static_cast<float> (std::min ({ Dsp::loopGainForDecay (loopSeconds, decay), 0.99995, (double) maxGain }));
        // At or above the transition the coefficient is 1, so the one-pole passes the filtered
        // signal unchanged.
        spring.dampCoef = p.damping >= spring.transitionHz ? 1.0f : FastMath::dampingCoefficient (p.damping, fs);
        dampCoef4[s] = spring.dampCoef;
    }
    // Peak modulation in samples, 0.6 ms of the rate: 28.8 samples at 48 kHz with modulation at 1.
    modulationDepth = static_cast<float> (Dsp::limit (0.0, 1.0, (double) p.modulation) * 0.0006 * fs);
    freeze.setFrozen (p.freeze, instant);

    if (instant)
    {
        for (auto& spring : springs)
        {
            spring.delay.snap();
            spring.gain.snap();
        }
        drip.snap();
    }
}

float SpringReverb::nextNoiseTarget() noexcept
{
    // A 32-bit linear congruential step. The top 24 bits give a uniform value in [0, 1), which is
    // mapped to [−1, 1) and scaled by the modulation depth.
    random = random * 1664525u + 1013904223u;
    return (static_cast<float> (random >> 8) * (1.0f / 16777216.0f) * 2.0f - 1.0f) * modulationDepth;
}

void SpringReverb::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    // processRuns is the callback that renders the reverb for each block freeze hands over.
    freeze.process (inL, inR, outL, outR, numSamples, [this] (auto... block) { processRuns (block...); });
}

void SpringReverb::processRuns (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept
{
    int i = 0;
    while (i < numSamples)
    {
        // Four-wide groups need stagePos on a multiple of vectorRun, so the writes pos..pos+3
        // never cross the ring's end; until then, single samples step it there. The longest run
        // that fits is taken first.
        const bool aligned = chainsVectorise && (stagePos % vectorRun) == 0;
        if (aligned && numSamples - i >= 4 * vectorRun)
        {
            processRun<4 * vectorRun> (inL + i, inR + i, outL + i, outR + i);
            i += 4 * vectorRun;
        }
        else if (aligned && numSamples - i >= 2 * vectorRun)
        {
            processRun<2 * vectorRun> (inL + i, inR + i, outL + i, outR + i);
            i += 2 * vectorRun;
        }
        else if (aligned && numSamples - i >= vectorRun)
        {
            processRun<vectorRun> (inL + i, inR + i, outL + i, outR + i);
            i += vectorRun;
        }
        else
        {
            processRun<1> (inL + i, inR + i, outL + i, outR + i);
            ++i;
        }
    }
}

// Per sample everything but the dispersion chains runs in the plain order; the chains then run
// stage by stage over the whole run for all three springs. That is the same arithmetic (each
// stage still sees its samples in order), but four samples share each vector operation and the
// three springs' independent chains keep the pipeline full.
template <int n>
void SpringReverb::processRun (const float* inL, const float* inR, float* outL, float* outR) noexcept
{
    constexpr auto length = static_cast<size_t> (n);
    alignas (16) float drive[length], dripAt[length];
    alignas (16) float chain[numSprings][length];
    float outputTap[numSprings][length];
    // Frozen, the springs' gains hold the tail and their damping is lifted.
    const bool frozen = freeze.isEngaged();
    // Frozen, the damping coefficient moves toward 1 by the loop amount; for example, 0.3 with a
    // loop amount of 1 becomes 1, removing the damping.
    const Float4 damping = frozen ? dampCoef4 + (splat4 (1.0f) - dampCoef4) * freeze.getLoopAmount() : dampCoef4;

    for (int i = 0; i < n; ++i)
    {
        const float h = inputHighPass.process (0.5f * (inL[i] + inR[i]));
        drive[i] = std::tanh (1.6f * h);
        drip.step();
        dripAt[i] = drip.current;

        for (size_t s = 0; s < springs.size(); ++s)
        {
            auto& spring = springs[s];
            spring.delay.step();
            stepNoise (spring);

            // The line's write index stands at the start of the run, i samples behind this sample's.
            const float t = spring.delay.current + spring.noise.current;
            const float maxDelay = spring.line.getMaxDelay();
            const float offset = static_cast<float> (i);
            const float r1 = spring.line.readCubic (Dsp::limit (2.0f, maxDelay, t) - offset);
            outputTap[s][i] = spring.line.readCubic (Dsp::limit (2.0f, maxDelay, 2.0f * t) - offset);

            // One-pole DC blocker, y = R·y1 + x − x1, applied to the loop's read. R is
            // exp(−2π·12/fs), about 0.99843 at 48 kHz.
            const float y = spring.dcR * spring.dcPrevOut + r1 - spring.dcPrevIn;
            spring.dcPrevIn = r1;
            spring.dcPrevOut = y;
            spring.gain.step();
            const float gain = frozen ? freeze.blend (spring.gain.current, freeze.getHeldGain()) : spring.gain.current;
            chain[s][i] = gain * y + 0.625f * drive[i];
        }
    }

    constexpr int mask = stageRing - 1;
    const int pos = stagePos;
    if constexpr (n >= 2 * vectorRun)
    {
        // Runs of four, each one stage behind the one before: stage j of a run may read what
        // stage j of the runs before it just wrote, and it runs later, so each stage still sees
        // its samples in order, while the runs' chains overlap in time.
        constexpr size_t runs = length / vectorRun;
        // c carries each run's four samples from stage to stage. readAt and writeAt are fixed per
        // run because every stage ring of a spring shares stagePos.
        Float4 a[runs], c[runs][numSprings];
        int writeAt[runs];
        size_t readAt[runs][numSprings];
        for (size_t r = 0; r < runs; ++r)
        {
            a[r] = load4 (dripAt + r * vectorRun);
            writeAt[r] = (pos + static_cast<int> (r) * vectorRun) & mask;
            for (size_t s = 0; s < springs.size(); ++s)
            {
                c[r][s] = load4 (chain[s] + r * vectorRun);
                readAt[r][s] = (size_t) ((writeAt[r] - springs[s].stretch) & mask);
            }
        }
        // Step k runs stage k − r of run r, so each run trails the one before by a stage. For
        // example, with four runs, step 3 runs run 0 at stage 3 and run 3 at stage 0, and there
        // are numStages + 3 steps in all.
        for (size_t step = 0; step < numStages + runs - 1; ++step)
            for (size_t r = 0; r < runs; ++r)
            {
                if (step < r || step - r >= numStages)
                    continue;
                const size_t stage = step - r;
                for (size_t s = 0; s < springs.size(); ++s)
                {
                    float* ring = springs[s].stages[stage].data();
                    const Float4 d = load4 (ring + readAt[r][s]);
                    // A first-order allpass on the stretch delay: v = x − a·d goes into the ring
                    // and a·v + d passes to the next stage. Here a is the drip value, which can
                    // change from sample to sample.
                    const Float4 v = c[r][s] - a[r] * d;
                    store4 (ring + writeAt[r], v);
                    // The ring keeps a copy of its first group past its end, so a four-wide load
                    // starting near the end reads the wrapped samples contiguously. The
                    // single-sample path below keeps that copy current as well.
                    if (writeAt[r] == 0)
                        store4 (ring + stageRing, v);
                    c[r][s] = a[r] * v + d;
                }
            }
        for (size_t r = 0; r < runs; ++r)
            for (size_t s = 0; s < springs.size(); ++s)
                store4 (chain[s] + r * vectorRun, c[r][s]);
    }
    else if constexpr (n == vectorRun)
    {
        // Every stage of a spring reads the same ring offset this run.
        const Float4 a = load4 (dripAt);
        Float4 c[numSprings];
        size_t readAt[numSprings];
        for (size_t s = 0; s < springs.size(); ++s)
        {
            c[s] = load4 (chain[s]);
            readAt[s] = (size_t) ((pos - springs[s].stretch) & mask);
        }
        for (size_t stage = 0; stage < numStages; ++stage)
            for (size_t s = 0; s < springs.size(); ++s)
            {
                float* ring = springs[s].stages[stage].data();
                const Float4 d = load4 (ring + readAt[s]);
                const Float4 v = c[s] - a * d;
                store4 (ring + pos, v);
                if (pos == 0)
                    store4 (ring + stageRing, v);
                c[s] = a * v + d;
            }
        for (size_t s = 0; s < springs.size(); ++s)
            store4 (chain[s], c[s]);
    }
    else
    {
        for (size_t stage = 0; stage < numStages; ++stage)
            for (size_t s = 0; s < springs.size(); ++s)
            {
                float* ring = springs[s].stages[stage].data();
                const float d = ring[(pos - springs[s].stretch) & mask];
                const float v = chain[s][0] - dripAt[0] * d;
                ring[pos] = v;
                if (pos < vectorRun)
                    ring[pos + stageRing] = v;
                chain[s][0] = dripAt[0] * v + d;
            }
    }
    stagePos = (pos + n) & mask;

    for (int i = 0; i < n; ++i)
    {
        // The springs' chain outputs go through both low-pass sections in one vector, with the
        // fourth lane carrying zero, and then through the one-pole damping.
        const Float4 filtered = lowPass2.process (lowPass1.process (Float4{ chain[0][i], chain[1][i], chain[2][i], 0.0f }));
        dampState4 += (filtered - dampState4) * damping;
        for (size_t s = 0; s < springs.size(); ++s)
            springs[s].line.write (dampState4[s]);
    }

    for (int i = 0; i < n; ++i)
    {
        // Spring 2 enters the left and right outputs with opposite sign at 0.55, so it differs
        // between the two sides.
        outL[i] = 0.72f * (outputTap[0][i] + 0.55f * outputTap[2][i]);
        outR[i] = 0.72f * (outputTap[1][i] - 0.55f * outputTap[2][i]);
    }
}
