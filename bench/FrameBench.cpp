// One rendered frame of a busy round at 1280 x 720, both ways of drawing.

#include "BenchSupport.h"
#include "game/BusyRound.h"
#include "game/DrawMode.h"
#include "game/Light.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

namespace {

constexpr unsigned frameWidth = 1280;
constexpr unsigned frameHeight = 720;
constexpr int frameBullets = 200;

void Frame(benchmark::State& state, DrawMode mode) {
    bench::loadGameAssets();
    const auto scene = makeBusyRound(frameBullets, bench::seed);
    int lights = 0;
    for (const auto& object : scene->objects) {
        lights += object->kind == ObjectKind::Light || object->kind == ObjectKind::Player;
    }
    sf::RenderTexture target;
    if (!target.create(frameWidth, frameHeight)) {
        state.SkipWithError("no render texture (is there an X server?)");
        return;
    }
    const DrawMode previous = drawMode;
    drawMode = mode;
    const unsigned long callsBefore = Light::drawCalls;
    for (auto _ : state) {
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
    drawMode = previous;
    const double calls = static_cast<double>(Light::drawCalls - callsBefore);
    state.counters["lights"] = lights;
    state.counters["calls_per_light"] =
        calls / static_cast<double>(lights) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(Frame, straightforward, DrawMode::Straightforward)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, batched, DrawMode::Batched)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
