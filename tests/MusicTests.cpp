// SMART on real music: General MIDI instruments from Debian's FluidR3 SoundFont, rendered note by
// note, through the engine, each change's tails measured apart (see SmartMusicBenchmark.h).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "SmartMusicBenchmark.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr float defaultStrength = 0.6f;

class SmartOnMusic : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        player = std::make_unique<SoundFontPlayer> (SoundFontPlayer::debianSoundFont, sampleRate);
        benchmark = std::make_unique<SmartMusicBenchmark> (*player, sampleRate);
    }
    static void TearDownTestSuite()
    {
        benchmark.reset();
        player.reset();
    }

    static const Material& material (const std::string& name)
    {
        static const auto all = musicMaterials();
        for (const auto& m : all)
            if (m.name == name)
                return m;
        throw std::runtime_error ("no material " + name);
    }

    static inline std::unique_ptr<SoundFontPlayer> player;
    static inline std::unique_ptr<SmartMusicBenchmark> benchmark;
};

// The instrument itself: no cut is measured as none, and a cut that knows each tail (the ideal
// mask on SMART's frame size, 12 dB deep) as nearly its depth on the clashing partials and nearly
// nothing on the current notes. A measurement that mixed up the parts, their partials or the
// time of the change fails one of these.
TEST_F (SmartOnMusic, MeasuresNoCutAsNoneAndAnIdealCutAsItsDepth)
{
    for (auto algorithm : { Algorithm::plate, Algorithm::room })
    {
        SCOPED_TRACE (algorithmNames[indexOf (algorithm)]);
        const auto& steps = material ("semitones, middle");
        const auto none = benchmark->measure (steps, algorithm, { 0.0f }).front();
        ASSERT_FALSE (none.changes.empty());
        EXPECT_NEAR (none.meanClashCutDb(), 0.0, 0.01);
        EXPECT_NEAR (none.meanProtectedLossDb(), 0.0, 0.01);
        EXPECT_NEAR (none.meanDipDb(), 0.0, 0.01);

        const auto ideal =
            benchmark->measure (steps, algorithm, { defaultStrength }, SmartMusicBenchmark::Cutter::oracle2048).front();
        EXPECT_GT (ideal.meanClashCutDb(), 8.0);
        EXPECT_GT (ideal.meanCutAtDb (1), 8.0);
        EXPECT_LT (ideal.meanProtectedLossDb(), 1.0);
    }
}

// SMART at its default strength on every material: it cuts the previous notes' clashing tail
// more than it takes from the current notes', with no click (no sample-to-sample step more than
// -60 dBFS above SMART off's) and no musical noise (spectral flux not above SMART off's).
TEST_F (SmartOnMusic, CutsTheClashMoreThanTheCurrentNotesWithoutClicksOrMusicalNoise)
{
    for (auto algorithm : { Algorithm::plate, Algorithm::room })
    {
        SCOPED_TRACE (algorithmNames[indexOf (algorithm)]);
        std::vector<SmartMusicBenchmark::Result> all;
        for (const auto& m : musicMaterials())
        {
            SCOPED_TRACE (m.name);
            const auto result = benchmark->measure (m, algorithm, { defaultStrength }).front();
            EXPECT_LE (result.largestStepOn, result.largestStepOff + 0.001);
            EXPECT_LE (result.fluxOn, result.fluxOff);
            all.push_back (result);
        }
        const auto summary = summarise (all);
        EXPECT_GT (summary.clashCutDb, 1.5);
        EXPECT_GT (summary.clashCutDb, summary.protectedLossDb);
    }
}
} // namespace
