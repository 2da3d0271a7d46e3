// Simulation: one tick of a busy round, the maze, one light's spread.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/Random.h"
#include "game/Light.h"
#include "game/Maze.h"
#include "game/Player.h"
#include "support/BusyRound.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// The generator the mazes here are drawn from.
RandomGenerator mazeRandom;

// Ticks timed per bullet count, each on its own: the counters give the
// median and the 99th percentile of single ticks.
constexpr int timedTicks = 20000;
constexpr int busyTanks = 4;

// What a busy round holds at the start of every timed tick.
struct Crowd {
    int tanks = 0;
    int bullets = 0;
    int lights = 0;
    bool operator==(const Crowd& other) const {
        return tanks == other.tanks && bullets == other.bullets && lights == other.lights;
    }
};

// Live tanks, bullets and lights (listed ones and the tanks' own).
Crowd crowdOf(const GameScene& scene) {
    Crowd crowd;
    for (const auto& object : scene.sim.objects) {
        if (object->dead) {
            continue;
        }
        if (object->kind == ObjectKind::Player) {
            ++crowd.tanks;
            crowd.lights += static_cast<const Player*>(object.get())->light != nullptr;
        }
        crowd.bullets += object->kind == ObjectKind::Bullet;
        crowd.lights += object->kind == ObjectKind::Light;
    }
    return crowd;
}

// The listed lights of a round and the strength each started with: flashes
// fade by the tick, and are given their strength back between ticks.
struct Flashes {
    std::vector<std::pair<Light*, sf::Uint8>> strengths;

    explicit Flashes(const GameScene& scene) {
        for (const auto& object : scene.sim.objects) {
            if (auto* light = dynamic_cast<Light*>(object.get())) {
                strengths.emplace_back(light, light->colour.a);
            }
        }
    }
    void restore() const {
        for (const auto& [light, strength] : strengths) {
            light->colour.a = strength;
        }
    }
};

double percentile(std::vector<double>& values, double share) {
    const auto nth = values.begin() +
                     static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), nth, values.end());
    return *nth;
}

// Every timed tick starts with the full crowd of a busy round: four tanks,
// `bullets` bullets, 20 lights. Between ticks (untimed) the flashes get
// their strength back, and once a tank has been shot (which takes its
// bullet too) a fresh busy round is built from the next seed.
void Tick(benchmark::State& state) {
    app.audio = false;
    const int bullets = static_cast<int>(state.range(0));
    const Crowd full{busyTanks, bullets, busyTanks + busyRoundFlashes};
    std::unique_ptr<GameScene> scene;
    std::unique_ptr<Flashes> flashes;
    unsigned builds = 0;
    std::vector<double> ticks;
    ticks.reserve(timedTicks);
    for (auto _ : state) {
        if (!scene || !(crowdOf(*scene) == full)) {
            scene = makeBusyRound(bullets, bench::seed + builds++);
            flashes = std::make_unique<Flashes>(*scene);
            if (!(crowdOf(*scene) == full)) {
                state.SkipWithError("a fresh busy round lacks part of its crowd");
                break;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        scene->update();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        ticks.push_back(seconds * 1e6);
        flashes->restore();
    }
    if (!ticks.empty()) {
        state.counters["median_us"] = percentile(ticks, 0.5);
        state.counters["p99_us"] = percentile(ticks, 0.99);
    }
    state.counters["rounds"] = builds;
}
BENCHMARK(Tick)
    ->ArgName("bullets")
    ->Arg(0)
    ->Arg(50)
    ->Arg(bench::busiestBullets)
    ->Iterations(timedTicks)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void GenerateMaze(benchmark::State& state) {
    mazeRandom.seed(bench::seed);
    for (auto _ : state) {
        benchmark::DoNotOptimize(generateMaze(mazeRandom));
    }
}
BENCHMARK(GenerateMaze)->Unit(benchmark::kMicrosecond);

// One light spread from every cell of one maze in turn.
void LightSpread(benchmark::State& state, int strength, int falloff) {
    mazeRandom.seed(bench::seed);
    const WallGrid walls = generateMaze(mazeRandom);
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
