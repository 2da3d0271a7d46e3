// The computer player: one decision of a Hard brain in the busiest round.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "game/CpuPlayer.h"
#include "game/Player.h"
#include "support/BusyRound.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

namespace {

// As in the tick benchmark: the busy round is rebuilt (untimed) now and
// then, so every decision sees about the same crowd.
constexpr int ticksPerBuild = 30;
constexpr int busiestBullets = 200;

Player* firstTank(GameScene& scene) {
    for (const auto& object : scene.objects) {
        if (object->kind == ObjectKind::Player && !object->dead) {
            return static_cast<Player*>(object.get());
        }
    }
    return nullptr;
}

// The processor time this process has used, in microseconds.
double cpuMicroseconds() {
    return 1e6 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The brain thinks before every tick of the round, as in play; only its
// thinking is timed. Besides the mean of each run, the counters give the
// median and the 90th percentile of single decisions in processor time,
// which other processes on the machine do not inflate.
void CpuDecision(benchmark::State& state) {
    app.audio = false;
    const CpuLevel level = static_cast<CpuLevel>(state.range(0));
    std::unique_ptr<GameScene> scene;
    std::unique_ptr<CpuPlayer> brain;
    int ticks = ticksPerBuild;
    double bullets = 0;
    std::vector<double> decisions;
    for (auto _ : state) {
        state.PauseTiming();
        Player* self = scene ? firstTank(*scene) : nullptr;
        if (ticks == ticksPerBuild || self == nullptr) {
            scene = makeBusyRound(busiestBullets, bench::seed);
            self = firstTank(*scene);
            brain = std::make_unique<CpuPlayer>(
                level, cpuSeed(scene->walls, scene->spawnCells, self->number));
            ticks = 0;
        }
        for (const auto& object : scene->objects) {
            bullets += object->kind == ObjectKind::Bullet;
        }
        const double start = cpuMicroseconds();
        state.ResumeTiming();
        brain->think(*scene, *self);
        state.PauseTiming();
        decisions.push_back(cpuMicroseconds() - start);
        scene->update();
        ++ticks;
        state.ResumeTiming();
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
    ->Unit(benchmark::kMicrosecond);

} // namespace
