/*
 * Checks that the engine's per-block stages give the same samples however a buffer is split, and
 * that their timing rules hold, for the clear fade, output mix, width and ducking, algorithm
 * hand-over and idle detection. Each test builds a fresh stage, prepares it at one fixed rate and
 * drives it through inChunks, so one buffer reaches the stage as consecutive blocks of a chosen
 * length. Outputs from several chunk lengths are gathered and compared bit for bit with the first.
 * Any state a stage fails to carry from one call to the next therefore shows up as a sample
 * mismatch. The ThrowingProcess shape and the static_asserts check the isReverbAlgorithm concept
 * at compile time.
 */
#include <gtest/gtest.h>

#include "AlgorithmTestHelpers.h"
#include "engine/AlgorithmSet.h"
#include "engine/ClearFade.h"
#include "engine/Idling.h"
#include "engine/OutputMix.h"
#include "engine/WidthAndDuck.h"

namespace
{
// Every stage is prepared at this rate, and every seconds-to-samples conversion below uses it.
constexpr double rate = 48000.0;

// Calls process (offset, length) over total samples in chunks of the given length.
template <typename Process>
void inChunks (size_t total, size_t chunk, Process&& process)
{
    // The last call gets the remainder: total 10 and chunk 4 give (0, 4), (4, 4), (8, 2).
    for (size_t offset = 0; offset < total; offset += chunk)
        process (offset, (int) std::min (chunk, total - offset));
}

// An algorithm's interface with one promise broken: process may throw.
struct ThrowingProcess
{
    void prepare (double);
    void reset() noexcept;
    void setParams (const AlgorithmParams&, bool) noexcept;
    void process (const float*, const float*, float*, float*, int);
    bool holdsSignalAbove (float) const noexcept;
    void clearSignal() noexcept;
    bool isSettled() const noexcept;
    void advanceSilently (int) noexcept;
};
// Only declarations are needed, because the concept is checked at compile time and no member is
// ever called.
static_assert (!isReverbAlgorithm<ThrowingProcess>);
// A stage with a different interface must not pass for an algorithm either.
static_assert (!isReverbAlgorithm<OutputMix>);
} // namespace

TEST (Stages, ClearFadeIsAStraightLineToNothingAcrossChunks)
{
    // From one-sample blocks up to a typical host block, with an odd length in between.
    for (const size_t chunk : { 1u, 7u, 64u, 256u })
    {
        SCOPED_TRACE (chunk);
        ClearFade fade;
        fade.prepare (rate);
        // The fade length in samples, used to predict the gain of every sample.
        const auto length = (size_t) std::lround (ClearFade::fadeSeconds * rate);
        for (int round = 0; round < 2; ++round) // a second clear fades from the start again
        {
            fade.start();
            // The 300 spare samples cover the rounding up to a whole chunk (at most 255 here), so
            // the fade always ends inside the buffer.
            StereoSignal wet (length + 300);
            std::fill (wet.left.begin(), wet.left.end(), 1.0f);
            std::fill (wet.right.begin(), wet.right.end(), -0.5f);
            int finished = 0;
            size_t finishedAfter = 0;
            inChunks (wet.size(),
                      chunk,
                      [&] (size_t offset, int n)
                      {
                          // Once the fade has ended, later chunks are left as they are.
                          if (!fade.isActive())
                              return;
                          fade.process (wet.left.data() + offset, wet.right.data() + offset, n);
                          // finish is expected to report the end exactly once, and the end of that
                          // chunk is recorded.
                          if (fade.finish())
                          {
                              ++finished;
                              finishedAfter = offset + (size_t) n;
                          }
                      });
            EXPECT_EQ (finished, 1);
            EXPECT_FALSE (fade.isActive());
            // The end is reported after the chunk holding the last faded sample: with a length of
            // 100 and a chunk of 64, (100 + 63) / 64 * 64 = 128.
            EXPECT_EQ (finishedAfter, (length + chunk - 1) / chunk * chunk) << "the chunk in which it reached nothing";
            for (size_t i = 0; i < finishedAfter; ++i)
            {
                // Sample i has gain (length - 1 - i) / length, so the first sample already drops
                // by 1 / length and sample length - 1 reaches 0. With length 4 the gains are 0.75,
                // 0.5, 0.25, 0, and the rest of the finishing chunk stays 0.
                const float expected = i + 1 < length ? (float) (length - 1 - i) / (float) length : 0.0f;
                ASSERT_NEAR (wet.left[i], expected, 1.0e-6f) << i;
                // The right channel follows the same gain, so both sides share one fade.
                ASSERT_NEAR (wet.right[i], -0.5f * expected, 1.0e-6f) << i;
            }
        }
    }
}

TEST (Stages, OutputMixGivesTheSameSamplesInAnyChunking)
{
    // At rest it mixes four samples a register; gliding, sample by sample: both give the same
    // samples, and the peaks are those of what went through.
    const auto dry = StereoSignal::noise (4096, 1, 0.5f), wet = StereoSignal::noise (4096, 2, 0.8f);
    for (const bool glide : { false, true })
    {
        SCOPED_TRACE (glide ? "gliding" : "at rest");
        std::vector<StereoSignal> outputs;
        // The 256-sample run comes first and is the reference the finer chunkings must match.
        for (const size_t chunk : { 256u, 3u, 1u })
        {
            OutputMix mix;
            mix.prepare (rate);
            mix.setTargets (0.7f, -6.0f);
            // snap jumps straight to the targets, so the at-rest run has nothing left to glide.
            mix.snap();
            // New targets set after the snap start a glide from the snapped values.
            if (glide)
                mix.setTargets (0.2f, 3.0f);
            auto out = dry;
            float peakL = 0.0f, wetPeak = 0.0f;
            inChunks (out.size(),
                      chunk,
                      [&] (size_t offset, int n)
                      {
                          // Peaks are cleared every chunk, so the running maximum across chunks
                          // must still equal the largest output sample.
                          mix.clearPeaks();
                          mix.process (out.left.data() + offset,
                                       out.right.data() + offset,
                                       wet.left.data() + offset,
                                       wet.right.data() + offset,
                                       n);
                          peakL = std::max (peakL, mix.getPeakL());
                          wetPeak = std::max (wetPeak, mix.getWetPeak());
                      });
            float largestL = 0.0f;
            for (const float x : out.left)
                largestL = std::max (largestL, std::abs (x));
            // Exact equality: the reported peak is one of the output samples, not an estimate.
            EXPECT_EQ (peakL, largestL);
            EXPECT_EQ (wetPeak, wet.peak());
            // The glide is expected to be still under way after 4096 samples, while the snapped
            // mix counts as settled.
            EXPECT_EQ (mix.isSettled(), !glide);
            outputs.push_back (out);
        }
        for (const auto& out : outputs)
        {
            // Bit-for-bit equality, so the four-at-a-time and one-at-a-time paths must round
            // identically.
            EXPECT_EQ (out.left, outputs[0].left);
            EXPECT_EQ (out.right, outputs[0].right);
        }
    }
}

TEST (Stages, WidthAndDuckKeepTheEnvelopeAcrossChunks)
{
    // A loud burst, then quiet: the ducked wet is the same whether the envelope was followed in
    // one chunk or in several, and is turned down while the dry is loud.
    auto dry = StereoSignal::noise (1024, 3, 0.01f);
    // A 300-sample burst at 0.9 stands out from dry noise of 0.01.
    for (size_t i = 100; i < 400; ++i)
        dry.left[i] = dry.right[i] = 0.9f;
    const auto wet = StereoSignal::noise (1024, 4, 0.5f);
    std::vector<StereoSignal> outputs;
    for (const size_t chunk : { 256u, 64u, 5u })
    {
        WidthAndDuck stage;
        stage.prepare (rate);
        // Width 1 and full ducking, so the ducking is all that changes the wet.
        stage.setTargets (1.0f, 1.0f);
        stage.snap();
        auto out = wet;
        inChunks (out.size(),
                  chunk,
                  [&] (size_t offset, int n)
                  {
                      // Per chunk, the follower is bound to this chunk's dry samples and stepped
                      // once per sample, keep stores its state for the next chunk, and only then
                      // does process apply it to the wet.
                      auto follower = stage.follow (dry.left.data() + offset, dry.right.data() + offset);
                      for (int i = 0; i < n; ++i)
                          follower (i);
                      stage.keep (follower);
                      stage.process (out.left.data() + offset, out.right.data() + offset, n);
                  });
        outputs.push_back (out);
        // The envelope is expected to be still falling after the burst, so the stage has not
        // settled to this tolerance.
        EXPECT_FALSE (stage.isSettled (1.0e-7f));
    }
    for (const auto& out : outputs)
        EXPECT_EQ (out.left, outputs[0].left);
    // Sample 390 lies inside the burst, where the wet must drop below 30 percent.
    EXPECT_LT (std::abs (outputs[0].left[390]), std::abs (wet.left[390]) * 0.3f) << "ducked while loud";
    // Sample 50 comes before the burst, where the wet must pass within 1e-7.
    EXPECT_NEAR (std::abs (outputs[0].left[50]), std::abs (wet.left[50]), 1.0e-7f) << "untouched while quiet";

    // Width 1 without ducking leaves the pair's bits; width 0 makes it mono.
    for (const float width : { 1.0f, 0.0f })
    {
        WidthAndDuck stage;
        stage.prepare (rate);
        stage.setTargets (width, 0.0f);
        stage.snap();
        auto out = wet;
        // Only the first 256 samples are processed and compared.
        stage.process (out.left.data(), out.right.data(), 256);
        const std::vector<float> left (out.left.begin(), out.left.begin() + 256),
            right (out.right.begin(), out.right.begin() + 256);
        if (width == 1.0f)
        {
            // Width 1 and no ducking must leave the wet bit for bit.
            EXPECT_EQ (left, std::vector<float> (wet.left.begin(), wet.left.begin() + 256));
        }
        else
        {
            // At width 0 both channels carry the same samples.
            EXPECT_EQ (left, right);
        }
    }
}

TEST (Stages, AlgorithmSetLetsADeselectedAlgorithmGoOnceItHasRungOut)
{
    AlgorithmSet set;
    set.prepare (rate);
    AlgorithmParams params;
    params.decay = 0.5f;
    set.setParams (params, 1);
    // Mask bits and fades are indexed by these positions.
    const auto plate = indexOf (Algorithm::plate), room = indexOf (Algorithm::room);
    const auto noise = StereoSignal::noise (256, 5, 0.5f);
    StereoSignal wet (256);
    // Each chunk starts the set with the selected index and then processes 256 samples.
    const auto chunk = [&] (size_t selected, bool first, const StereoSignal& in)
    {
        set.startChunk (selected, params, first);
        set.process (in.left.data(), in.right.data(), wet.left.data(), wet.right.data(), 256, selected);
    };
    chunk (plate, true, noise);
    // One bit per running algorithm, so after the first chunk only PLATE runs.
    EXPECT_EQ (set.getActiveMask(), 1 << plate);
    EXPECT_EQ (set.getFade (plate), 1.0f) << "the first chunk starts at full level";

    // ROOM selected: it fades in over 20 ms while PLATE's input fades out and its tail rings on.
    const StereoSignal silence (256);
    int chunks = 0;
    size_t lastPlateSound = 0;
    // Runs until ROOM is the only one left, capped at 1000 chunks, about 5.3 seconds.
    while (set.getActiveMask() != 1 << room && chunks < 1000)
    {
        // Noise feeds the first 8 chunks (about 43 ms) and silence after that, so PLATE's tail has
        // to die away on its own.
        chunk (room, false, chunks < 8 ? noise : silence);
        ++chunks;
        // Records the last chunk in which PLATE was still running and still audible.
        if (set.getActiveMask() & (1 << plate) && set.getChunkPeak (plate) >= 1.0e-5f)
            lastPlateSound = (size_t) chunks;
    }
    EXPECT_EQ (set.getFade (room), 1.0f);
    EXPECT_EQ (set.getFade (plate), 0.0f);
    ASSERT_LT (chunks, 1000) << "PLATE was never let go";
    // Time from PLATE's last audible chunk until it was let go.
    const double silentSeconds = (double) ((size_t) chunks - lastPlateSound) * 256.0 / rate;
    EXPECT_GT (silentSeconds, AlgorithmSet::releaseSeconds);
    // Let go after the release time and within one more chunk (5.3 ms), with a 1 percent margin.
    EXPECT_LT (silentSeconds, AlgorithmSet::releaseSeconds + 256.0 / rate * 1.01);
    EXPECT_GT (lastPlateSound, 8u) << "PLATE's tail rang on after its input faded";
}

TEST (Stages, IdlingChecksAfterAFrameOfSilenceAndThenEveryFiftyMilliseconds)
{
    Idling idling;
    idling.prepare (rate);
    const int frame = 2048, chunk = 256;
    // Every check is for one 256-sample chunk against a 2048-sample frame.
    const auto due = [&] (bool silent, bool quiet = true) { return idling.checkDue (silent, chunk, frame, quiet); };
    // The first 7 silent chunks, 1792 samples, are short of a frame.
    for (int i = 0; i < frame / chunk - 1; ++i)
        EXPECT_FALSE (due (true)) << i;
    // The eighth chunk would complete the frame, but a loud output keeps the check waiting.
    EXPECT_FALSE (due (true, false)) << "a loud output waits";
    EXPECT_TRUE (due (true));
    // After a check, the next one waits a full interval.
    idling.waitForNextCheck();
    int waited = 0;
    // Counts the samples of the chunks that come before the check is due.
    while (!due (true))
        waited += chunk;
    EXPECT_GE (waited, (int) (Idling::checkIntervalSeconds * rate));
    // The wait is at least the interval and ends within the chunk that crosses it.
    EXPECT_LT (waited, (int) (Idling::checkIntervalSeconds * rate) + chunk);

    // Idle with these settings, until the input, the settings or a watcher differ.
    EngineSettings settings;
    // Idling holds the settings it started with, and staysIdle compares against them.
    idling.start (settings);
    EXPECT_TRUE (idling.staysIdle (true, settings, false));
    // Input that is not silent ends idling, so isIdle then reports false.
    EXPECT_FALSE (idling.staysIdle (false, settings, false));
    EXPECT_FALSE (idling.isIdle());
    // Each case restarts, because the previous call ended idling.
    idling.start (settings);
    auto other = settings;
    other.decay += 1.0f;
    EXPECT_FALSE (idling.staysIdle (true, other, false));
    idling.start (settings);
    EXPECT_FALSE (idling.staysIdle (true, settings, true));
    idling.start (settings);
    // Disallowing idling ends it and keeps further checks from coming due.
    idling.setAllowed (false);
    EXPECT_FALSE (idling.isIdle());
    EXPECT_FALSE (due (true));
}
