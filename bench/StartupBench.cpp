// Start-up: the asset loader's walk and decode of the shipped res/.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/Loop.h"
#include "assets/AssetLoader.h"
#include "assets/Resources.h"
#include "scenes/LoadingScene.h"

#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Context.hpp>
#include <atomic>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

// In the game the window's GL context exists before the loader starts, so
// loading the GL driver (over 100 ms with software GL) is not the loader's
// work. Opening the audio device is: the loader's first sound buffer does it.
void openGlContext() {
    static sf::Context context;
}

// The loader itself, once, on an empty store: the store keeps the first load
// of every key, so a second run in the same process would skip the decoding.
// ./scripts/bench runs it in several processes for a median.
void LoaderCold(benchmark::State& state) {
    if (bench::assetsInStore()) {
        state.SkipWithError("the store is already filled; run this benchmark on its own");
        return;
    }
    openGlContext();
    int files = 0;
    for (auto _ : state) {
        files = loadAssetDirectory(Resources::assetBaseDirectory());
    }
    state.counters["files"] = files;
}
BENCHMARK(LoaderCold)
    ->Name("Startup/LoaderCold")
    ->Iterations(1)
    ->Repetitions(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The loading as the game does it: the loader on its threads while the main
// loop runs the loading screen in a 1280 x 720 window, from the start of the
// loader until every file is in the store. Once per process, like LoaderCold.
void LoaderBesideTheLoop(benchmark::State& state) {
    if (bench::assetsInStore()) {
        state.SkipWithError("the store is already filled; run this benchmark on its own");
        return;
    }
    app.audio = false;
    app.window = std::make_unique<sf::RenderWindow>(sf::VideoMode(1280, 720), "Brakmoor bench");
    app.sharedView = app.window->getView();
    std::atomic<bool> filesLoaded{false};
    for (auto _ : state) {
        // The loading screen's own start of the loader finds this one running.
        startAssetLoader({[&filesLoaded] { filesLoaded = true; }, nullptr});
        app.currentScene = std::make_unique<LoadingScene>();
        LoopCounters counters;
        sf::Clock frameClock;
        while (!filesLoaded) {
            runLoopPass(counters, frameClock);
        }
    }
    // Skips the loader's pause that keeps the screen up a moment.
    stopAssetLoader();
    releaseScenes();
    app.window.reset();
}
BENCHMARK(LoaderBesideTheLoop)
    ->Name("Startup/LoaderBesideTheLoop")
    ->Iterations(1)
    ->Repetitions(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same walk and the same decoding into fresh objects every iteration,
// bypassing the store (which would keep the first ones), so it can repeat.
void DecodeAll(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string base = Resources::assetBaseDirectory();
    openGlContext();
    // SFML closes the audio device whenever no sound object is left; one kept
    // here stops every decoded sound from opening it anew.
    static sf::SoundBuffer keepAudioDeviceOpen;
    int files = 0;
    for (auto _ : state) {
        files = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base)) {
            if (entry.is_directory()) {
                continue;
            }
            ++files;
            const AssetKeys keys = assetKeysFor(entry.path().string().substr(base.size()));
            if (keys.texture) {
                sf::Texture texture;
                benchmark::DoNotOptimize(
                    texture.loadFromFile(base + "texture/" + *keys.texture + ".png"));
            }
            if (keys.sound) {
                sf::SoundBuffer sound;
                benchmark::DoNotOptimize(
                    sound.loadFromFile(base + "audio/" + *keys.sound + ".wav"));
            }
        }
    }
    state.counters["files"] = files;
}
BENCHMARK(DecodeAll)->Name("Startup/DecodeAll")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
