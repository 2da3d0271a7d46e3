// The round as a value in the busiest round (4 tanks, 200 bullets, 20
// lights): saving plus restoring it, and its hash, each against its target.
// Rolling back 12 ticks costs one restore and 12 ticks, so these must stay
// far below a tick's own cost.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "support/BusyRound.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double saveRestoreTargetUs = 20.0;
constexpr double hashTargetUs = 5.0;

void SaveAndRestore(benchmark::State& state) {
    app.audio = false;
    const std::unique_ptr<GameScene> scene = makeBusyRound(bench::busiestBullets, bench::seed);
    RoundSnapshot snapshot;
    for (auto _ : state) {
        scene->sim.saveInto(snapshot.bytes);
        if (!scene->sim.restore(snapshot)) {
            state.SkipWithError("the busiest round's save was refused");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(snapshot.bytes.size());
    state.counters["objects"] = static_cast<double>(scene->sim.objects.size());
    state.counters["target_us"] = saveRestoreTargetUs;
}
BENCHMARK(SaveAndRestore)->Unit(benchmark::kMicrosecond);

void StateHash(benchmark::State& state) {
    app.audio = false;
    const std::unique_ptr<GameScene> scene = makeBusyRound(bench::busiestBullets, bench::seed);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->sim.hash());
    }
    state.counters["target_us"] = hashTargetUs;
}
BENCHMARK(StateHash)->Unit(benchmark::kMicrosecond);

} // namespace
