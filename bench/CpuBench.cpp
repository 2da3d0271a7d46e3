// The computer player: one decision of a Hard brain in the busiest round.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "game/CpuPlayer.h"
#include "game/Player.h"
#include "support/BusyRound.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

// As in the tick benchmark: the busy round is rebuilt (untimed) now and
// then, so every decision sees about the same crowd.
constexpr int ticksPerBuild = 30;
constexpr int busiestBullets = 200;

Player* firstTank(GameScene& scene) {
    for (const auto& object : scene.sim.objects) {
        if (object->kind == ObjectKind::Player && !object->dead) {
            return static_cast<Player*>(object.get());
        }
    }
    return nullptr;
}

// The brain thinks before every tick of the round, as in play; only its
// thinking is timed. Besides the mean, the counters give the median and the
// 90th percentile of single decisions: unlike the mean, the median hardly
// moves when other processes on the machine now and then take the
// processor away in the middle of a decision.
void CpuDecision(benchmark::State& state) {
    app.audio = false;
    const CpuLevel level = static_cast<CpuLevel>(state.range(0));
    std::unique_ptr<GameScene> scene;
    std::unique_ptr<CpuPlayer> brain;
    int ticks = ticksPerBuild;
    double bullets = 0;
    std::vector<double> decisions;
    for (auto _ : state) {
        Player* self = scene ? firstTank(*scene) : nullptr;
        if (ticks == ticksPerBuild || self == nullptr) {
            scene = makeBusyRound(busiestBullets, bench::seed);
            self = firstTank(*scene);
            brain = std::make_unique<CpuPlayer>(
                level, cpuSeed(scene->sim.walls, scene->sim.spawnCells, self->number));
            ticks = 0;
        }
        for (const auto& object : scene->sim.objects) {
            bullets += object->kind == ObjectKind::Bullet;
        }
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(brain->think(scene->sim, *self));
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        decisions.push_back(seconds * 1e6);
        scene->update();
        ++ticks;
    }
    state.counters["bullets"] = benchmark::Counter(bullets, benchmark::Counter::kAvgIterations);
    if (!decisions.empty()) {
        const auto at = [&decisions](double share) {
            const auto nth =
                decisions.begin() +
                static_cast<std::ptrdiff_t>(share * static_cast<double>(decisions.size() - 1));
            std::nth_element(decisions.begin(), nth, decisions.end());
            return *nth;
        };
        state.counters["median_us"] = at(0.5);
        state.counters["p90_us"] = at(0.9);
    }
}
BENCHMARK(CpuDecision)
    ->ArgName("level")
    ->Arg(static_cast<int>(CpuLevel::Hard))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
