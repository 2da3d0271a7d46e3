// One rendered frame of a busy round at 1280 x 720, both ways of drawing.

#include "BenchSupport.h"
#include "game/Light.h"
#include "game/Player.h"
#include "scenes/WallLayers.h"
#include "support/BusyRound.h"
#include "support/CellByCellLight.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

namespace {

constexpr unsigned frameWidth = 1280;
constexpr unsigned frameHeight = 720;
constexpr int frameBullets = 200;

// The two ways of drawing a round: the game's (each light in at most two
// draw calls, the wall layers kept from frame to frame) and the
// straightforward one (every light cell on its own, the walls redrawn).
enum class Way { Straightforward, Batched };

// Draw calls per frame for the lights of `scene`, drawn the game's way.
double batchedLightCalls(const GameScene& scene) {
    double calls = 0;
    for (const auto& object : scene.objects) {
        if (const auto* light = dynamic_cast<const Light*>(object.get())) {
            calls += batchedDrawCalls(*light);
        } else if (const auto* tank = dynamic_cast<const Player*>(object.get());
                   tank && tank->light) {
            calls += batchedDrawCalls(*tank->light);
        }
    }
    return calls;
}

void Frame(benchmark::State& state, Way way) {
    bench::loadGameAssets();
    const auto scene = makeBusyRound(frameBullets, bench::seed);
    int lights = 0;
    for (const auto& object : scene->objects) {
        lights += object->kind == ObjectKind::Light || object->kind == ObjectKind::Player;
    }
    if (way == Way::Straightforward) {
        drawLightsCellByCell(*scene);
    }
    sf::RenderTexture target;
    if (!target.create(frameWidth, frameHeight)) {
        state.SkipWithError("no render texture (is there an X server?)");
        return;
    }
    const unsigned long callsBefore = CellByCellLight::drawCalls;
    for (auto _ : state) {
        if (way == Way::Straightforward) {
            wallLayers().draw(scene->walls);
        }
        target.setView(target.getDefaultView());
        target.clear(sf::Color::Black);
        scene->draw(target);
        target.display();
        // Wait for the GL work, so that it is counted in this frame.
        if (!target.setActive(true)) {
            state.SkipWithError("cannot activate the render texture");
            break;
        }
        glFinish();
    }
    const double callsPerFrame =
        way == Way::Straightforward
            ? static_cast<double>(CellByCellLight::drawCalls - callsBefore) /
                  static_cast<double>(state.iterations())
            : batchedLightCalls(*scene);
    state.counters["lights"] = lights;
    state.counters["calls_per_light"] = callsPerFrame / static_cast<double>(lights);
}
BENCHMARK_CAPTURE(Frame, straightforward, Way::Straightforward)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, batched, Way::Batched)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
