/*
 * Google Test suites for the three reverb engines and the vector math they use. Typed suites check
 * behaviour shared by every algorithm (exact silence after reset, bounded output at extreme
 * settings, click-free size glides), plus RT60 accuracy for room and plate. Per-algorithm tests
 * compare the block processors against the scalar reference reverbs sample by sample, pin
 * parameter mappings at their range ends through the target getters, and check when the first
 * output arrives. Engines are set up with setParams (p, true) and prepare (fs), and setParams (p,
 * false) changes targets mid-run.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AlgorithmTestHelpers.h"
#include "ReferenceReverbs.h"
#include "engine/plate/PlateReverb.h"
#include "engine/room/RoomReverb.h"
#include "engine/spring/SpringReverb.h"

// Behaviour every algorithm shares.
template <typename Algorithm>
struct EveryAlgorithm : testing::Test
{
    using Params = typename Algorithm::Params;

    // A default Params gives the type's own defaults; parameters go in with true before prepare,
    // the order every typed test uses.
    static std::unique_ptr<Algorithm> make (double fs, Params p = {})
    {
        auto a = std::make_unique<Algorithm>();
        a->setParams (p, true);
        a->prepare (fs);
        return a;
    }
};

using Algorithms = testing::Types<RoomReverb, PlateReverb, SpringReverb>;
TYPED_TEST_SUITE (EveryAlgorithm, Algorithms);

TYPED_TEST (EveryAlgorithm, SilenceInGivesExactSilenceOutAfterReset)
{
    auto a = TestFixture::make (48000.0);
    // 20000 samples of noise leave state in the delay lines and filters, so the test shows reset
    // clears them rather than only that silence in gives silence out.
    render (*a, StereoSignal::noise (20000, 1)); // leave a tail behind
    a->reset();
    const auto out = render (*a, StereoSignal (48000));
    // Exact equality with zero: any residue at all, however small, fails.
    EXPECT_EQ (out.peak(), 0.0f);
}

TYPED_TEST (EveryAlgorithm, FullScaleNoiseAtLongestDecayStaysBounded)
{
    typename TestFixture::Params p;
    // The extreme corner: largest size, 20 s decay, full modulation, and damping at 20 kHz.
    p.size = 1.0f;
    p.decay = 20.0f;
    p.modulation = 1.0f;
    p.damping = 20000.0f;
    for (double fs : { 44100.0, 96000.0 })
    {
        auto a = TestFixture::make (fs, p);
        // Sixty seconds of full-scale noise; the output must stay finite and under 50 yet above
        // 0.1, so a silent engine cannot pass.
        const auto out = render (*a, StereoSignal::noise ((size_t) (60.0 * fs), 7));
        EXPECT_TRUE (out.allFinite()) << fs;
        EXPECT_LT (out.peak(), 50.0f) << fs;
        EXPECT_GT (out.peak(), 0.1f) << fs;
    }
}

TYPED_TEST (EveryAlgorithm, SizeSweepGlidesWithoutClicks)
{
    constexpr double fs = 48000.0;
    // Two seconds of a 220 Hz sine at half scale: 96000 samples, which divides into 1500 blocks of
    // 64, so every block is full.
    const auto input = StereoSignal::sine ((size_t) (2.0 * fs), 220.0, fs, 0.5f);

    // Builds a fresh engine at the starting size, then before each 64-sample block sets size from
    // that block's start time with false, so the engine moves toward it rather than jumping.
    const auto runWithSize = [&] (auto sizeAt)
    {
        typename TestFixture::Params p;
        p.size = sizeAt (0.0);
        auto a = TestFixture::make (fs, p);
        StereoSignal out (input.size());
        for (size_t offset = 0; offset < input.size(); offset += 64)
        {
            p.size = sizeAt ((double) offset / fs);
            a->setParams (p, false);
            a->process (
                input.left.data() + offset, input.right.data() + offset, out.left.data() + offset, out.right.data() + offset, 64);
        }
        return out;
    };

    // Size ramps from 0 to 1 over the first second and then holds at 1.
    const auto sweep = runWithSize ([] (double t) { return (float) std::min (t, 1.0); });
    const auto small = runWithSize ([] (double) { return 0.0f; });
    const auto large = runWithSize ([] (double) { return 1.0f; });
    // The baseline is the largest step either fixed size produces; a sweep that jumps its delay
    // reads would click beyond twice that.
    const float steadyStep = std::max (largestStep (small), largestStep (large));
    EXPECT_LT (largestStep (sweep), 2.0f * steadyStep);
}

// Decay truth for the two algorithms whose decay is an RT60 of the whole tail.
template <typename Algorithm>
struct DecayTruth : EveryAlgorithm<Algorithm>
{
};
using DecayAlgorithms = testing::Types<RoomReverb, PlateReverb>;
TYPED_TEST_SUITE (DecayTruth, DecayAlgorithms);

TYPED_TEST (DecayTruth, MeasuredRt60MatchesTheSetting)
{
    constexpr double fs = 48000.0;
    // Damping at 20 kHz and no modulation, so the tail decays through its decay gains alone.
    for (float decay : { 1.0f, 3.0f })
    {
        typename TestFixture::Params p;
        p.decay = decay;
        p.damping = 20000.0f;
        p.modulation = 0.0f;
        auto a = TestFixture::make (fs, p);
        // The response lasts 2.5 times the setting: 3 s decay gives 360000 samples at 48 kHz,
        // enough for the energy curve to pass -35 dB.
        const auto ir = render (*a, StereoSignal::impulse ((size_t) (2.5 * decay * fs)));
        const double rt60 = measureRt60 (ir, fs);
        // A 20 % tolerance: a 3 s setting accepts 2.4 to 3.6 s.
        EXPECT_NEAR (rt60, decay, 0.2 * decay) << "decay " << decay;
    }
}

// Runs `fast` in uneven blocks and `slow` sample by sample over the same input, calling
// change (algorithm) on both halfway, and returns the largest difference relative to the peak.
template <typename Fast, typename Slow, typename Change>
float relativeDifference (Fast& fast, Slow& slow, const StereoSignal& input, Change&& change)
{
    StereoSignal out (input.size());
    float maxError = 0.0f, peak = 0.0f;
    // Block sizes cycle through these six so block boundaries fall at uneven points.
    const size_t blocks[] = { 1, 17, 64, 100, 256, 3 };
    const size_t half = input.size() / 2;
    bool changed = false;
    for (size_t offset = 0, b = 0; offset < input.size(); ++b)
    {
        // The change happens only when offset lands exactly on half, which the limit below
        // guarantees.
        if (!changed && offset == half)
        {
            change (fast);
            change (slow);
            changed = true;
        }
        // Before the change, blocks are clipped at half: with 28800 samples, the block reaching
        // 14400 is cut short there.
        const size_t limit = changed ? input.size() : half;
        const size_t n = std::min (blocks[b % 6], limit - offset);
        fast.process (input.left.data() + offset,
                      input.right.data() + offset,
                      out.left.data() + offset,
                      out.right.data() + offset,
                      (int) n);
        for (size_t i = offset; i < offset + n; ++i)
        {
            float l, r;
            // The reference runs one sample at a time through its scalar process overload.
            slow.process (input.left[i], input.right[i], l, r);
            maxError = std::max ({ maxError, std::abs (l - out.left[i]), std::abs (r - out.right[i]) });
            peak = std::max ({ peak, std::abs (l), std::abs (r) });
        }
        offset += n;
    }
    // The error is relative to the reference's peak; a silent reference returns 1, so it fails
    // every tolerance rather than passing on nothing.
    return peak > 0.0f ? maxError / peak : 1.0f;
}

TEST (RoomReverb, BlockwiseFormMatchesTheScalarFormulas)
{
    for (double fs : { 22050.0, 48000.0, 96000.0 })
    {
        RoomReverb::Params p;
        p.modulation = 1.0f;
        RoomReverb room;
        room.setParams (p, true);
        room.prepare (fs);
        // The reference is built from the same parameters at the same rate.
        reference::Room slow (fs, p);
        // Halfway the size moves, so the lines and taps glide through the rest of the run.
        const float error = relativeDifference (room,
                                                slow,
                                                StereoSignal::noise ((size_t) (0.6 * fs), 5, 0.5f),
                                                [] (auto& algorithm)
                                                {
                                                    RoomReverb::Params q;
                                                    q.modulation = 1.0f;
                                                    q.size = 0.47f;
                                                    q.character = 0.8f;
                                                    algorithm.setParams (q, false);
                                                });
        // The block form may differ from the scalar formulas by less than 1e-4 of the peak.
        EXPECT_LT (error, 1.0e-4f) << fs;
    }
}

TEST (PlateReverb, CachedReadsMatchTheScalarFormulas)
{
    // Without modulation the arithmetic is the formulas' own; with it, the LFO's polynomial sine
    // (within about 1e-7 of std::sin) moves the reads slightly and the tank carries that along.
    for (auto [modulation, tolerance] : { std::pair{ 0.0f, 1.0e-5f }, std::pair{ 1.0f, 5.0e-4f } })
        for (double fs : { 22050.0, 48000.0, 96000.0 })
        {
            PlateReverb::Params p;
            p.modulation = modulation;
            PlateReverb plate;
            plate.setParams (p, true);
            plate.prepare (fs);
            reference::Plate slow (fs, p);
            // The change does nothing here, so the whole run compares steady settings.
            const float error =
                relativeDifference (plate, slow, StereoSignal::noise ((size_t) (0.6 * fs), 9, 0.5f), [] (auto&) {});
            EXPECT_LT (error, tolerance) << fs << " Hz, modulation " << modulation;
        }
}

//==============================================================================
TEST (VectorMath, PeakMagnitudeIsTheScalarMaximumAndPassesOverNaN)
{
    // Every length around the four-lane groups, with the largest magnitude (negative) in the
    // vector part or in the remainder, and NaNs in both.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Lengths 0 to 11 cover full groups of four with remainders 0 to 3; for n = 0 the inner loop
    // still runs once.
    for (int n = 0; n <= 11; ++n)
        for (int loudAt = 0; loudAt < std::max (n, 1); ++loudAt)
        {
            std::vector<float> x ((size_t) n);
            for (int i = 0; i < n; ++i)
                x[(size_t) i] = (i % 3 == 2) ? nan : 0.1f * (float) ((i * 7) % 5) - 0.2f;
            if (n > 0)
                x[(size_t) loudAt] = -3.0f;
            // The expected value starts at the floor passed as the third argument; a NaN never
            // wins std::max here, so NaNs are skipped just as the vector form must skip them.
            float expected = 0.25f;
            for (const float v : x)
                expected = std::max (expected, std::abs (v));
            EXPECT_EQ (peakMagnitude (x.data(), n, 0.25f), expected) << n << " samples, loudest at " << loudAt;
        }
    const float allNaN[5] = { nan, nan, nan, nan, nan };
    // With nothing but NaN, the result is the floor itself.
    EXPECT_EQ (peakMagnitude (allNaN, 5, 0.5f), 0.5f);
}

TEST (VectorMath, SquareRootsAndLaneBitsMatchTheScalarOnes)
{
    const float values[] = { 0.0f, 1.0e-30f, 2.0f, 0.3f, 1.0e6f, 7.0f, 123.456f, 1.0e-7f };
    // Two groups of four, spanning zero, tiny, huge and ordinary values.
    for (size_t i = 0; i + 4 <= std::size (values); i += 4)
    {
        const Float4 roots = sqrt4 (load4 (values + i));
        for (size_t lane = 0; lane < 4; ++lane)
            EXPECT_EQ (roots[lane], std::sqrt (values[i + lane])) << values[i + lane];
    }
    for (unsigned bits = 0; bits < 16; ++bits)
    {
        // Lane k is non-zero exactly when bit k is set, so the comparison mask must pack back into
        // bits; e.g. 5 sets lanes 0 and 2.
        const Float4 lanes{ (float) (bits & 1), (float) (bits & 2), (float) (bits & 4), (float) (bits & 8) };
        EXPECT_EQ (laneBits (lanes > splat4 (0.0f)), bits);
    }
}

TEST (VectorMath, AdvancePhase4StepsEachLaneAsTheScalarPhase)
{
    // Increments of every size the LFOs use and beyond, through many wraps past two pi.
    Float4 phases{ 0.0f, 6.2f, 3.0f, 6.28318f };
    const Float4 increments{ 1.0e-4f, 0.013f, 0.37f, 1.9f };
    // A scalar copy of each lane's starting phase, stepped alongside.
    float scalar[4] = { phases[0], phases[1], phases[2], phases[3] };
    for (int step = 0; step < 5000; ++step)
    {
        phases = advancePhase4 (phases, increments);
        for (size_t lane = 0; lane < 4; ++lane)
        {
            scalar[lane] = FastMath::advancePhase (scalar[lane], increments[lane]);
            // ASSERT stops at the first mismatch so 5000 steps do not flood the output.
            ASSERT_EQ (phases[lane], scalar[lane]) << "lane " << lane << ", step " << step;
        }
    }
}

//==============================================================================
TEST (RoomReverb, HadamardIsTheSylvesterMatrix)
{
    std::array<float, 8> v{ 0.3f, -1.2f, 0.7f, 2.0f, -0.4f, 0.9f, 1.5f, -0.8f };
    std::array<float, 8> expected{};
    // Entry (i, j) of the unnormalised Sylvester matrix is +1 when i & j has an even bit count,
    // else -1; e.g. i = 3, j = 1 gives 1, one bit, so -1.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            expected[(size_t) i] += (__builtin_popcount ((unsigned) (i & j)) % 2 == 0 ? 1.0f : -1.0f) * v[(size_t) j];
    // The eight values travel as two four-lane halves, which applyHadamard transforms in place.
    Float4 low{ v[0], v[1], v[2], v[3] }, high{ v[4], v[5], v[6], v[7] };
    RoomReverb::applyHadamard (low, high);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (low[i], expected[i], 1.0e-5f) << i;
        EXPECT_NEAR (high[i], expected[i + 4], 1.0e-5f) << i + 4;
    }
}

TEST (RoomReverb, SizeScalesLinesAndTaps)
{
    constexpr double fs = 48000.0;
    RoomReverb room;
    room.prepare (fs);
    // At size 0 lines scale by 0.3 and taps by 0.35; at size 1 by 1.5 and 1.55.
    for (auto [size, lineScale, tapScale] : { std::tuple{ 0.0f, 0.3, 0.35 }, std::tuple{ 1.0f, 1.5, 1.55 } })
    {
        RoomReverb::Params p;
        p.size = size;
        room.setParams (p, true);
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR (room.getTargetLineDelay (k), RoomReverb::lineBaseMs[(size_t) k] * 1e-3 * lineScale * fs, 0.01);
        for (int k = 0; k < 12; ++k)
        {
            EXPECT_NEAR (room.getTargetTapDelay (k, false), RoomReverb::tapTimeMsL[(size_t) k] * 1e-3 * tapScale * fs, 0.01);
            EXPECT_NEAR (room.getTargetTapDelay (k, true), RoomReverb::tapTimeMsR[(size_t) k] * 1e-3 * tapScale * fs, 0.01);
        }
    }
}

TEST (RoomReverb, ParameterEnds)
{
    RoomReverb room;
    room.prepare (48000.0);
    RoomReverb::Params p;
    p.decay = 20.0f;
    p.size = 0.0f;
    room.setParams (p, true);
    for (int k = 0; k < 8; ++k)
        EXPECT_LE (room.getTargetDecayGain (k), 0.99995f);

    p.character = 0.0f;
    room.setParams (p, true);
    // Character 0 gives early 0.12 and late 1.0; character 1 gives early 1.47 and late 0.6.
    EXPECT_NEAR (room.getTargetEarlyLevel(), 0.12f, 1e-6f);
    EXPECT_NEAR (room.getTargetLateLevel(), 1.0f, 1e-6f);
    p.character = 1.0f;
    room.setParams (p, true);
    EXPECT_NEAR (room.getTargetEarlyLevel(), 1.47f, 1e-6f);
    EXPECT_NEAR (room.getTargetLateLevel(), 0.6f, 1e-6f);

    p.modulation = 0.0f;
    room.setParams (p, true);
    EXPECT_EQ (room.getTargetModulationDepth(), 0.0f);
    p.modulation = 1.0f;
    room.setParams (p, true);
    // Full modulation is 0.8 ms of depth: 38.4 samples at 48 kHz.
    EXPECT_NEAR (room.getTargetModulationDepth(), 0.0008f * 48000.0f, 1e-3f);

    p.damping = 20000.0f;
    room.setParams (p, true);
    // A coefficient of 1 means damping is off: 20 kHz at 48 kHz, and 0.49 of the rate at 22050 Hz,
    // both reach it.
    EXPECT_EQ (room.getDampingCoefficient(), 1.0f);
    RoomReverb lowRate;
    lowRate.prepare (22050.0);
    p.damping = 0.49f * 22050.0f;
    lowRate.setParams (p, true);
    EXPECT_EQ (lowRate.getDampingCoefficient(), 1.0f);
    p.damping = 7000.0f;
    room.setParams (p, true);
    // Lower cutoffs follow the one-pole form: 7000 Hz at 48 kHz gives 1 - exp(-0.916), about
    // 0.600.
    EXPECT_NEAR (room.getDampingCoefficient(), 1.0 - std::exp (-2.0 * M_PI * 7000.0 / 48000.0), 1e-6);
}

TEST (RoomReverb, FirstEarlyReflectionArrivesAtTheFirstTap)
{
    constexpr double fs = 48000.0;
    for (float size : { 0.0f, 0.5f, 1.0f })
    {
        RoomReverb room;
        RoomReverb::Params p;
        p.size = size;
        // Here params go in before prepare, on a fresh engine for each size.
        room.setParams (p, true);
        room.prepare (fs);
        const auto out = render (room, StereoSignal::impulse (4000));
        size_t first = 0;
        while (first < out.size() && out.left[first] == 0.0f)
            ++first;
        // At size 0.5 the scale is 0.95, so the first tap is 3.1e-3 * 0.95 * 48000 = 141.36
        // samples, and the test expects the impulse at 142 - 2 = 140.
        const double tapScale = 0.35 + size * 1.2;
        const double tapDelay = 3.1e-3 * tapScale * fs;
        // A tap of delay 1 reads the sample just written; linear interpolation lets the impulse
        // show one sample before the tap's whole delay.
        EXPECT_EQ (first, (size_t) std::ceil (tapDelay) - 2) << "size " << size;
    }
}

//==============================================================================
TEST (PlateReverb, ParameterEnds)
{
    PlateReverb plate;
    // At the reference rate the mappings compare against fixed numbers.
    plate.prepare (PlateReverb::referenceRate);
    PlateReverb::Params p;
    p.size = 0.0f;
    p.character = 0.0f;
    p.modulation = 0.0f;
    plate.setParams (p, true);
    // Size 0 maps to a scale of 0.45, and size 1 to 1.55.
    EXPECT_NEAR (plate.getTargetSizeScale(), 0.45f, 1e-6f);
    const std::array<float, 4> character0{ 0.45f, 0.37485f, 0.45f, 0.30f };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (plate.getTargetDiffusions()[i], character0[i], 1e-5f) << i;
    EXPECT_EQ (plate.getTargetModulationDepth(), 0.0f);

    p.size = 1.0f;
    p.character = 1.0f;
    p.decay = 0.2f;
    plate.setParams (p, true);
    EXPECT_NEAR (plate.getTargetSizeScale(), 1.55f, 1e-6f);
    const std::array<float, 4> character1{ 0.82f, 0.68306f, 0.76f, 0.59f };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (plate.getTargetDiffusions()[i], character1[i], 1e-5f) << i;
    // A 0.2 s decay at the largest size leaves a gain near 6.1e-5.
    EXPECT_NEAR (plate.getTargetDecayGain(), 6.1e-5f, 0.2e-5f);

    p.decay = 20.0f;
    p.size = 0.0f;
    plate.setParams (p, true);
    // The longest decay at the smallest size stays at or below sqrt (0.99995).
    EXPECT_LE (plate.getTargetDecayGain(), std::sqrt (0.99995f));

    PlateReverb at48k;
    at48k.prepare (48000.0);
    p.modulation = 1.0f;
    p.damping = 20000.0f;
    at48k.setParams (p, true);
    // Full modulation at 48 kHz is about 38.7 samples, and 20 kHz damping switches the filter off.
    EXPECT_NEAR (at48k.getTargetModulationDepth(), 38.7f, 0.05f);
    EXPECT_EQ (at48k.getDampingCoefficient(), 1.0f);
}

TEST (PlateReverb, OutputStartsAfterTheDiffusersAndShortestTap)
{
    // The first output needs the input diffusers and the tank's shortest path to a tap; nothing
    // may leak through before the input has reached the tank.
    constexpr double fs = 48000.0;
    PlateReverb plate;
    plate.prepare (fs);
    const auto out = render (plate, StereoSignal::impulse (24000));
    size_t first = 0;
    // The first sample that is non-zero on either channel.
    while (first < out.size() && out.left[first] == 0.0f && out.right[first] == 0.0f)
        ++first;
    // Output must be at least one sample late, yet start within 2400 samples (50 ms at 48 kHz) and
    // reach a peak above 1e-3.
    EXPECT_GT (first, 0u);
    EXPECT_LT (first, 2400u);
    EXPECT_GT (out.peak(), 1.0e-3f);
}

//==============================================================================

TEST (SpringReverb, RunWiseChainMatchesTheScalarFormulas)
{
    // Five rates up to 192 kHz, so every stretch the engine picks is exercised.
    for (double fs : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SpringReverb::Params p;
        p.modulation = 1.0f;
        p.decay = 5.0f;
        SpringReverb spring;
        spring.setParams (p, true);
        spring.prepare (fs);
        reference::Spring reference (fs, p);

        const auto input = StereoSignal::noise ((size_t) (0.5 * fs), 3, 0.5f);
        const auto fast = render (spring, input, 100); // blocks that do not divide into runs
        float maxError = 0.0f, peak = 0.0f;
        for (size_t i = 0; i < input.size(); ++i)
        {
            float l, r;
            reference.process (input.left[i], input.right[i], l, r);
            maxError = std::max ({ maxError, std::abs (l - fast.left[i]), std::abs (r - fast.right[i]) });
            // The peak is taken from the left channel only and scales the tolerance below.
            peak = std::max (peak, std::abs (l));
        }
        EXPECT_GT (peak, 0.01f) << fs;
        // The run-wise chain may differ by at most a millionth of that peak.
        EXPECT_LE (maxError, 1.0e-6f * peak) << fs;
    }
}

TEST (SpringReverb, ParameterEnds)
{
    SpringReverb spring;
    spring.prepare (48000.0);
    // At 48 kHz springs 0 and 1 stretch by 6 and spring 2 by 5.
    EXPECT_EQ (spring.getStretch (0), 6);
    EXPECT_EQ (spring.getStretch (1), 6);
    EXPECT_EQ (spring.getStretch (2), 5);

    SpringReverb::Params p;
    p.character = 0.0f;
    p.decay = 20.0f;
    p.size = 0.0f;
    spring.setParams (p, true);
    // Character 0 gives a drip of 0.42 and character 1 gives 0.75, the same 0.42 + 0.33 *
    // character used below.
    EXPECT_NEAR (spring.getTargetDrip(), 0.42f, 1e-6f);
    // The shortest spring would exceed the cap at the longest decay; none ever does.
    EXPECT_EQ (spring.getTargetGain (0), 0.985f);
    EXPECT_LE (spring.getTargetGain (1), 0.985f);
    EXPECT_LE (spring.getTargetGain (2), 0.985f);

    // A stronger drip shortens the chain's low-frequency delay and so the loop: at a short decay
    // the gains are then higher.
    p.decay = 1.0f;
    spring.setParams (p, true);
    const float gainDrip0 = spring.getTargetGain (0);
    p.character = 1.0f;
    spring.setParams (p, true);
    EXPECT_NEAR (spring.getTargetDrip(), 0.75f, 1e-6f);
    EXPECT_GT (spring.getTargetGain (0), gainDrip0);

    // Damping at or above a spring's transition frequency (4000, 4000, 4800 Hz) switches it off.
    p.damping = 4000.0f;
    spring.setParams (p, true);
    EXPECT_EQ (spring.getDampingCoefficient (0), 1.0f);
    EXPECT_EQ (spring.getDampingCoefficient (1), 1.0f);
    EXPECT_LT (spring.getDampingCoefficient (2), 1.0f);
    p.damping = 4800.0f;
    spring.setParams (p, true);
    EXPECT_EQ (spring.getDampingCoefficient (2), 1.0f);
}

TEST (SpringReverb, SameSeedAfterResetGivesTheSameOutput)
{
    SpringReverb::Params p;
    p.modulation = 1.0f;
    SpringReverb spring;
    spring.setParams (p, true);
    spring.prepare (48000.0);
    const auto input = StereoSignal::noise (30000, 11, 0.5f);
    const auto first = render (spring, input);
    spring.reset();
    const auto second = render (spring, input);
    // Bit-exact equality: reset must return every random source to its starting state as well as
    // clear the lines.
    EXPECT_EQ (first.left, second.left);
    EXPECT_EQ (first.right, second.right);
}

TEST (SpringReverb, NoModulationKeepsDelaysFixed)
{
    SpringReverb::Params p;
    p.modulation = 0.0f;
    SpringReverb spring;
    spring.setParams (p, true);
    spring.prepare (48000.0);
    // Spring 0's delay before any audio has run.
    const float delay0 = spring.getCurrentDelay (0);
    for (int block = 0; block < 40; ++block) // well past several noise draws
    {
        render (spring, StereoSignal::noise (2048, (unsigned) block, 0.5f));
        for (int s = 0; s < 3; ++s)
            ASSERT_EQ (spring.getNoise (s), 0.0f);
    }
    EXPECT_EQ (spring.getCurrentDelay (0), delay0);
}

TEST (SpringReverb, ImpulseArrivesAfterTwiceTheDelayPlusTheChain)
{
    constexpr double fs = 48000.0;
    SpringReverb::Params p;
    p.modulation = 0.0f;
    SpringReverb spring;
    spring.setParams (p, true);
    spring.prepare (fs);
    const auto out = render (spring, StereoSignal::impulse (8000));

    // The delay is in samples; at character 0 and stretch 6 the chain adds 80 * 6 * 0.58 / 1.42,
    // about 196 samples.
    const double d0 = spring.getTargetDelay (0);
    const double a = 0.42 + 0.33 * p.character;
    const double chainDelay = 80.0 * spring.getStretch (0) * (1.0 - a) / (1.0 + a);
    const float peak = out.peak();
    size_t onset = 0;
    // Onset is the first left sample reaching 1 % of the whole output's peak.
    while (onset < out.size() && std::abs (out.left[onset]) < 0.01f * peak)
        ++onset;
    // Onset must come after two passes of the spring's delay and before two passes plus two trips
    // through the chain.
    EXPECT_GT ((double) onset, 2.0 * d0);
    EXPECT_LT ((double) onset, 2.0 * d0 + 2.0 * chainDelay);
}
