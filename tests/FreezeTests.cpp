#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "engine/ReverbEngine.h"

// FREEZE through the whole engine, wet only: the tail held for a minute at every rate and chunk
// size, entering and leaving without a click, nothing new let in, SMART still cutting what
// clashes with the notes played over it.
namespace
{
constexpr Algorithm allAlgorithms[] = { Algorithm::room, Algorithm::plate, Algorithm::spring };

struct FreezeRig
{
    double fs;
    int chunk;
    ReverbEngine engine;
    ReverbEngine::Settings settings;
    std::mt19937 random{ 11 };

    FreezeRig (Algorithm type, double rate, int chunkSize = 256) : fs (rate), chunk (chunkSize)
    {
        engine.prepare (fs);
        settings.type = type;
        settings.mix = 1.0f; // the wet alone
        settings.smart = false;
        settings.decay = 2.0f;
        settings.preDelay = 0.0f;
    }

    // Runs `seconds` of input made by in (the same on both channels), handing each output chunk
    // to out.
    void run (double seconds,
              const std::function<float (size_t)>& in,
              const std::function<void (const float*, const float*, int)>& out = {})
    {
        const auto total = (size_t) std::lround (seconds * fs);
        std::vector<float> l ((size_t) chunk), r ((size_t) chunk);
        for (size_t done = 0; done < total;)
        {
            const int n = (int) std::min ((size_t) chunk, total - done);
            for (int i = 0; i < n; ++i)
                l[(size_t) i] = r[(size_t) i] = in (done + (size_t) i);
            engine.processChunk (l.data(), r.data(), n, settings);
            if (out)
                out (l.data(), r.data(), n);
            lastL = l[(size_t) n - 1];
            lastR = r[(size_t) n - 1];
            done += (size_t) n;
        }
    }

    std::function<float (size_t)> noise (float amplitude)
    {
        return [this, amplitude] (size_t) { return std::uniform_real_distribution<float> (-amplitude, amplitude) (random); };
    }
    static float silence (size_t) { return 0.0f; }

    // The output's level in dB over `seconds` of input.
    double levelDb (double seconds, const std::function<float (size_t)>& in)
    {
        double sum = 0.0;
        size_t count = 0;
        run (seconds,
             in,
             [&] (const float* l, const float* r, int n)
             {
                 for (int i = 0; i < n; ++i)
                     sum += 0.5 * ((double) l[i] * l[i] + (double) r[i] * r[i]);
                 count += (size_t) n;
             });
        return 10.0 * std::log10 (sum / (double) count + 1.0e-30);
    }

    // The largest step between consecutive output samples over `seconds` of input.
    float largestStep (double seconds, const std::function<float (size_t)>& in)
    {
        float largest = 0.0f, previousL = lastL, previousR = lastR;
        run (seconds,
             in,
             [&] (const float* l, const float* r, int n)
             {
                 for (int i = 0; i < n; ++i)
                 {
                     largest = std::max ({ largest, std::abs (l[i] - previousL), std::abs (r[i] - previousR) });
                     previousL = l[i];
                     previousR = r[i];
                 }
             });
        return largest;
    }
    // The last output sample, where the next run's first step starts.
    float lastL = 0.0f, lastR = 0.0f;
};
} // namespace

// Over a minute of freeze the wet level stays within 1 dB of its level as the freeze began, for
// every algorithm at every rate, with chunk sizes from 7 to 256 samples; the idling through
// silence never drops it. A checking build, which looks for memory and undefined behaviour and
// runs many times slower, holds each case for 5 s: the minute's figure is the optimised build's.
TEST (Freeze, HoldsTheTailsLevelForAMinute)
{
#if TESSAL_CHECKING_BUILD
    constexpr int heldSeconds = 5;
#else
    constexpr int heldSeconds = 60;
#endif
    const struct
    {
        double rate;
        int chunk;
    } cases[] = { { 44100.0, 256 }, { 48000.0, 61 }, { 96000.0, 128 }, { 192000.0, 7 } };
    for (const auto algorithm : allAlgorithms)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (algorithmNames[indexOf (algorithm)]) + " at " + std::to_string ((int) c.rate)
                          + " Hz, chunks of " + std::to_string (c.chunk));
            FreezeRig rig (algorithm, c.rate, c.chunk);
            rig.run (1.0, rig.noise (0.3f));
            rig.settings.freeze = true;
            rig.run (0.5, FreezeRig::silence);
            const double began = rig.levelDb (1.0, FreezeRig::silence);
            ASSERT_GT (began, -40.0) << "a tail to hold";
            double lowest = began, highest = began;
            for (int second = 2; second <= heldSeconds; ++second)
            {
                const double level = rig.levelDb (1.0, FreezeRig::silence);
                lowest = std::min (lowest, level);
                highest = std::max (highest, level);
            }
            EXPECT_GT (lowest, began - 1.0);
            EXPECT_LT (highest, began + 1.0);
        }
}

// While frozen nothing new enters (noise played into a frozen silence stays silence), and NaN or
// infinite input leaves a held tail finite and where it was.
TEST (Freeze, LetsNothingIn)
{
    for (const auto algorithm : allAlgorithms)
    {
        SCOPED_TRACE (algorithmNames[indexOf (algorithm)]);
        FreezeRig silent (algorithm, 48000.0);
        silent.settings.freeze = true;
        EXPECT_LT (silent.levelDb (2.0, silent.noise (0.5f)), -200.0);

        FreezeRig held (algorithm, 48000.0);
        held.run (1.0, held.noise (0.3f));
        held.settings.freeze = true;
        held.run (0.5, FreezeRig::silence);
        const double before = held.levelDb (0.5, FreezeRig::silence);
        bool finite = true;
        held.run (
            0.5,
            [] (size_t i)
            {
                const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e30f };
                return i % 100 < 3 ? bad[i % 3] : 0.0f;
            },
            [&] (const float* l, const float* r, int n)
            {
                for (int i = 0; i < n; ++i)
                    finite = finite && std::isfinite (l[i]) && std::isfinite (r[i]);
            });
        EXPECT_TRUE (finite);
        EXPECT_NEAR (held.levelDb (0.5, FreezeRig::silence), before, 1.0);
    }
}

// Entering and leaving glide: no output step in the transition exceeds the tail's own largest
// step by more than -60 dBFS. A tone plays, so that the tail's own steps are steady: entering,
// the tail's own is that of the same engine left unfrozen over the same stretch, or of the tail
// held after it; leaving, that of the held tail before it. After leaving, the tail decays again
// as set.
TEST (Freeze, EntersAndLeavesWithoutAClick)
{
    constexpr double fs = 48000.0;
    const auto tone = [] (size_t i) { return 0.3f * (float) std::sin (2.0 * M_PI * 330.0 * (double) i / fs); };
    for (const auto algorithm : allAlgorithms)
    {
        SCOPED_TRACE (algorithmNames[indexOf (algorithm)]);
        FreezeRig rig (algorithm, fs), unfrozen (algorithm, fs);
        rig.run (1.0, tone);
        unfrozen.run (1.0, tone);
        rig.settings.freeze = true;
        const float entering = rig.largestStep (0.3, tone);
        const float playing = unfrozen.largestStep (0.3, tone);
        const float held = rig.largestStep (1.0, tone);
        EXPECT_LT (entering, std::max (playing, held) + 0.001f) << "entering";

        const double heldLevel = rig.levelDb (0.2, FreezeRig::silence);
        const float heldJustBefore = rig.largestStep (0.5, FreezeRig::silence);
        rig.settings.freeze = false;
        const float leaving = rig.largestStep (0.3, FreezeRig::silence);
        EXPECT_LT (leaving, heldJustBefore + 0.001f) << "leaving";
        // Two seconds of a 2 s decay later: about 60 dB down, not held.
        rig.run (1.7, FreezeRig::silence);
        EXPECT_LT (rig.levelDb (0.2, FreezeRig::silence), heldLevel - 40.0);
    }
}

// A tail far below the idling threshold's reach is held too: frozen, the engine never idles.
TEST (Freeze, AQuietTailIsNotIdledAway)
{
    FreezeRig rig (Algorithm::plate, 48000.0);
    rig.run (1.0, rig.noise (1.0e-6f));
    rig.settings.freeze = true;
    rig.run (0.5, FreezeRig::silence);
    const double began = rig.levelDb (0.5, FreezeRig::silence);
    ASSERT_LT (began, -120.0);
    rig.run (5.0, FreezeRig::silence);
    EXPECT_NEAR (rig.levelDb (0.5, FreezeRig::silence), began, 1.0);
}

// An algorithm chosen while frozen starts frozen and silent; the one left rings out as set.
TEST (Freeze, ChangingTheAlgorithmLetsTheOldTailGo)
{
    FreezeRig rig (Algorithm::plate, 48000.0);
    rig.settings.decay = 1.0f;
    rig.run (1.0, rig.noise (0.3f));
    rig.settings.freeze = true;
    rig.run (0.5, FreezeRig::silence);
    const double held = rig.levelDb (0.5, FreezeRig::silence);
    rig.settings.type = Algorithm::room;
    rig.run (3.0, rig.noise (0.3f));
    EXPECT_LT (rig.levelDb (0.5, rig.noise (0.3f)), held - 100.0);
}

// SMART keeps working on a frozen tail: a held 494 Hz tail is cut by at least 10 dB while a
// 440 Hz note plays over it, and comes back once the note stops.
TEST (Freeze, SmartCutsWhatClashesWithTheNotesPlayedOverIt)
{
    constexpr double fs = 48000.0;
    const auto sine = [] (double hz, float amplitude)
    { return [=] (size_t i) { return amplitude * (float) std::sin (2.0 * M_PI * hz * (double) i / fs); }; };
    const auto heldLevels = [&] (bool smart)
    {
        FreezeRig rig (Algorithm::plate, fs);
        rig.settings.smart = smart;
        rig.settings.strength = 1.0f;
        rig.settings.decay = 6.0f;
        rig.run (1.5, sine (494.0, 0.3f));
        rig.settings.freeze = true;
        rig.run (1.0, FreezeRig::silence);
        rig.run (1.0, sine (440.0, 0.3f));
        const double underTheNote = rig.levelDb (1.0, sine (440.0, 0.3f));
        rig.run (2.0, FreezeRig::silence);
        const double after = rig.levelDb (1.0, FreezeRig::silence);
        return std::pair{ underTheNote, after };
    };
    const auto [offUnder, offAfter] = heldLevels (false);
    const auto [onUnder, onAfter] = heldLevels (true);
    EXPECT_LT (onUnder, offUnder - 10.0) << "the clash cut";
    EXPECT_NEAR (onAfter, offAfter, 1.5) << "and recovered";
}
