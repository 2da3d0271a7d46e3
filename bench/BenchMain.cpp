// Runs the benchmarks and, at the end, sets the figures of the busiest round
// against their targets and compares the two ways of drawing a frame
// measured in this run.

#include "BenchSupport.h"
#include "support/BusyRound.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

// What the busiest round must reach: a tick well inside a 60 Hz frame
// (16.7 ms, most of which drawing needs), the median and the 99th
// percentile of single ticks alike; and few draw calls for its frame.
constexpr double tickTargetUs = 1000.0;
constexpr double frameCallTarget = 60.0;

const char* verdict(bool met) {
    return met ? "ok" : "MISSED";
}

// The console output, plus the figures for the summary: the medians when
// there are repetitions, otherwise the single runs.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type != Run::RT_Iteration || medians_.count(name) != 0)) {
                continue;
            }
            if (median) {
                medians_[name] = true;
            }
            if (name.rfind("Frame/", 0) == 0) {
                times_[name] = run.GetAdjustedRealTime();
                calls_[name] = counter(run, "draw_calls");
            } else if (name == "Tick" &&
                       run.run_name.args == "bullets:" + std::to_string(bench::busiestBullets)) {
                tickMedian_ = counter(run, "median_us");
                tickP99_ = counter(run, "p99_us");
            }
        }
    }

    void printSummary() const {
        std::printf("\nThe busiest round (4 tanks, %d bullets, %d lights):\n",
                    bench::busiestBullets, 4 + busyRoundFlashes);
        if (tickMedian_ >= 0 && tickP99_ >= 0) {
            std::printf("  tick: median %.1f us, 99th percentile %.1f us of single ticks "
                        "(target: each at most %.0f us): %s\n",
                        tickMedian_, tickP99_, tickTargetUs,
                        verdict(tickMedian_ <= tickTargetUs && tickP99_ <= tickTargetUs));
        }
        const auto fast = times_.find("Frame/batched");
        if (fast != times_.end()) {
            const double calls = calls_.at(fast->first);
            std::printf("  frame: %.0f draw calls (target: at most %.0f): %s; %.3f ms\n", calls,
                        frameCallTarget, verdict(calls > 0 && calls <= frameCallTarget),
                        fast->second);
        }
        const auto slow = times_.find("Frame/straightforward");
        if (slow == times_.end() || fast == times_.end() || fast->second <= 0) {
            return;
        }
        const bool medians = medians_.count(slow->first) != 0 && medians_.count(fast->first) != 0;
        std::printf("  frame drawn straightforwardly (%s, same run): %.0f draw calls, %.3f ms; "
                    "the game's way is %.1f times faster\n",
                    medians ? "medians" : "single runs", calls_.at(slow->first), slow->second,
                    slow->second / fast->second);
    }

private:
    static double counter(const Run& run, const std::string& name) {
        const auto found = run.counters.find(name);
        return found == run.counters.end() ? -1.0 : found->second.value;
    }

    std::map<std::string, double> times_;
    std::map<std::string, double> calls_;
    std::map<std::string, bool> medians_;
    double tickMedian_ = -1;
    double tickP99_ = -1;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
