// Runs the benchmarks and, at the end, compares the two ways of drawing a
// frame measured in this run.

#include "app/AppState.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

// The console output, plus the frame times for the comparison: the medians
// when there are repetitions, otherwise the single runs.
class FrameRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.error_occurred || name.rfind("Frame/", 0) != 0) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && medians_.count(name) == 0)) {
                times_[name] = run.GetAdjustedRealTime();
                if (median) {
                    medians_[name] = true;
                }
            }
        }
    }

    void printFrameRatio() const {
        const auto slow = times_.find("Frame/straightforward");
        const auto fast = times_.find("Frame/batched");
        if (slow == times_.end() || fast == times_.end() || fast->second <= 0) {
            return;
        }
        const bool medians = medians_.count(slow->first) != 0 && medians_.count(fast->first) != 0;
        std::printf("\nFrame of the busy round (%s, same run): straightforward %.3f ms, "
                    "batched %.3f ms, batched is %.1f times faster\n",
                    medians ? "medians" : "single runs", slow->second, fast->second,
                    slow->second / fast->second);
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    FrameRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printFrameRatio();
    benchmark::Shutdown();
    return 0;
}
