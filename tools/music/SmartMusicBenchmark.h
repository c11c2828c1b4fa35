#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "MusicMaterials.h"
#include "SoundFontPlayer.h"
#include "engine/algorithm/Algorithm.h"

// What SMART does to the reverb of real music, change by change. A passage is rendered note by
// note; at each change (a new note or chord) its notes fall into the previous ones (sounding
// before the change and released by it) and the current ones (sounding after it). The reverb
// and its SMART cut are linear in the wet for a given dry, so each part's tail can be followed
// alone: its wet is made by the engine on that part's notes, and cut by SMART listening to the
// whole passage, as in the plug-in. Measured wet only, against SMART off, from the change to the
// next one (at most one second):
// - clash cut: the previous notes' tail at the partials that beat against the current notes'
//   partials (the Plomp-Levelt curve at half its peak or more), also 50, 100 and 300 ms after
//   the change, and for the clashing partials between 110 and 250 Hz;
// - protected loss: the current notes' own tail at their partials;
// - dip: the whole wet but the clashing partials;
// and over the whole passage, clicks (the largest change from one sample to the next) and
// musical noise (spectral flux against the wet's own level).
class SmartMusicBenchmark
{
public:
    static constexpr std::array<double, 3> cutTimes{ 0.05, 0.1, 0.3 };

    struct Change
    {
        double seconds = 0.0, windowSeconds = 0.0;
        int clashPartials = 0, partialsCutBy10dB = 0;
        double clashCutDb = 0.0;
        // At cutTimes after the change; not a number where the next change comes first.
        std::array<double, cutTimes.size()> cutAtDb{};
        double lowClashCutDb = 0.0; // not a number without clashes there
        double protectedLossDb = 0.0, dipDb = 0.0;
    };

    struct Result
    {
        std::string material, instrument;
        Algorithm algorithm = Algorithm::plate;
        float strength = 0.6f;
        std::vector<Change> changes; // those with clashing partials
        // Largest sample-to-sample change of the wet, SMART on and off.
        double largestStepOn = 0.0, largestStepOff = 0.0;
        // Spectral flux over the wet's level, SMART on and off.
        double fluxOn = 0.0, fluxOff = 0.0;

        // Means over the changes (of the changes that have the figure).
        double meanClashCutDb() const;
        double meanCutAtDb (size_t time) const;
        double meanLowClashCutDb() const;
        double meanProtectedLossDb() const;
        double meanDipDb() const;
        double shareCutBy10dB() const;
    };

    // Renders every material's notes once.
    SmartMusicBenchmark (SoundFontPlayer& player, double sampleRate);
    ~SmartMusicBenchmark();

    // Who makes the cut: SMART, or an ideal mask that knows each part's tail (see cutByOracle).
    enum class Cutter
    {
        smart,
        oracle2048,
        oracle8192
    };

    // One material through one algorithm (decay 3 s, wet only, the other settings at their
    // defaults), at each SMART strength asked for.
    std::vector<Result>
    measure (const Material& material, Algorithm algorithm, const std::vector<float>& strengths, Cutter cutter = Cutter::smart);

private:
    struct Rendered;
    const Rendered& rendered (const Material& material);

    SoundFontPlayer& player;
    double sampleRate;
    std::vector<std::pair<std::string, std::unique_ptr<Rendered>>> cache;
};

// The figures over several results: the mean of their changes.
struct BenchmarkSummary
{
    double clashCutDb = 0.0, cutAt100msDb = 0.0, lowClashCutDb = 0.0, protectedLossDb = 0.0, dipDb = 0.0, shareCutBy10dB = 0.0;
};
BenchmarkSummary summarise (const std::vector<SmartMusicBenchmark::Result>& results);
