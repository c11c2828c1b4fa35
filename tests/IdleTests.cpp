#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

#include "AlgorithmTestHelpers.h"
#include "engine/ReverbEngine.h"
#include "engine/dsp/FastMath.h"

TEST (FastMath, AdvancePhaseByMatchesStepping)
{
    // LFO increments as the algorithms use them (0.3 to 0.9 Hz from 22.05 to 192 kHz), and
    // arbitrary ones down to where the step is lost in the rounding of the phase.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> phaseIn (0.0f, FastMath::twoPi);
    std::uniform_real_distribution<double> rateHz (0.3, 0.9), exponent (-30.0, -4.0);
    std::uniform_int_distribution<int> countIn (0, 3000);
    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    for (int trial = 0; trial < 20000; ++trial)
    {
        const float step = trial % 2 == 0 ? static_cast<float> (2.0 * M_PI * rateHz (rng) / rates[trial % 5])
                                          : static_cast<float> (std::pow (2.0, exponent (rng)));
        float phase = trial % 7 == 0 ? 0.0f : phaseIn (rng);
        const int count = trial % 100 == 0 ? 200000 : countIn (rng);
        const float jumped = FastMath::advancePhaseBy (phase, step, count);
        for (int i = 0; i < count; ++i)
            phase = FastMath::advancePhase (phase, step);
        ASSERT_EQ (jumped, phase) << "step " << step << ", " << count << " steps";
    }
}

namespace
{
// A tone with six harmonics on both channels: SMART finds a note in it and cuts around it.
StereoSignal harmonicTone (size_t n, double hz, double fs)
{
    StereoSignal tone (n);
    for (int h = 1; h <= 6; ++h)
    {
        const auto partial = StereoSignal::sine (n, hz * h, fs, 0.3f / (float) h);
        for (size_t i = 0; i < n; ++i)
            tone.left[i] = tone.right[i] += partial.left[i];
    }
    return tone;
}

// Three engines fed the same chunks with the same settings: one that idles, one that never
// idles but drops its stored signal whenever the first one starts idling, and one that neither
// idles nor drops anything.
struct IdleRig
{
    static constexpr double fs = 48000.0;
    ReverbEngine idling, dropping, plain;
    ReverbEngine::Settings settings;
    int idleChunks = 0, idleStarts = 0;
    float largestDifferenceFromPlain = 0.0f;

    IdleRig()
    {
        for (auto* engine : { &idling, &dropping, &plain })
            engine->prepare (fs);
        dropping.setIdling (false);
        plain.setIdling (false);
        setPublishing (false); // as the processor runs it with no editor open
        settings.decay = 0.8f;
    }

    void setPublishing (bool on)
    {
        for (auto* engine : { &idling, &dropping, &plain })
            engine->getSmart().setPublishing (on);
    }

    // Runs the signal in chunks of the given length; every output of the idling engine must be
    // the dropping engine's to the bit.
    void run (const StereoSignal& in, int chunk)
    {
        auto a = in, b = in, c = in;
        for (size_t offset = 0; offset < in.size(); offset += (size_t) chunk)
        {
            const int n = (int) std::min ((size_t) chunk, in.size() - offset);
            const bool wasIdle = idling.isIdle();
            idling.processChunk (a.left.data() + offset, a.right.data() + offset, n, settings);
            dropping.processChunk (b.left.data() + offset, b.right.data() + offset, n, settings);
            plain.processChunk (c.left.data() + offset, c.right.data() + offset, n, settings);
            if (wasIdle && idling.isIdle())
                ++idleChunks;
            if (!wasIdle && idling.isIdle())
            {
                ++idleStarts;
                dropping.clearSignal();
            }
            for (size_t i = offset; i < offset + (size_t) n; ++i)
            {
                ASSERT_EQ (a.left[i], b.left[i]) << "sample " << i;
                ASSERT_EQ (a.right[i], b.right[i]) << "sample " << i;
                largestDifferenceFromPlain = std::max (
                    { largestDifferenceFromPlain, std::abs (a.left[i] - c.left[i]), std::abs (a.right[i] - c.right[i]) });
            }
        }
    }
};
} // namespace

// The idle path steps exactly what processing silence would: after idling, sound, a settings
// change and a watcher each bring back full processing from the very state a run that never
// idled (and dropped the same sub -140 dBFS samples) is in, for every algorithm, with SMART on
// and off, at chunk lengths that do and do not divide SMART's hop. What the dropped samples would
// still have produced stays below -120 dBFS.
TEST (Idle, SilenceIdlesAndEverythingResumesExactly)
{
    const juce::ScopedNoDenormals flushed; // as processBlock runs the engine
    struct Case
    {
        Algorithm type;
        bool smart;
        int chunk;
    };
    for (const auto& c : { Case{ Algorithm::room, true, 256 },
                           Case{ Algorithm::plate, true, 100 },
                           Case{ Algorithm::spring, true, 64 },
                           Case{ Algorithm::plate, false, 256 },
                           Case{ Algorithm::spring, false, 37 } })
    {
        SCOPED_TRACE (std::string (algorithmNames[indexOf (c.type)]) + (c.smart ? ", SMART on" : ", SMART off") + ", chunks of "
                      + std::to_string (c.chunk));
        IdleRig rig;
        rig.settings.type = c.type;
        rig.settings.smart = c.smart;
        const auto seconds = [] (double s) { return (size_t) (s * IdleRig::fs); };
        const auto burst = [&] { return harmonicTone (seconds (0.5), 196.0, IdleRig::fs); };

        rig.run (burst(), c.chunk);
        rig.run (StereoSignal (seconds (6.0)), c.chunk);
        ASSERT_EQ (rig.idleStarts, 1) << "the tail falls below -140 dBFS within 6 s of silence";
        EXPECT_GT (rig.idleChunks, 0);

        rig.run (burst(), c.chunk); // sound wakes it
        EXPECT_FALSE (rig.idling.isIdle());
        rig.run (StereoSignal (seconds (6.0)), c.chunk);
        ASSERT_EQ (rig.idleStarts, 2);

        rig.settings.decay = 1.0f; // a change wakes it: the glides move, then settle again
        rig.settings.lowCut = 200.0f;
        rig.run (StereoSignal (seconds (0.01)), c.chunk);
        EXPECT_FALSE (rig.idling.isIdle());
        rig.run (burst(), c.chunk); // heard through the cut filters' gliding cutoffs
        rig.run (StereoSignal (seconds (6.0)), c.chunk);
        EXPECT_EQ (rig.idleStarts, 3);

        rig.setPublishing (true); // a watcher wakes it: the displays are fed
        rig.run (StereoSignal (seconds (1.0)), c.chunk);
        EXPECT_FALSE (rig.idling.isIdle());
        rig.setPublishing (false);
        rig.run (StereoSignal (seconds (1.0)), c.chunk);
        EXPECT_EQ (rig.idleStarts, 4);

        rig.run (burst(), c.chunk);
        EXPECT_LT (rig.largestDifferenceFromPlain, 1.0e-6f);
    }
}

TEST (Idle, InputThatIsNotExactlySilentKeepsProcessing)
{
    const juce::ScopedNoDenormals flushed;
    IdleRig rig;
    rig.run (harmonicTone ((size_t) IdleRig::fs / 2, 196.0, IdleRig::fs), 256);
    // A noise floor at -160 dBFS: far below what idling drops, but it is input, and it is heard
    // through the reverb exactly.
    rig.run (StereoSignal::noise ((size_t) (8.0 * IdleRig::fs), 3, 1.0e-8f), 256);
    EXPECT_EQ (rig.idleStarts, 0);
}
