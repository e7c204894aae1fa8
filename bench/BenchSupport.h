#pragma once
// Shared by the benchmark programs: each prints its time as a ratio against a
// floor measured in the same run, from the medians of repeated runs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>

#include <map>
#include <string>
#include <vector>

namespace vorin::bench {

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, so a log of the run stays plain text.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const std::string& name = run.run_name.function_name;
            times_[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters)
                counters_[name][counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time of a benchmark, or 0 when it did not run.
    double time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }
    double counter(const std::string& name, const std::string& counter) const {
        const auto it = counters_.find(name);
        if (it == counters_.end()) return 0;
        const auto c = it->second.find(counter);
        return c == it->second.end() ? 0 : c->second;
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

// Runs the benchmarks chosen on the command line, then hands the medians to
// report for the ratio lines. A benchmark of images makes its QGuiApplication first.
// Interleaved, the repetitions of every benchmark run in a random order, so that a change
// in a shared machine's load falls on a path and its floor alike.
inline int RunBenchmarks(int argc, char** argv,
                         const std::function<void(const MedianReporter&)>& report,
                         bool interleaved = false) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (interleaved) args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vorin::bench
