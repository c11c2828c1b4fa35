#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// Prints the usual table, then each row's real-time factor as a ratio to the reference row
// ("Reference/..."), measured in the same run: these machines are too noisy for absolute figures.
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
        std::printf ("\n%-44s %14s %18s\n", "row", "x real time", "ratio to reference");
        for (const auto& [name, factor] : realtime)
            if (reference > 0.0)
                std::printf ("%-44s %14.1f %18.3f\n", name.c_str(), factor, factor / reference);
            else // the reference row was filtered out
                std::printf ("%-44s %14.1f %18s\n", name.c_str(), factor, "-");
    }

private:
    std::map<std::string, double> realtime, medians;
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
