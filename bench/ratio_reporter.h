// Prints each benchmark's time as a ratio to a baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace parlek::bench {

// Names a measured benchmark and a baseline by function name. When maxTime is set, its verdict
// replaces the goal's.
struct Ratio {
    std::string measured;
    std::string baseline;
    double goal;         // 0: no goal, shown for information
    double maxTime = 0;  // > 0: the measured time must stay below it (benchmark's unit)
};

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    // Prints as usual, then records each run's adjusted real time by function name, even for
    // benchmarks timed in CPU time. A later run with the same name overwrites an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // With repetitions, the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.run_name.function_name;
            times_[name] = run.GetAdjustedRealTime();
            units_[name] = benchmark::GetTimeUnitString(run.time_unit);
            // Benchmarks report in units of their own; ratios need one unit.
            seconds_[name] = times_[name] / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    // Runs after all benchmarks. A row is skipped when its measured or baseline run was not
    // recorded or the baseline time is not positive.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %-30s %12s %12s %8s  %s\n", "measured", "baseline", "measured",
                    "baseline", "ratio", "goal");
        for (const auto& r : ratios_) {
            auto m = times_.find(r.measured);
            auto b = times_.find(r.baseline);
            if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
            // Computed in seconds, so a millisecond benchmark over a microsecond baseline compares
            // correctly: 2 ms over 400 µs gives 5.
            const double ratio = seconds_[r.measured] / seconds_[r.baseline];
            std::string verdict = r.goal <= 0 ? "-" : (ratio <= r.goal ? "met" : "MISSED");
            if (r.maxTime > 0) {
                // maxTime is compared in the measured benchmark's own unit and is printed
                // truncated to a whole number.
                verdict = "time < " + std::to_string(static_cast<long long>(r.maxTime)) + " " +
                          units_[r.measured] + (m->second < r.maxTime ? ": met" : ": MISSED");
            }
            std::printf("%-34s %-30s %9.3f %-2s %9.3f %-2s %8.2f  %s\n", r.measured.c_str(),
                        r.baseline.c_str(), m->second, units_[r.measured].c_str(), b->second,
                        units_[r.baseline].c_str(), ratio, verdict.c_str());
        }
        std::fflush(stdout);
    }

  private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
    std::map<std::string, std::string> units_;
    std::map<std::string, double> seconds_;
};

// Unrecognized flags return 1 before any benchmark runs. Otherwise every selected benchmark
// reports through RatioReporter, and the table follows at Finalize.
inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace parlek::bench
