#include <gtest/gtest.h>

#include <functional>

#include "AlgorithmTestHelpers.h"
#include "engine/ReverbEngine.h"

namespace
{
// An engine fed whole signals in chunks, with settings that may change between chunks.
struct EngineRig
{
    double fs;
    ReverbEngine engine;
    ReverbEngine::Settings settings;

    explicit EngineRig (double rate = 48000.0) : fs (rate) { engine.prepare (fs); }

    StereoSignal run (const StereoSignal& in, int chunk = 256)
    {
        StereoSignal out = in;
        for (size_t offset = 0; offset < out.size(); offset += (size_t) chunk)
        {
            const int n = (int) std::min ((size_t) chunk, out.size() - offset);
            engine.processChunk (out.left.data() + offset, out.right.data() + offset, n, settings);
        }
        return out;
    }

    StereoSignal silence (double seconds) { return run (StereoSignal ((size_t) (seconds * fs))); }
    size_t samples (double seconds) const { return (size_t) std::lround (seconds * fs); }
};

// The first sample above a millionth of the peak (the SMART transforms leave rounding noise of
// about 1e-14 around a frame's content).
size_t onset (const StereoSignal& s)
{
    const float threshold = 1.0e-6f * s.peak();
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs (s.left[i]) > threshold || std::abs (s.right[i]) > threshold)
            return i;
    return s.size();
}
} // namespace

TEST (Engine, MixLaw)
{
    const auto input = StereoSignal::noise (24000, 4, 0.5f);
    const auto render = [&] (float mix)
    {
        EngineRig rig;
        rig.settings.mix = mix;
        return rig.run (input);
    };
    const auto dryOnly = render (0.0f), half = render (0.5f), wetOnly = render (1.0f);

    // mix 0: the dry at unity; mix 1: no dry at all (the wet has not arrived yet at the start).
    EXPECT_EQ (dryOnly.left, input.left);
    EXPECT_EQ (dryOnly.right, input.right);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_LT (std::abs (wetOnly.left[i]), 1.0e-9f) << i;
    EXPECT_GT (wetOnly.peak(), 0.01f);
    // mix 0.5: dry and wet both at unity.
    float worst = 0.0f;
    for (size_t i = 0; i < input.size(); ++i)
        worst = std::max (worst, std::abs (half.left[i] - (input.left[i] + wetOnly.left[i])));
    EXPECT_LT (worst, 1.0e-5f);
}

TEST (Engine, FirstChunkStartsAtFullLevelWithoutGlides)
{
    EngineRig rig;
    rig.settings.mix = 0.0f;
    rig.settings.outputGain = 12.0f;
    const auto out = rig.run (StereoSignal::impulse (256));
    EXPECT_NEAR (out.left[0], std::pow (10.0f, 12.0f / 20.0f), 1.0e-5f);
    EXPECT_EQ (rig.engine.getAlgorithmFade (1), 1.0f);
    EXPECT_EQ (rig.engine.getActiveAlgorithmMask(), 2);
}

TEST (Engine, OutputGainGlidesWithATwentyMillisecondPole)
{
    EngineRig rig;
    rig.settings.mix = 0.0f;
    rig.silence (0.1);
    rig.settings.outputGain = 12.0f;
    rig.run (StereoSignal (rig.samples (0.02)), 64);
    const double target = std::pow (10.0, 12.0 / 20.0);
    const double expected = 1.0 + (target - 1.0) * (1.0 - std::exp (-1.0));
    EXPECT_NEAR (rig.engine.getOutputGain(), expected, 0.02);
    rig.silence (0.3);
    EXPECT_NEAR (rig.engine.getOutputGain(), target, 1.0e-3);
}

TEST (Engine, TypeSwitchLetsTheOldTailRingOut)
{
    EngineRig rig;
    rig.settings.type = Algorithm::room;
    rig.settings.decay = 0.5f;
    rig.settings.mix = 1.0f;
    rig.run (StereoSignal::noise (rig.samples (0.5), 8, 0.5f));
    EXPECT_EQ (rig.engine.getActiveAlgorithmMask(), 1);

    rig.settings.type = Algorithm::plate;
    const auto tail = rig.silence (0.3);
    EXPECT_EQ (rig.engine.getActiveAlgorithmMask(), 3);
    EXPECT_EQ (rig.engine.getAlgorithmFade (0), 0.0f);
    EXPECT_GT (tail.peak(), 1.0e-3f); // Plate hears only silence: this is Room's tail

    // Room retires once its output has stayed below 1e-5 for more than 0.25 s.
    bool retired = false;
    for (int block = 0; block < 200 && !retired; ++block)
    {
        rig.silence (0.05);
        retired = rig.engine.getActiveAlgorithmMask() == 2;
    }
    EXPECT_TRUE (retired);
}

TEST (Engine, SwitchingBackContinuesTheOldTail)
{
    const auto noise = StereoSignal::noise (24000, 9, 0.5f);
    const auto runWith = [&] (bool detour)
    {
        EngineRig rig;
        rig.settings.type = Algorithm::room;
        rig.settings.mix = 1.0f;
        rig.run (noise);
        if (detour)
            rig.settings.type = Algorithm::plate;
        auto first = rig.silence (0.1);
        rig.settings.type = Algorithm::room;
        auto second = rig.silence (0.3);
        first.left.insert (first.left.end(), second.left.begin(), second.left.end());
        return first;
    };
    // Plate, started from a cleared state and fed silence, adds nothing; Room is neither reset
    // nor re-faded, so its tail is exactly the one that never left.
    EXPECT_EQ (runWith (true).left, runWith (false).left);
}

TEST (Engine, ReselectingARetiredAlgorithmStartsItCleared)
{
    EngineRig rig;
    rig.settings.type = Algorithm::plate;
    rig.settings.mix = 1.0f;
    rig.settings.decay = 0.3f;
    rig.run (StereoSignal::noise (rig.samples (0.3), 2, 0.5f));
    rig.settings.type = Algorithm::spring;
    for (int block = 0; block < 100 && rig.engine.getActiveAlgorithmMask() != 4; ++block)
        rig.silence (0.05);
    ASSERT_EQ (rig.engine.getActiveAlgorithmMask(), 4);
    rig.settings.type = Algorithm::plate;
    rig.silence (0.5); // the spring's own tail dies away meanwhile; the plate starts silent
    const auto out = rig.silence (0.2);
    EXPECT_LT (out.peak(), 1.0e-4f);
}

TEST (Engine, SmartFrameIsTakenOutOfThePreDelay)
{
    EngineRig rig;
    rig.settings.preDelay = 30.0f;
    rig.silence (0.01);
    EXPECT_EQ (rig.engine.getPreDelaySamples(), 0.0f);
    EXPECT_EQ (rig.engine.getSmart().getFftSize(), 2048);

    // The wet arrives at the same time with SMART on (line + frame) as with it off (line only).
    const auto arrival = [] (bool smart)
    {
        EngineRig r;
        r.settings.preDelay = 100.0f;
        r.settings.smart = smart;
        r.settings.mix = 1.0f;
        r.settings.lowCut = 20.0f;
        r.settings.highCut = 20000.0f;
        return onset (r.run (StereoSignal::impulse (24000)));
    };
    const size_t withSmart = arrival (true), without = arrival (false);
    EXPECT_GE (withSmart, 4800u);
    EXPECT_NEAR ((double) withSmart, (double) without, 2.0);
}

TEST (Engine, PreDelayJumpsCrossFadeAndSmallMovesGlide)
{
    EngineRig rig;
    rig.settings.smart = false;
    rig.settings.preDelay = 10.0f;
    rig.silence (0.05);
    EXPECT_FLOAT_EQ (rig.engine.getPreDelaySamples(), 480.0f);

    rig.settings.preDelay = 200.0f;
    rig.run (StereoSignal (64), 64);
    EXPECT_TRUE (rig.engine.isPreDelayJumping());
    EXPECT_FLOAT_EQ (rig.engine.getPreDelaySamples(), 480.0f);
    rig.run (StereoSignal (rig.samples (0.025)), 64);
    EXPECT_FALSE (rig.engine.isPreDelayJumping());
    EXPECT_FLOAT_EQ (rig.engine.getPreDelaySamples(), 9600.0f);

    rig.settings.preDelay = 201.0f; // 48 samples: under the 2 ms jump threshold
    rig.run (StereoSignal (100), 100);
    EXPECT_FALSE (rig.engine.isPreDelayJumping());
    EXPECT_NEAR (rig.engine.getPreDelaySamples(), 9605.0f, 0.05f);
}

TEST (Engine, CutFiltersSwitchAndGlide)
{
    EngineRig rig (44100.0);
    rig.settings.lowCut = 100.0f;
    rig.settings.highCut = 19899.0f;
    rig.silence (0.01);
    EXPECT_FLOAT_EQ (rig.engine.getCuts().getHighCutHz(), 19845.0f); // 0.45 fs at 44.1 kHz
    EXPECT_EQ (rig.engine.getCuts().getLowPassOn(), 1.0f);

    rig.settings.lowCut = 400.0f;
    rig.run (StereoSignal (rig.samples (0.03)), 64);
    EXPECT_NEAR (rig.engine.getCuts().getLowCutHz(), 100.0f * std::pow (4.0f, 1.0f - std::exp (-1.0f)), 12.0f);

    rig.settings.lowCut = 20.0f;
    rig.settings.highCut = 19900.0f;
    rig.silence (0.2);
    EXPECT_LT (rig.engine.getCuts().getHighPassOn(), 1.0e-3f);
    EXPECT_LT (rig.engine.getCuts().getLowPassOn(), 1.0e-3f);

    rig.settings.lowCut = 21.0f;
    rig.silence (0.5);
    EXPECT_GT (rig.engine.getCuts().getHighPassOn(), 0.999f);
    // The glide stops once a step would move the cutoff by less than 1e-4 of itself.
    EXPECT_NEAR (rig.engine.getCuts().getLowCutHz(), 21.0f, 0.21f);
}

TEST (Engine, CutFiltersGiveTheSameSamplesInBlocksOfAnySize)
{
    // The cutoffs glide every sixteen samples, whatever the blocks: blocks that straddle those
    // points in every way must give the samples of a sample-by-sample run, to the bit.
    const auto input = StereoSignal::noise (6000, 11, 0.5f);
    // New targets every 240 samples whatever the blocks, so the glides and fades keep moving.
    const auto scheduled = [&] (int blockSize)
    {
        CutFilters cuts;
        cuts.prepare (48000.0);
        cuts.setTargets (20.0f, 19900.0f);
        auto out = input;
        for (int start = 0; start < (int) input.size();)
        {
            const int segment = start / 240;
            cuts.setTargets (segment % 5 < 2 ? 300.0f : 20.0f, segment % 7 < 3 ? 2000.0f : 19900.0f);
            const int n = std::min ({ blockSize, (int) input.size() - start, 240 - start % 240 });
            cuts.process (out.left.data() + start, out.right.data() + start, n);
            start += n;
        }
        return out;
    };
    const auto reference = scheduled (1);
    ASSERT_NE (reference.left, input.left); // the filters did act
    for (int blockSize : { 7, 15, 16, 17, 33, 240 })
    {
        const auto out = scheduled (blockSize);
        EXPECT_EQ (out.left, reference.left) << blockSize << "-sample blocks";
        EXPECT_EQ (out.right, reference.right) << blockSize << "-sample blocks";
    }
}

TEST (Engine, WidthZeroIsMonoAndOnePointFiveWidens)
{
    const auto input = StereoSignal::noise (24000, 6, 0.5f);
    const auto render = [&] (float width)
    {
        EngineRig rig;
        rig.settings.mix = 1.0f;
        rig.settings.width = width;
        return rig.run (input);
    };
    const auto mono = render (0.0f), normal = render (1.0f), wide = render (1.5f);
    EXPECT_EQ (mono.left, mono.right);
    double sideNormal = 0.0, sideWide = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        sideNormal += std::pow (0.5 * (normal.left[i] - normal.right[i]), 2.0);
        sideWide += std::pow (0.5 * (wide.left[i] - wide.right[i]), 2.0);
    }
    EXPECT_GT (sideNormal, 0.0);
    EXPECT_NEAR (10.0 * std::log10 (sideWide / sideNormal), 3.52, 0.01);
}

TEST (Engine, DuckDepthFollowsTheDryEnvelope)
{
    for (auto [levelDb, reductionDb] : { std::pair{ -15.0f, 18.0f }, std::pair{ -32.5f, 9.0f }, std::pair{ -60.0f, 0.0f } })
    {
        EngineRig rig;
        rig.settings.duck = 1.0f;
        StereoSignal steady (rig.samples (1.0));
        std::fill (steady.left.begin(), steady.left.end(), std::pow (10.0f, levelDb / 20.0f));
        rig.run (steady);
        EXPECT_NEAR (rig.engine.getDuckReductionDb(), reductionDb, 0.05f) << levelDb;
    }
}

TEST (Engine, NonFiniteInputIsSilence)
{
    // A burst of NaN and infinities from the host behaves exactly like a burst of silence.
    auto input = StereoSignal::noise (48000, 12, 0.5f);
    auto zeroed = input;
    for (size_t i = 10000; i < 10300; ++i)
    {
        input.left[i] = (i % 3 == 0) ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        input.right[i] = -std::numeric_limits<float>::infinity();
        zeroed.left[i] = zeroed.right[i] = 0.0f;
    }
    for (const auto type : { Algorithm::room, Algorithm::plate, Algorithm::spring })
    {
        EngineRig withBurst, withSilence;
        withBurst.settings.type = withSilence.settings.type = type;
        const auto out = withBurst.run (input, 100);
        const auto expected = withSilence.run (zeroed, 100);
        EXPECT_TRUE (out.allFinite()) << algorithmNames[indexOf (type)];
        EXPECT_EQ (out.left, expected.left) << algorithmNames[indexOf (type)];
        EXPECT_EQ (out.right, expected.right) << algorithmNames[indexOf (type)];
        EXPECT_GT (out.peak(), 0.1f) << algorithmNames[indexOf (type)]; // the tail goes on after the burst
    }
}

TEST (Engine, NaNBornInTheWetPathIsCaughtAndCleared)
{
    // A NaN born inside the wet path, without any infinity, must not reach the output, and the
    // wet must come back once the cause is gone. In each algorithm a damaged decay breeds it (the
    // parameters never hold one); in the cut filters, whose cutoffs cannot, it is put straight
    // into their state.
    const auto damageDecay = [] (EngineRig& rig, float decay) { rig.settings.decay = decay; };
    const auto damageCutFilters = [] (EngineRig& rig, float value)
    {
        std::array<float, 4> left, right;
        left.fill (value);
        right.fill (value);
        if (std::isnan (value))
            rig.engine.getCuts().process (left.data(), right.data(), 4);
    };
    struct Case
    {
        const char* where;
        Algorithm type;
        std::function<void (EngineRig&, float)> damage; // NaN to damage, the sound value to mend
        float sound;
    };
    const Case cases[] = { { "Room", Algorithm::room, damageDecay, 2.2f },
                           { "Plate", Algorithm::plate, damageDecay, 2.2f },
                           { "Spring", Algorithm::spring, damageDecay, 2.2f },
                           { "cut filters", Algorithm::plate, damageCutFilters, 0.0f } };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.settings.type = c.type;
        rig.settings.mix = 1.0f; // the wet alone
        EXPECT_TRUE (rig.run (StereoSignal::noise (rig.samples (0.5), 3, 0.5f)).allFinite()) << c.where;
        c.damage (rig, std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE (rig.run (StereoSignal::noise (rig.samples (0.1), 4, 0.5f)).allFinite()) << c.where;
        c.damage (rig, c.sound);
        const auto after = rig.run (StereoSignal::noise (rig.samples (1.0), 5, 0.5f));
        EXPECT_TRUE (after.allFinite()) << c.where;
        float lastPeak = 0.0f;
        for (size_t i = after.size() / 2; i < after.size(); ++i)
            lastPeak = std::max ({ lastPeak, std::abs (after.left[i]), std::abs (after.right[i]) });
        EXPECT_GT (lastPeak, 0.01f) << c.where << ": the wet did not come back";
    }
}

// Clear tail: a long, dark decay after a loud burst, cleared while the tail is still loud. Against
// the same engine not cleared, the output changes from one sample to the next by no more than the
// kept tail does plus -60 dBFS (a straight fade, no click: a cut would jump by the tail's level),
// and is exactly silent from 10 ms on. Sound afterwards starts a fresh tail.
TEST (Engine, ClearTailFadesOutAndEmptiesTheReverb)
{
    EngineRig cleared, kept;
    StereoSignal lead;
    for (auto* rig : { &cleared, &kept })
    {
        rig->settings.decay = 20.0f;
        rig->settings.damping = 800.0f;
        rig->settings.highCut = 1000.0f;
        rig->settings.mix = 0.5f;
        rig->run (StereoSignal::noise (rig->samples (0.5), 9, 0.9f));
        lead = rig->silence (0.5);
    }
    cleared.engine.startClearing();
    // Each output with the last sample before the clear in front of it.
    const auto withLead = [&lead] (StereoSignal s)
    {
        s.left.insert (s.left.begin(), lead.left.back());
        s.right.insert (s.right.begin(), lead.right.back());
        return s;
    };
    const auto clearedTail = withLead (cleared.silence (0.1)), keptTail = withLead (kept.silence (0.1));

    const size_t tenMs = cleared.samples (0.01) + 1;
    float largestExtraStep = -1.0f, keptLevel = 0.0f;
    for (size_t i = 1; i < clearedTail.size(); ++i)
    {
        const auto extraStep = [i] (const std::vector<float>& out, const std::vector<float>& tail)
        { return std::abs (out[i] - out[i - 1]) - std::abs (tail[i] - tail[i - 1]); };
        largestExtraStep = std::max (
            { largestExtraStep, extraStep (clearedTail.left, keptTail.left), extraStep (clearedTail.right, keptTail.right) });
        keptLevel = std::max ({ keptLevel, std::abs (keptTail.left[i]), std::abs (keptTail.right[i]) });
        if (i >= tenMs)
        {
            ASSERT_EQ (clearedTail.left[i], 0.0f) << i;
            ASSERT_EQ (clearedTail.right[i], 0.0f) << i;
        }
    }
    EXPECT_GT (keptLevel, 0.05f) << "the kept tail is still loud";
    EXPECT_LT (largestExtraStep, 1.0e-3f);
    EXPECT_FALSE (cleared.engine.isClearing());

    const auto afterClear = cleared.run (StereoSignal::noise (cleared.samples (0.2), 10, 0.5f));
    EXPECT_GT (afterClear.peak(), 0.1f);
}

// SMART switched on after a long time off with nobody watching (its analysis stopped): the output's
// largest change from one sample to the next stays within that of the same engine left off plus
// -60 dBFS (no click), and the wet of a note that clashes with the one now played is cut.
TEST (Engine, SmartSwitchedOnAfterResting)
{
    EngineRig switched, kept;
    for (auto* rig : { &switched, &kept })
    {
        rig->engine.getSmart().setPublishing (false);
        rig->settings.smart = false;
        rig->settings.mix = 0.5f;
        rig->settings.decay = 6.0f;
        rig->run (StereoSignal::sine (rig->samples (1.0), 494.0, rig->fs, 0.5f));
        rig->run (StereoSignal::sine (rig->samples (6.0), 440.0, rig->fs, 0.3f));
    }
    ASSERT_EQ (switched.engine.getSmart().getAnalysis().getNumPeaks(), 0) << "the analysis rests";
    switched.settings.smart = true;
    const auto note = StereoSignal::sine (switched.samples (0.5), 440.0, switched.fs, 0.3f);
    const auto largestStep = [] (const StereoSignal& s)
    {
        float largest = 0.0f;
        for (size_t i = 1; i < s.size(); ++i)
            largest = std::max ({ largest, std::abs (s.left[i] - s.left[i - 1]), std::abs (s.right[i] - s.right[i - 1]) });
        return largest;
    };
    EXPECT_LT (largestStep (switched.run (note)), largestStep (kept.run (note)) + 1.0e-3f);
    const auto& smart = switched.engine.getSmart();
    EXPECT_LT (smart.getCut().getGainDb ((int) std::lround (494.0 / smart.getBinHz())), -6.0f);
}

// A host prepares again to play from a new position or to bounce once more: what follows must be
// what a new engine plays, whatever was played before.
TEST (Engine, PreparedAgainItPlaysAsANewEngine)
{
    const auto input = StereoSignal::noise (4800, 9, 0.5f);
    for (const auto type : { Algorithm::room, Algorithm::plate, Algorithm::spring })
    {
        EngineRig fresh, replayed;
        for (auto* rig : { &fresh, &replayed })
        {
            rig->settings.type = type;
            rig->settings.decay = 7.5f;
            rig->settings.mix = 0.8f;
        }
        replayed.run (input);
        replayed.silence (0.5);
        replayed.engine.prepare (replayed.fs);
        const auto played = fresh.run (input);
        const auto again = replayed.run (input);
        float largest = 0.0f;
        for (size_t i = 0; i < input.size(); ++i)
            largest =
                std::max ({ largest, std::abs (played.left[i] - again.left[i]), std::abs (played.right[i] - again.right[i]) });
        EXPECT_EQ (largest, 0.0f) << algorithmNames[indexOf (type)];
    }
}
