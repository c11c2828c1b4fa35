/*
 * Tests SmartHarmonicFilter, which analyses a dry signal and cuts the bins of a wet tail that
 * clash with it. Signals are functions from sample index to value. SmartRig prepares a filter at a
 * rate, sets its switch and strength, and each run renders that many seconds of dry and wet,
 * passes them to processBlock in one call and appends the output. The analysis tests check frame
 * size, peaks, tonality, levels and note detection and hold. The filter tests check the one-frame
 * latency, the cut and its release, the published snapshot and the FFT against a direct DFT.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "engine/smart/SmartHarmonicFilter.h"

namespace
{
using Signal = std::function<float (int)>;

Signal sine (double hz, double fs, float amplitude)
{
    // Phase is computed in double from the absolute index and narrowed only for each sample.
    return [=] (int i) { return amplitude * (float) std::sin (2.0 * M_PI * hz * i / fs); };
}

Signal silence()
{
    return [] (int) { return 0.0f; };
}

// Owns one filter and the growing left and right output; runs can be chained, so dry and wet can
// change from one run to the next.
struct SmartRig
{
    double fs;
    SmartHarmonicFilter smart;
    // Absolute sample index across runs, so a signal passed to several runs continues without a
    // phase jump.
    int time = 0;
    std::vector<float> outL, outR;

    explicit SmartRig (double rate, bool on = true, float strength = 1.0f) : fs (rate)
    {
        smart.prepare (fs);
        smart.setSwitch (on, strength);
    }

    // Runs `seconds` of a dry signal (both channels) and a wet signal (both channels), keeping
    // the processed wet.
    void run (double seconds, const Signal& dry, const Signal& wet)
    {
        // Rounded to whole samples: 0.5 s at 48 kHz is 24000.
        const int n = (int) std::lround (seconds * fs);
        std::vector<float> d ((size_t) n), w ((size_t) n);
        for (size_t i = 0; i < (size_t) n; ++i, ++time)
        {
            d[i] = dry (time);
            w[i] = wet (time);
        }
        const size_t start = outL.size();
        outL.resize (start + (size_t) n);
        outR.resize (start + (size_t) n);
        // Wet goes to the first pair, with the same buffer for both channels, and dry to the
        // second; the whole run is one block, however many hops it spans.
        smart.processBlock (w.data(), w.data(), d.data(), d.data(), outL.data() + start, outR.data() + start, n);
    }

    // Nearest bin to a frequency, used to read the cut at a tone's bin.
    int binOf (double hz) const { return (int) std::lround (hz / smart.getBinHz()); }
};
} // namespace

TEST (SmartAnalysis, FrameLengthFollowsTheRate)
{
    // At 44.1 and 48 kHz the frame is 2048 samples; it halves at 22.05 kHz and doubles at 96 kHz,
    // and each hop is a quarter of it.
    const std::pair<double, int> cases[] = { { 22050.0, 1024 }, { 44100.0, 2048 }, { 48000.0, 2048 }, { 96000.0, 4096 } };
    for (auto [fs, n] : cases)
    {
        SmartHarmonicFilter smart;
        smart.prepare (fs);
        EXPECT_EQ (smart.getFftSize(), n) << fs;
        EXPECT_EQ (smart.getHopSize(), n / 4) << fs;
    }
}

TEST (SmartAnalysis, PureSineIsOneTonalPartialAndItsOwnFundamental)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        SmartRig rig (fs);
        // Half a second of a 440 Hz dry at amplitude 0.1 and no wet: many frames.
        rig.run (0.5, sine (440.0, fs, 0.1f), silence());
        const auto& s = rig.smart;
        ASSERT_EQ (s.getAnalysis().getNumPeaks(), 1) << fs;
        EXPECT_NEAR (s.getAnalysis().getPeakHz (0), 440.0f, 2.0f) << fs;
        EXPECT_GT (s.getAnalysis().getTonality(), 0.95f) << fs;
        // For a loud tone the peak's weight is the full tonality; the quiet tone below gets half.
        EXPECT_NEAR (s.getAnalysis().getPeakWeight (0), s.getAnalysis().getTonality(), 1e-4f) << fs;
        // Amplitude 0.1 reads as 20·log10(0.1) = −20 dB, so the level is measured from the peak
        // amplitude.
        EXPECT_NEAR (s.getAnalysis().getDryLevelDb(), -20.0f, 0.5f) << fs;
        EXPECT_NEAR (s.getAnalysis().getNoteHz(), 440.0f, 1.0f) << fs;
        EXPECT_TRUE (s.getAnalysis().isNoteHeld()) << fs;

        // The published snapshot must agree with the analysis.
        const auto snapshot = s.getPublished().copy();
        EXPECT_EQ (snapshot.numPartials, 1);
        EXPECT_NEAR (snapshot.partialHz[0], 440.0f, 2.0f);
        EXPECT_TRUE (snapshot.noteHeld);
        EXPECT_TRUE (snapshot.smartOn);
    }
}

TEST (SmartAnalysis, WhiteNoiseIsNotTonal)
{
    constexpr double fs = 48000.0;
    // A fixed seed makes the noise, and so the result, repeat.
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    SmartRig rig (fs);
    rig.run (
        0.5, [&] (int) { return dist (rng); }, silence());
    const auto& s = rig.smart;
    // Exactly zero, not merely low: noise gives no tonality, no weighted peak and no note.
    EXPECT_EQ (s.getAnalysis().getTonality(), 0.0f);
    for (int i = 0; i < s.getAnalysis().getNumPeaks(); ++i)
        EXPECT_EQ (s.getAnalysis().getPeakWeight (i), 0.0f);
    EXPECT_EQ (s.getAnalysis().getNoteHz(), 0.0f);
    EXPECT_FALSE (s.getAnalysis().isNoteHeld());
    EXPECT_EQ (s.getPublished().copy().numPartials, 0);
}

TEST (SmartAnalysis, SilenceAfterANoteReleasesTheHoldButKeepsTheNote)
{
    constexpr double fs = 48000.0;
    SmartRig rig (fs);
    rig.run (0.5, sine (330.0, fs, 0.2f), silence());
    ASSERT_TRUE (rig.smart.getAnalysis().isNoteHeld());
    EXPECT_NEAR (rig.smart.getAnalysis().getNoteHz(), 330.0f, 1.0f);

    // The last detection comes at most one frame into the silence; the hold lasts 0.35 s.
    const double frame = rig.smart.getFftSize() / fs;
    // 0.3 s is inside the hold, so the note is still held while no peaks remain and the level sits
    // at its −100 dB floor.
    rig.run (0.3, silence(), silence());
    EXPECT_TRUE (rig.smart.getAnalysis().isNoteHeld());
    EXPECT_EQ (rig.smart.getAnalysis().getNumPeaks(), 0);
    EXPECT_EQ (rig.smart.getAnalysis().getDryLevelDb(), -100.0f);
    const float note = rig.smart.getAnalysis().getNoteHz();
    EXPECT_NEAR (note, 330.0f, 1.0f);
    // Silence now totals 0.35 s plus one frame plus two hops (about 0.114 s more at 48 kHz),
    // enough for a last detection up to a frame in and for updates that come only once per hop.
    rig.run (0.05 + frame + 2.0 * rig.smart.getHopSize() / fs, silence(), silence());
    EXPECT_FALSE (rig.smart.getAnalysis().isNoteHeld());
    // The hold ends, but the last note is kept unchanged.
    EXPECT_EQ (rig.smart.getAnalysis().getNoteHz(), note);
    EXPECT_FALSE (rig.smart.getPublished().copy().noteHeld);
}

TEST (SmartAnalysis, QuietToneIsHalfWeightedAndNotPitched)
{
    constexpr double fs = 48000.0;
    SmartRig rig (fs);
    // 10^(−55/20) ≈ 0.0018, a tone at −55 dB.
    rig.run (0.5, sine (440.0, fs, std::pow (10.0f, -55.0f / 20.0f)), silence());
    const auto& s = rig.smart;
    ASSERT_EQ (s.getAnalysis().getNumPeaks(), 1);
    EXPECT_NEAR (s.getAnalysis().getDryLevelDb(), -55.0f, 0.5f);
    // This quiet tone counts half, weight about half the tonality, and no note is pitched from it.
    EXPECT_NEAR (s.getAnalysis().getPeakWeight (0), 0.5f * s.getAnalysis().getTonality(), 0.04f);
    EXPECT_EQ (s.getAnalysis().getNoteHz(), 0.0f);
    EXPECT_FALSE (s.getAnalysis().isNoteHeld());
}

TEST (SmartAnalysis, OnlyTheFortyEightLargestPeaksSurvive)
{
    constexpr double fs = 48000.0;
    SmartRig rig (fs);
    const double binHz = rig.smart.getBinHz();
    // Sixty partials on bin centres six bins apart, growing louder with frequency: the picking runs
    // upwards, so the last twelve must displace the first (quietest) twelve.
    constexpr int count = 60;
    // Partial p sits on bin 10 + 6p (10 to 364) with amplitude 0.004·(1 + 0.05p), rising from
    // 0.004 to about 0.0158.
    rig.run (
        0.3,
        [&] (int i)
        {
            float sum = 0.0f;
            for (int p = 0; p < count; ++p)
                sum += 0.004f * (1.0f + 0.05f * p) * (float) std::sin (2.0 * M_PI * (10 + 6 * p) * binHz * i / fs);
            return sum;
        },
        silence());
    const auto& s = rig.smart;
    // 48 are kept, and the loudest are p = 12 to 59.
    ASSERT_EQ (s.getAnalysis().getNumPeaks(), 48);
    std::vector<int> bins;
    for (int i = 0; i < 48; ++i)
        bins.push_back ((int) std::lround (s.getAnalysis().getPeakHz (i) / binHz));
    // Sorted because the order in which peaks are reported is not what is checked.
    std::sort (bins.begin(), bins.end());
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ (bins[(size_t) i], 10 + 6 * (i + 12)) << i;
}

//==============================================================================
TEST (SmartFilter, StrengthZeroDelaysTheTailByExactlyOneFrame)
{
    constexpr double fs = 48000.0;
    SmartRig rig (fs, true, 0.0f);
    const int n = rig.smart.getFftSize();
    constexpr int impulseAt = 1000;
    // The dry sine keeps the analysis busy; the wet is a unit impulse at sample 1000.
    rig.run (0.5, sine (440.0, fs, 0.3f), [] (int i) { return i == impulseAt ? 1.0f : 0.0f; });
    for (size_t i = 0; i < rig.outL.size(); ++i)
    {
        // At 48 kHz n is 2048, so the impulse must come out at sample 3048 on both channels with
        // all else silent: a latency of one frame and an unchanged tail.
        const float expected = (int) i == impulseAt + n ? 1.0f : 0.0f;
        ASSERT_NEAR (rig.outL[i], expected, 1.0e-5f) << i;
        ASSERT_NEAR (rig.outR[i], expected, 1.0e-5f) << i;
    }
}

TEST (SmartFilter, ClashingTailIsCutWhileTheNoteItselfIsProtected)
{
    constexpr double fs = 48000.0;
    SmartRig rig (fs, true, 1.0f);
    // One second of a 440 Hz note against a 494 Hz tail, both at 0.2.
    rig.run (1.0, sine (440.0, fs, 0.2f), sine (494.0, fs, 0.2f));
    // The tail's bin is cut by more than 17 dB while the note's own bin stays within 0.5 dB.
    EXPECT_LT (rig.smart.getCut().getGainDb (rig.binOf (494.0)), -17.0f);
    EXPECT_GT (rig.smart.getCut().getGainDb (rig.binOf (440.0)), -0.5f);
    EXPECT_LT (rig.smart.getPublished().copy().reductionDb, -6.0f);

    // The processed tail at 494 Hz has lost most of its level.
    const auto rms = [&] (size_t from, size_t to)
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += (double) rig.outL[i] * rig.outL[i];
        return std::sqrt (sum / (double) (to - from));
    };
    // RMS of a sine of amplitude 0.2: 0.2/√2 ≈ 0.141.
    const double inputRms = 0.2 / std::sqrt (2.0);
    // The last 9600 samples, 0.2 s at 48 kHz, come after the cut has settled and must be more than
    // 10 dB under the input.
    EXPECT_LT (20.0 * std::log10 (rms (rig.outL.size() - 9600, rig.outL.size()) / inputRms), -10.0);
}

TEST (SmartFilter, NothingIsCutAtOrBelow110Hz)
{
    constexpr double fs = 48000.0;
    SmartRig rig (fs, true, 1.0f);
    // A 120 Hz tail against a 100 Hz note, yet every bin up to 110 Hz must stay at exactly 0 dB.
    rig.run (1.0, sine (100.0, fs, 0.3f), sine (120.0, fs, 0.2f));
    for (int k = 0; k * rig.smart.getBinHz() <= 110.0f; ++k)
        EXPECT_EQ (rig.smart.getCut().getGainDb (k), 0.0f) << k;
}

TEST (SmartFilter, CutRecoversWithTheReleaseOnceTheDryStops)
{
    constexpr double fs = 48000.0;
    SmartRig rig (fs, true, 1.0f);
    const int bin = rig.binOf (494.0);
    rig.run (1.0, sine (440.0, fs, 0.2f), sine (494.0, fs, 0.2f));
    const float cut = rig.smart.getCut().getGainDb (bin);
    ASSERT_LT (cut, -17.0f);

    // Once the note has left the analysis frame the cut releases with a 160 ms time constant.
    const double frame = rig.smart.getFftSize() / fs;
    // One frame of silence lets the note leave the window before the reference gain is read.
    rig.run (frame, silence(), sine (494.0, fs, 0.2f));
    const float start = rig.smart.getCut().getGainDb (bin);
    rig.run (0.16, silence(), sine (494.0, fs, 0.2f));
    // One time constant of 0.16 s takes the cut to e^−1 ≈ 0.37 of its dB value, e.g. from −18 dB
    // to about −6.6 dB.
    EXPECT_NEAR (rig.smart.getCut().getGainDb (bin) / start, std::exp (-1.0f), 0.1f);
    rig.run (1.5, silence(), sine (494.0, fs, 0.2f));
    // After 1.5 s more, e^(−1.5/0.16) ≈ 8.5e−5 of the start remains, so a −18 dB cut is about
    // −0.0015 dB.
    EXPECT_GT (rig.smart.getCut().getGainDb (bin), -0.01f);
}

// Off and unwatched, SMART stops analysing the dry once its cut has faded, which nobody can hear:
// the tail comes out exactly as from a SMART that is off but watched (and so still listening).
// Switched on, it cuts a clash as fast as that one: the depth's glide sets the pace, within three
// frames, not a protection left over from before.
TEST (SmartFilter, OffAndUnwatchedItStopsListeningAndSwitchedOnCutsAsFast)
{
    constexpr double fs = 48000.0;
    SmartRig unwatched (fs, true, 1.0f), watched (fs, true, 1.0f);
    // Only the unwatched rig stops publishing, so only it may stop analysing.
    unwatched.smart.setPublishing (false);
    const auto note = sine (440.0, fs, 0.2f), clash = sine (494.0, fs, 0.2f);
    for (auto* rig : { &unwatched, &watched })
    {
        rig->run (1.0, note, clash);
        rig->smart.setSwitch (false, 1.0f);
        // Eight seconds off, long enough for the cut to fade in both rigs.
        rig->run (8.0, note, clash);
    }
    // The unwatched rig has stopped analysing; the watched one has not.
    EXPECT_EQ (unwatched.smart.getAnalysis().getNumPeaks(), 0);
    EXPECT_GT (watched.smart.getAnalysis().getNumPeaks(), 0);
    // Compares only the last second, after the fade.
    const size_t lastSecond = unwatched.outL.size() - (size_t) fs;
    for (size_t i = lastSecond; i < unwatched.outL.size(); ++i)
        ASSERT_NEAR (unwatched.outL[i], watched.outL[i], 1.0e-6f) << i;

    const int bin = unwatched.binOf (494.0);
    for (auto* rig : { &unwatched, &watched })
    {
        rig->smart.setSwitch (true, 1.0f);
        // Three frames, 6144 samples at 48 kHz.
        rig->run (3.0 * rig->smart.getFftSize() / fs, note, clash);
    }
    EXPECT_LT (unwatched.smart.getCut().getGainDb (bin), -15.0f);
    // The rig that stopped listening cuts within 1 dB of the one that kept listening.
    EXPECT_NEAR (unwatched.smart.getCut().getGainDb (bin), watched.smart.getCut().getGainDb (bin), 1.0f);
    EXPECT_GT (unwatched.smart.getCut().getGainDb (unwatched.binOf (440.0)), -0.5f);
}

TEST (SmartFilter, PublicationsAreSkippedWhileTheEditorHoldsTheLock)
{
    constexpr double fs = 48000.0;
    SmartRig rig (fs);
    // At 48 kHz a hop is 512 samples, about 10.7 ms.
    const double hop = rig.smart.getHopSize() / fs;
    rig.run (10 * hop, sine (440.0, fs, 0.1f), silence());
    const int before = rig.smart.getPublished().copy().serial;
    // One publication per hop, so ten hops give serial 10.
    EXPECT_EQ (before, 10);

    // The reader holds the value while six frames run.
    rig.smart.getPublished().read (
        [&] (const SmartHarmonicFilter::Snapshot&)
        {
            // This runs on the same thread while read holds the value, so a publish that waited
            // for the lock would never return; the test passes only if each publish is skipped.
            rig.run (6 * hop, sine (440.0, fs, 0.01f), silence());
            // The frames ran (the quieter tone is analysed) but nothing was published.
            EXPECT_NEAR (rig.smart.getAnalysis().getDryLevelDb(), -40.0f, 0.5f);
        });
    EXPECT_EQ (rig.smart.getPublished().copy().serial, before);
    rig.run (3 * hop, sine (440.0, fs, 0.01f), silence());
    // Once the lock is released, each of three hops publishes again.
    EXPECT_EQ (rig.smart.getPublished().copy().serial, before + 3);
}

TEST (SmartFilter, SnapshotShowsLevelsInDecibels)
{
    constexpr double fs = 48000.0;
    // Strength 0, so the cut readings must all be zero.
    SmartRig rig (fs, true, 0.0f);
    const double binHz = rig.smart.getBinHz();
    // Both on a bin centre: the tail at 0.25 (-12 dB), the dry at 0.1 (-20 dB).
    const double tailHz = 64 * binHz, dryHz = 20 * binHz;
    rig.run (0.5, sine (dryHz, fs, 0.1f), sine (tailHz, fs, 0.25f));
    const auto snapshot = rig.smart.getPublished().copy();
    // Log-spaced band index: 50 Hz is band 0 and 50 × 240 = 12000 Hz is band 127; 6000 Hz gives
    // 127·ln 120 / ln 240 ≈ 110.9, band 111.
    const auto bandOf = [] (double hz) { return (size_t) std::lround (127.0 * std::log (hz / 50.0) / std::log (240.0)); };
    // 20·log10(0.25) = −12.04 dB.
    EXPECT_NEAR (snapshot.tailDb[bandOf (tailHz)], -12.04f, 0.1f);
    EXPECT_NEAR (snapshot.dryDb[bandOf (dryHz)], -20.0f, 0.1f);
    EXPECT_LT (snapshot.tailDb[bandOf (6000.0)], -80.0f); // only the window's leakage
    for (float cut : snapshot.cutDb)
        EXPECT_EQ (cut, 0.0f); // strength 0 never cuts
}

TEST (SmartFilter, TransformsMatchAPlainDftToFloatRounding)
{
    // Whichever backend serves the transforms (FFTW or JUCE's own), it must agree with a
    // double-precision DFT to float rounding, forward and back.
    constexpr int order = 11, n = 1 << order;
    RealFft fft;
    fft.prepare (order);
    std::mt19937 rng (17);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> input ((size_t) n);
    for (auto& x : input)
        x = dist (rng);
    std::copy (input.begin(), input.end(), fft.time());

    fft.forward();
    double worst = 0.0;
    for (int k : { 0, 1, 7, 100, 511, 1023, 1024 })
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            re += input[(size_t) i] * std::cos (2.0 * M_PI * k * i / n);
            im -= input[(size_t) i] * std::sin (2.0 * M_PI * k * i / n);
        }
        // The spectrum is interleaved, real part of bin k at 2k and imaginary at 2k + 1, up to bin
        // n/2 = 1024, so it holds n + 2 values; the reference DFT uses e^(−i2πki/n), hence the
        // subtracted sine.
        worst = std::max ({ worst, std::abs (re - fft.spectrum()[2 * k]), std::abs (im - fft.spectrum()[2 * k + 1]) });
    }
    // The bound grows with √n: about 0.0045 here.
    EXPECT_LT (worst, 1.0e-4 * std::sqrt ((double) n)) << RealFft::backendName();

    // The round trip returns the input within 1e−5, so the inverse includes the 1/n scaling.
    fft.inverse();
    float roundTrip = 0.0f;
    for (int i = 0; i < n; ++i)
        roundTrip = std::max (roundTrip, std::abs (fft.time()[i] - input[(size_t) i]));
    EXPECT_LT (roundTrip, 1.0e-5f) << RealFft::backendName();
}

TEST (SmartAnalysis, LowAndMiddleNotesAreFoundPureOrRich)
{
    // Each note, as a pure sine and with four harmonics, at each rate: the note SMART reports is
    // within 1 % of it and held.
    const auto rich = [] (double hz, double fs)
    {
        // Harmonics 1 to 4 at 0.12/h: 0.12, 0.06, 0.04 and 0.03.
        return [=] (int i)
        {
            float v = 0.0f;
            for (int h = 1; h <= 4; ++h)
                v += (0.12f / (float) h) * (float) std::sin (2.0 * M_PI * h * hz * i / fs);
            return v;
        };
    };
    // 3 rates × 4 notes × 2 kinds = 24 cases, each with a new rig.
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
        for (const double hz : { 110.0, 196.0, 262.0, 440.0 })
            for (const bool pure : { true, false })
            {
                SmartRig rig (fs);
                // Wrapping the lambda in Signal gives both branches of ?: the same type.
                rig.run (0.6, pure ? sine (hz, fs, 0.1f) : Signal (rich (hz, fs)), silence());
                const auto& s = rig.smart;
                EXPECT_TRUE (s.getAnalysis().isNoteHeld()) << hz << " Hz, " << (pure ? "pure" : "rich") << ", " << fs;
                // 1 % of the note: ±1.1 Hz at 110 Hz, ±4.4 Hz at 440 Hz.
                EXPECT_NEAR (s.getAnalysis().getNoteHz(), hz, 0.01 * hz)
                    << hz << " Hz, " << (pure ? "pure" : "rich") << ", " << fs;
            }
}
