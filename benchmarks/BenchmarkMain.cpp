#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <map>
#include <string>

// Prints the usual table, then each row's real-time factor as ratios measured in the same run
// (these machines are too noisy for absolute figures): to the reference row ("Reference/..."), to
// the peer, Dragonfly Plate, at the row's block size (512 for rows without one), and for an idle
// row the cost of an idle block as a share of an active one ("ProcessBlock/..." of the same name).
// For steady figures run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true:
// the rows then alternate and each is reported by its median.
namespace
{
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        // With repetitions the median stands for the row; a single run stands for itself.
        for (const auto& run : runs)
        {
            const auto it = run.counters.find ("x_realtime");
            if (it == run.counters.end())
                continue;
            const auto row = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[row] = it->second.value;
            else if (run.run_type == Run::RT_Iteration)
                realtime[row] = it->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, factor] : medians)
            realtime[name] = factor;
        double reference = 0.0;
        for (const auto& [name, factor] : realtime)
            if (name.rfind ("Reference/", 0) == 0)
                reference = factor;
        std::printf (
            "\n%-44s %12s %14s %20s %16s\n", "row", "x real time", "to reference", "to Dragonfly Plate", "cost to active");
        const auto factorOf = [this] (const std::string& row)
        {
            const auto found = realtime.find (row);
            return found != realtime.end() ? found->second : 0.0;
        };
        for (const auto& [name, factor] : realtime)
        {
            const bool idleRow = name.rfind ("Idle/", 0) == 0;
            std::printf ("%-44s %12.1f %14s %20s %16s\n",
                         name.c_str(),
                         factor,
                         ratio (factor, reference).c_str(),
                         ratio (factor, factorOf (plateRowFor (name))).c_str(),
                         idleRow ? ratio (factorOf ("ProcessBlock/" + name.substr (5)), factor).c_str() : "");
        }
    }

private:
    // "-" where the row compared with was filtered out or could not run.
    static std::string ratio (double factor, double to)
    {
        if (to <= 0.0)
            return "-";
        char text[32];
        std::snprintf (text, sizeof (text), "%.3f", factor / to);
        return text;
    }

    static std::string plateRowFor (const std::string& row)
    {
        const auto last = row.substr (row.rfind ('/') + 1);
        const bool isBlockSize = !last.empty() && last.find_first_not_of ("0123456789") == std::string::npos;
        return "Peer/Dragonfly Plate/" + (isBlockSize ? last : std::string ("512"));
    }

    std::map<std::string, double> realtime, medians;
};
} // namespace

int main (int argc, char** argv)
{
    // The peer rows host LV2 plug-ins, which needs JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
