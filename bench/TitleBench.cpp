// The title screen at rest over its background, as the player first sees
// it; and the scrolling background alone on a 1920 x 1920 screen, with the
// shipped pattern and with a tiny one (a tile of 1 px, millions of tiles).

#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/Background.h"
#include "assets/Resources.h"
#include "scenes/IntroScene.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

namespace {

constexpr unsigned screenSide = 1920;
constexpr unsigned titleWidth = 1280;
constexpr unsigned titleHeight = 720;
// Ticks after which the logo has landed and the cover has lifted.
constexpr int titleSettleTicks = 600;

// Waits for the GL work, so that it is counted in this frame.
bool finishFrame(sf::RenderTexture& target, benchmark::State& state) {
    target.display();
    if (!target.setActive(true)) {
        state.SkipWithError("cannot activate the render texture");
        return false;
    }
    glFinish();
    return true;
}

void TitleFrame(benchmark::State& state) {
    bench::loadGameAssets();
    sf::RenderTexture target;
    if (!target.create(titleWidth, titleHeight)) {
        state.SkipWithError("no render texture (is there an X server?)");
        return;
    }
    BackgroundScene background(Resources::getTexture("background"));
    IntroScene title;
    for (int tick = 0; tick < titleSettleTicks; ++tick) {
        title.update();
    }
    app.shakeMagnitude = 0;
    for (auto _ : state) {
        background.scroll();
        target.clear();
        background.draw(target);
        title.draw(target);
        if (!finishFrame(target, state)) {
            break;
        }
    }
}
BENCHMARK(TitleFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

void BackgroundFrame(benchmark::State& state, const char* file) {
    sf::Texture texture;
    const bool loaded = file != nullptr ? texture.loadFromFile(file) : texture.create(2, 2);
    sf::RenderTexture target;
    if (!loaded || !target.create(screenSide, screenSide)) {
        state.SkipWithError("no texture or render texture (is there an X server?)");
        return;
    }
    BackgroundScene background(texture);
    for (auto _ : state) {
        background.scroll();
        target.clear();
        background.draw(target);
        if (!finishFrame(target, state)) {
            break;
        }
    }
    const BackgroundScene::Coverage tiles = background.coverage(target.getSize());
    state.counters["tiles"] = tiles.columns * tiles.rows;
}
BENCHMARK_CAPTURE(BackgroundFrame, shipped, BRAKMOOR_SOURCE_DIR "/res/texture/background.png")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BackgroundFrame, tiny, nullptr)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
