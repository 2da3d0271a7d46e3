// The scrolling background of a 1920 x 1920 screen: the shipped pattern, and
// a tiny one (2 px wide, a tile of 1 px) whose tiles number millions.

#include "app/Background.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <benchmark/benchmark.h>

namespace {

constexpr unsigned screenSide = 1920;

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
        target.display();
        if (!target.setActive(true)) {
            state.SkipWithError("cannot activate the render texture");
            break;
        }
        glFinish();
    }
    const BackgroundScene::Coverage tiles = background.coverage(target.getSize());
    state.counters["tiles"] = tiles.columns * tiles.rows;
}
BENCHMARK_CAPTURE(BackgroundFrame, shipped, BRAKMOOR_SOURCE_DIR "/res/texture/background.png")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BackgroundFrame, tiny, nullptr)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
