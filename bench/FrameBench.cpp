// One rendered frame of the busiest round at 1280 x 720, both ways of
// drawing, with every draw call of the frame counted.

#include "BenchSupport.h"
#include "DrawCalls.h"
#include "scenes/WallLayers.h"
#include "support/BusyRound.h"
#include "support/CellByCellLight.h"
#include "support/SpriteBySprite.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

namespace {

constexpr unsigned frameWidth = 1280;
constexpr unsigned frameHeight = 720;

// The two ways of drawing a round: the game's (each light in two draw calls,
// runs of bullets in one, each tank's layers in one, the wall layers kept
// from frame to frame) and the straightforward one (every light cell, every
// sprite in a call of its own, the walls redrawn).
enum class Way { Straightforward, Batched };

void Frame(benchmark::State& state, Way way) {
    bench::loadGameAssets();
    const auto scene = makeBusyRound(bench::busiestBullets, bench::seed);
    int lights = 0;
    for (const auto& object : scene->sim.objects) {
        lights += object->kind == ObjectKind::Light || object->kind == ObjectKind::Player;
    }
    if (way == Way::Straightforward) {
        drawLightsCellByCell(*scene);
        drawSpritesOneByOne(*scene);
    }
    sf::RenderTexture target;
    if (!target.create(frameWidth, frameHeight)) {
        state.SkipWithError("no render texture (is there an X server?)");
        return;
    }
    const auto drawFrame = [&] {
        if (way == Way::Straightforward) {
            wallLayers().draw(scene->sim.walls);
        }
        target.setView(target.getDefaultView());
        target.clear(sf::Color::Black);
        scene->draw(target);
        target.display();
        // Wait for the GL work, so that it is counted in this frame.
        if (!target.setActive(true)) {
            return false;
        }
        glFinish();
        return true;
    };
    // The game keeps the wall layers from the round's first frame on; every
    // timed frame is one of the frames after it.
    if (!drawFrame()) {
        state.SkipWithError("cannot activate the render texture");
        return;
    }
    unsigned long calls = 0;
    for (auto _ : state) {
        const unsigned long before = bench::drawCalls();
        if (!drawFrame()) {
            state.SkipWithError("cannot activate the render texture");
            break;
        }
        calls = bench::drawCalls() - before;
    }
    if (calls == 0 && state.iterations() > 0) {
        state.SkipWithError("draw calls are not counted: is glDrawArrays exported?");
    }
    state.counters["lights"] = lights;
    state.counters["draw_calls"] = static_cast<double>(calls);
}
BENCHMARK_CAPTURE(Frame, straightforward, Way::Straightforward)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, batched, Way::Batched)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
