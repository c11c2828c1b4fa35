// tessal-smart-report: what SMART does to the reverb of real music, material by material, as a
// table (see SmartMusicBenchmark.h for what each column measures).
//   tessal-smart-report [--soundfont FILE] [--strength 0.6,1] [--material TEXT] [--changes] [--oracle 2048|8192]
// --oracle measures, instead of SMART, the ideal cut on frames of that size (the bound any cut
// made with that frequency resolution stays within).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SmartMusicBenchmark.h"

namespace
{
// Reads a comma-separated list such as "0.6,1" with strtof: 0.6 stops at the comma, the comma is
// skipped, 1 stops at the end, giving {0.6, 1}. An empty text gives no strengths.
std::vector<float> parseStrengths (const char* text)
{
    std::vector<float> strengths;
    for (const char* p = text; *p != '\0';)
    {
        char* end = nullptr;
        strengths.push_back (std::strtof (p, &end));
        // Only a comma is stepped over, so text strtof cannot read leaves p where it was.
        p = *end == ',' ? end + 1 : end;
        // Stops at text strtof read nothing of, after the 0 it returned for it has been pushed;
        // without this check p would never move and the loop would not end.
        if (end == p && *p != '\0')
            break;
    }
    return strengths;
}

// One table row under the header printed in main. Strength and share come in as fractions and are
// printed as percents; a NaN figure prints as nan.
void printRow (const char* name,
               const char* instrument,
               const char* algorithm,
               float strength,
               double clash,
               double at50,
               double at100,
               double at300,
               double low,
               double loss,
               double dip,
               double share,
               const char* extra)
{
    // The widths match the header's columns, so a strength of 0.6 prints as " 60%" under "str.".
    std::printf ("%-22s %-8s %-6s %4.0f%% %6.1f %6.1f %6.1f %6.1f %6.1f %6.2f %6.2f %5.0f%% %s\n",
                 name,
                 instrument,
                 algorithm,
                 strength * 100.0f,
                 clash,
                 at50,
                 at100,
                 at300,
                 low,
                 loss,
                 dip,
                 share * 100.0,
                 extra);
}
} // namespace

int main (int argc, char** argv)
{
    // An empty only keeps every material; otherwise only materials whose name contains it as a
    // substring are measured.
    std::string soundFont = SoundFontPlayer::debianSoundFont, only;
    std::vector<float> strengths{ 0.6f, 1.0f };
    bool perChange = false;
    // --oracle picks the 8192 frame only for the exact text "8192"; any other value picks 2048.
    auto cutter = SmartMusicBenchmark::Cutter::smart;
    // Options that take a value need one after them; one at the end of the line, or any unknown
    // option, falls through to the usage message.
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--soundfont" && i + 1 < argc)
            soundFont = argv[++i];
        else if (option == "--strength" && i + 1 < argc)
            strengths = parseStrengths (argv[++i]);
        else if (option == "--material" && i + 1 < argc)
            only = argv[++i];
        else if (option == "--changes")
            perChange = true;
        else if (option == "--oracle" && i + 1 < argc)
            cutter = std::string (argv[++i]) == "8192" ? SmartMusicBenchmark::Cutter::oracle8192
                                                       : SmartMusicBenchmark::Cutter::oracle2048;
        else
        {
            std::fprintf (stderr,
                          "usage: tessal-smart-report [--soundfont FILE] [--strength 0.6,1] [--material TEXT] [--changes] "
                          "[--oracle 2048|8192]\n");
            // Exit code 2 tells a bad command line apart from a failure while measuring, which
            // exits with 1.
            return 2;
        }
    }

    // Any std::exception thrown while loading the sound font or measuring is printed and ends the
    // run with code 1.
    try
    {
        // The player and the benchmark run at the same 48 kHz that the title line states.
        SoundFontPlayer player (soundFont, 48000.0);
        SmartMusicBenchmark benchmark (player, 48000.0);
        std::printf ("SMART on real music: cuts in dB against SMART off, wet only, decay 3 s, 48 kHz\n");
        std::printf ("%-22s %-8s %-6s %5s %6s %6s %6s %6s %6s %6s %6s %6s %s\n",
                     "material",
                     "played",
                     "reverb",
                     "str.",
                     "clash",
                     "@50ms",
                     "@100ms",
                     "@300ms",
                     "low",
                     "loss",
                     "dip",
                     ">10dB",
                     "clicks / flux on:off");
        // Each algorithm gets its own block of material rows, followed by one summary row per
        // strength.
        for (auto algorithm : { Algorithm::plate, Algorithm::room })
        {
            // The slot for the s-th strength collects that strength's result from every material,
            // so results[s] must belong to strengths[s] for the summary rows to mix like with
            // like.
            std::vector<std::vector<SmartMusicBenchmark::Result>> byStrength (strengths.size());
            for (const auto& material : musicMaterials())
            {
                // std::string::find makes the filter a case-sensitive substring match.
                if (!only.empty() && material.name.find (only) == std::string::npos)
                    continue;
                const auto results = benchmark.measure (material, algorithm, strengths, cutter);
                for (size_t s = 0; s < results.size(); ++s)
                {
                    const auto& r = results[s];
                    byStrength[s].push_back (r);
                    char extra[96];
                    // The clicks figure is the on-minus-off difference, so a positive value means
                    // SMART made a larger step. Flux is the on:off ratio: 0.12 over 0.10 prints
                    // 1.200. It shows 0 when flux off is 0, which avoids dividing by zero.
                    std::snprintf (extra,
                                   sizeof (extra),
                                   "%+.4f / %.3f  (%zu changes)",
                                   r.largestStepOn - r.largestStepOff,
                                   r.fluxOff > 0.0 ? r.fluxOn / r.fluxOff : 0.0,
                                   r.changes.size());
                    printRow (r.material.c_str(),
                              r.instrument.c_str(),
                              algorithmNames[indexOf (algorithm)],
                              r.strength,
                              r.meanClashCutDb(),
                              r.meanCutAtDb (0),
                              r.meanCutAtDb (1),
                              r.meanCutAtDb (2),
                              r.meanLowClashCutDb(),
                              r.meanProtectedLossDb(),
                              r.meanDipDb(),
                              r.shareCutBy10dB(),
                              extra);
                    // Only changes with clashing partials are listed. A cut at a time that the
                    // next change comes before prints as nan.
                    if (perChange)
                        for (const auto& c : r.changes)
                            std::printf ("    at %6.2f s (%4.2f s): %2d clashing, clash %5.1f, @50 %5.1f @100 %5.1f @300 %5.1f, "
                                         "low %5.1f, loss %5.2f, dip %5.2f\n",
                                         c.seconds,
                                         c.windowSeconds,
                                         c.clashPartials,
                                         c.clashCutDb,
                                         c.cutAtDb[0],
                                         c.cutAtDb[1],
                                         c.cutAtDb[2],
                                         c.lowClashCutDb,
                                         c.protectedLossDb,
                                         c.dipDb);
                }
            }
            for (size_t s = 0; s < strengths.size(); ++s)
            {
                const auto summary = summarise (byStrength[s]);
                // BenchmarkSummary holds only the 100 ms cut, so the @50ms and @300ms columns get
                // NaN and print as nan in the "= all" row.
                printRow ("= all",
                          "",
                          algorithmNames[indexOf (algorithm)],
                          strengths[s],
                          summary.clashCutDb,
                          NAN,
                          summary.cutAt100msDb,
                          NAN,
                          summary.lowClashCutDb,
                          summary.protectedLossDb,
                          summary.dipDb,
                          summary.shareCutBy10dB,
                          "");
            }
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "tessal-smart-report: %s\n", e.what());
        return 1;
    }
    return 0;
}
