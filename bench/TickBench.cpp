// Simulation: one tick of a busy round, the maze, one light's spread.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/Random.h"
#include "game/Light.h"
#include "game/Maze.h"
#include "support/BusyRound.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

namespace {

// A busy round is rebuilt (untimed) after this many timed ticks, so every
// measured tick sees about the same crowd: bullets live 450 ticks and tanks
// start dying once bullets reach them.
constexpr int ticksPerBuild = 30;

void Tick(benchmark::State& state) {
    app.audio = false;
    const int bullets = static_cast<int>(state.range(0));
    std::unique_ptr<GameScene> scene;
    int ticks = ticksPerBuild;
    double objects = 0;
    double tanks = 0;
    for (auto _ : state) {
        if (ticks == ticksPerBuild) {
            scene = makeBusyRound(bullets, bench::seed);
            ticks = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        scene->update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++ticks;
        objects += static_cast<double>(scene->objects.size());
        for (const auto& object : scene->objects) {
            tanks += object->kind == ObjectKind::Player;
        }
    }
    state.counters["objects"] = benchmark::Counter(objects, benchmark::Counter::kAvgIterations);
    state.counters["tanks"] = benchmark::Counter(tanks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Tick)->ArgName("bullets")->Arg(0)->Arg(50)->Arg(200)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

void GenerateMaze(benchmark::State& state) {
    seedRandom(bench::seed);
    for (auto _ : state) {
        benchmark::DoNotOptimize(generateMaze());
    }
}
BENCHMARK(GenerateMaze)->Unit(benchmark::kMicrosecond);

// One light spread from every cell of one maze in turn.
void LightSpread(benchmark::State& state, int strength, int falloff) {
    seedRandom(bench::seed);
    const WallGrid walls = generateMaze();
    int cell = 0;
    for (auto _ : state) {
        const int x = cell % tuning::boardCells;
        const int y = cell / tuning::boardCells;
        benchmark::DoNotOptimize(spreadLight(walls, x, y, strength, falloff));
        cell = (cell + 1) % (tuning::boardCells * tuning::boardCells);
    }
}
BENCHMARK_CAPTURE(LightSpread, muzzle_flash, tuning::muzzleFlashColour.a,
                  tuning::muzzleFlashFalloff);
BENCHMARK_CAPTURE(LightSpread, death_flash, 255, tuning::deathFlashFalloff);
BENCHMARK_CAPTURE(LightSpread, tank_light, tuning::tankLightColour.a, tuning::tankLightFalloff);

} // namespace
