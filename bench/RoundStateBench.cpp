// The round as a value in the busiest round (4 tanks, 200 bullets, 20
// lights): saving plus restoring it, and its hash, each against its target,
// and a whole rollback of 12 ticks against a millisecond.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "support/BusyRound.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double saveRestoreTargetUs = 20.0;
constexpr double hashTargetUs = 5.0;
constexpr int rollbackTicks = 12;
constexpr double rollbackTargetUs = 1000.0;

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

// The worst a late input costs a machine playing online: back 12 ticks to
// the state before them, then those 12 ticks played again, each one's state
// saved as it goes, all within one frame.
void RollBackTwelveTicks(benchmark::State& state) {
    app.audio = false;
    const std::unique_ptr<GameScene> scene = makeBusyRound(bench::busiestBullets, bench::seed);
    RoundSimulation& sim = scene->sim;
    const RoundSnapshot start = sim.save();
    RoundSnapshot saved;
    for (auto _ : state) {
        sim.restore(start);
        for (int tick = 0; tick < rollbackTicks; ++tick) {
            sim.step(scene->lastInputs);
            sim.saveInto(saved.bytes);
        }
    }
    state.counters["target_us"] = rollbackTargetUs;
}
BENCHMARK(RollBackTwelveTicks)->Unit(benchmark::kMicrosecond);

} // namespace
