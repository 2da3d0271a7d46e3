#include "app/Loop.h"

#include "app/Actions.h"
#include "app/AppState.h"
#include "app/Bindings.h"
#include "app/Display.h"
#include "app/Random.h"
#include "app/Settings.h"
#include "app/Sound.h"
#include "app/StateReport.h"
#include "assets/AssetLoader.h"
#include "assets/Resources.h"

#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>

const sf::Time tickStep = sf::seconds(1.0f / 60.0f);

namespace {

// The smallest window the windowed game allows: its screens are laid out
// for 1280 x 720.
const unsigned minimumWidth = 1280;
const unsigned minimumHeight = 720;
const int soundPurgeInterval = 200;
// Well under a tick (16.7 ms), so ticks still start on time.
const sf::Time idleNap = sf::milliseconds(1);
// Keeps the modulus of the shake offset above zero.
const double shakeGuard = 1e-10;

const unsigned overlayCharacterSize = 24;
const float overlayOutline = 2.0f;
const sf::Vector2f fpsLinePosition(10, 10);
const sf::Vector2f upsLinePosition(10, 34);

void runEscapeAction() {
    if (app.currentScene && app.currentScene->escapeAction != "null") {
        const std::string action = app.currentScene->escapeAction;
        runAction(action, nullptr);
    }
}

void handleKeyPressed(sf::Keyboard::Key key) {
    if (key == sf::Keyboard::Escape) {
        runEscapeAction();
    } else if (key == sf::Keyboard::F11) {
        toggleSetting("fullscreen");
    }
    // The scene that was current when the key arrived gets it, even when the
    // Escape action has just asked for a successor.
    if (app.currentScene) {
        app.currentScene->keyPressed(key);
    }
}

void handleResize() {
    const sf::Vector2u size = app.window->getSize();
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    // On a screen smaller than the usual window, the smallest is the one
    // that fits.
    const sf::Vector2u minimum =
        windowedSize({minimumWidth, minimumHeight}, {desktop.width, desktop.height});
    const sf::Vector2u allowed =
        fitWindowSize(size, app.lastWindowFullscreen, {desktop.width, desktop.height}, minimum,
                      sf::Texture::getMaximumSize());
    if (allowed != size) {
        app.window->setSize(allowed);
    }
    reportState("window resized to " + std::to_string(allowed.x) + "x" + std::to_string(allowed.y));
    // A resize stalls the window; do not catch up on that time.
    app.accumulator = sf::Time::Zero;
    app.tickClock.restart();
}

void drawOverlay() {
    app.window->setView(app.window->getDefaultView());
    sf::Text text;
    text.setFont(Resources::getFont("clean"));
    text.setOutlineColor(sf::Color::Black);
    text.setOutlineThickness(overlayOutline);
    text.setCharacterSize(overlayCharacterSize);
    text.setPosition(fpsLinePosition);
    text.setString("FPS: " + std::to_string(app.fps));
    app.window->draw(text);
    text.setPosition(upsLinePosition);
    text.setString("UPS: " + std::to_string(app.ups));
    app.window->draw(text);
}

std::string currentSceneName() {
    return app.currentScene ? app.currentScene->stateName() : "none";
}

// Which keys reach which scene, and when the window gains or loses the
// keyboard: what a test needs to tell a key never delivered from one the
// game let drop.
void reportEvent(const sf::Event& event) {
    switch (event.type) {
    case sf::Event::KeyPressed:
        reportState("key " + std::to_string(event.key.code) + " down in " + currentSceneName());
        break;
    case sf::Event::KeyReleased:
        reportState("key " + std::to_string(event.key.code) + " up in " + currentSceneName());
        break;
    case sf::Event::GainedFocus:
        reportState("focus gained");
        break;
    case sf::Event::LostFocus:
        reportState("focus lost");
        break;
    default:
        break;
    }
}

} // namespace

void dispatchEvent(const sf::Event& event) {
    if (app.reportStates) {
        reportEvent(event);
    }
    if (event.type == sf::Event::Closed) {
        closeWindow();
    } else if (event.type == sf::Event::KeyPressed) {
        noteKeyHeld(event.key.code, true);
        handleKeyPressed(event.key.code);
    } else if (event.type == sf::Event::KeyReleased) {
        noteKeyHeld(event.key.code, false);
        if (app.currentScene) {
            app.currentScene->keyReleased(event.key.code);
        }
    } else if (event.type == sf::Event::TextEntered) {
        if (app.currentScene) {
            app.currentScene->textEntered(event.text.unicode);
        }
    } else if (event.type == sf::Event::Resized) {
        handleResize();
    } else if (event.type == sf::Event::LostFocus) {
        // Releases made elsewhere never arrive.
        app.keysHeld.reset();
    }
}

void pumpEvents() {
    if (!app.window) {
        return;
    }
    sf::Event event;
    while (app.window->pollEvent(event)) {
        dispatchEvent(event);
    }
}

void dispatchControllerChange(const PadChange& change) {
    if (!change.pressed) {
        if (app.currentScene) {
            app.currentScene->controllerReleased(change.player, change.input);
        }
        return;
    }
    // A controller's back buttons do what Escape does.
    if (change.input == PadInput::Back) {
        runEscapeAction();
    }
    if (app.currentScene) {
        app.currentScene->controllerPressed(change.player, change.input);
    }
}

void pollControllers() {
    if (app.controllers) {
        for (const PadChange& change : app.controllerTracker.poll(*app.controllers)) {
            dispatchControllerChange(change);
        }
    }
}

void runTick(LoopCounters& counters) {
    app.accumulator -= tickStep;
    beginSoundTick();
    pumpEvents();
    pollControllers();
    if (app.showBackground.load(std::memory_order_acquire)) {
        if (!app.background) {
            app.background = std::make_unique<BackgroundScene>(Resources::getTexture("background"));
        }
        app.background->scroll();
    }
    if (app.currentScene) {
        app.currentScene->update();
    }
    const int previous = app.soundPurgeCountdown;
    app.soundPurgeCountdown = previous - 1;
    if (previous <= 0) {
        app.soundPurgeCountdown = soundPurgeInterval;
        purgeSounds();
    }
    ++counters.ticks;
}

int runDueTicks(LoopCounters& counters) {
    int ran = 0;
    while (app.accumulator > tickStep) {
        runTick(counters);
        ++ran;
    }
    return ran;
}

sf::Vector2f nextShakeOffset() {
    const double magnitude = app.shakeMagnitude;
    // The draw passes through single precision, which rounds the large
    // values of rand() and shapes how the shake looks.
    const auto offset = [magnitude] {
        const float draw = static_cast<float>(nextPresentationRandom());
        return static_cast<float>(std::fmod(draw, 2 * magnitude + shakeGuard) - magnitude);
    };
    const float dx = offset();
    const float dy = offset();
    app.shakeMagnitude =
        std::max(static_cast<float>(magnitude - (1 / app.shakeFrames) * app.shakePeak), 0.0f);
    return {dx, dy};
}

void renderFrame() {
    if (!app.window) {
        return;
    }
    sf::RenderWindow& window = *app.window;
    window.clear(sf::Color(0, 0, 0, 255));
    const auto halfSize = [&window] {
        return sf::Vector2f(float(window.getSize().x / 2), float(window.getSize().y / 2));
    };
    // The background never shakes.
    if (app.showBackground.load(std::memory_order_acquire) && app.background) {
        app.sharedView.setCenter(halfSize());
        window.setView(app.sharedView);
        app.background->draw(window);
    }
    const sf::Vector2f shake = nextShakeOffset();
    app.sharedView.setSize(float(window.getSize().x), float(window.getSize().y));
    app.sharedView.setCenter(halfSize() + shake);
    window.setView(app.sharedView);
    if (app.currentScene) {
        app.currentScene->draw(window);
    }
    if (app.showFps) {
        drawOverlay();
    }
    window.display();
}

void publishCounters(LoopCounters& counters, sf::Time passDuration) {
    counters.fpsTimer += passDuration;
    if (counters.fpsTimer > sf::seconds(1)) {
        counters.fpsTimer = sf::Time::Zero;
        app.fps = counters.frames;
        app.ups = counters.ticks;
        counters.frames = 0;
        counters.ticks = 0;
    }
}

void swapScenes() {
    if (app.nextScene) {
        // The old scene goes first, while the successor is still the pending
        // scene, so that a scene it holds can tell it has been handed over.
        app.currentScene.reset();
        app.currentScene = std::move(app.nextScene);
        reportState("scene " + app.currentScene->stateName());
    }
    destroyReplacedScenes();
}

void destroyReplacedScenes() {
    // Last, so that the scenes they hold see who is installed now.
    std::vector<std::unique_ptr<Scene>> replaced;
    replaced.swap(app.replacedScenes);
    replaced.clear();
}

void releaseScenes() {
    app.currentScene.reset();
    app.nextScene.reset();
    destroyReplacedScenes();
}

int runGame(const std::function<std::unique_ptr<Scene>()>& makeFirstScene,
            std::optional<bool> fullscreenThisRun) {
    // However the game ends, the asset loader must be done before the
    // resource maps and menus it writes are destroyed.
    struct LoaderStop {
        ~LoaderStop() { stopAssetLoader(); }
    } loaderStop;
    // An error escaping the loop must not leave the scenes to the static
    // destructors: those destroy the pending scene before the current one,
    // so a scene still holding its handed-over successor would destroy it a
    // second time.
    struct ScenesRelease {
        ~ScenesRelease() { releaseScenes(); }
    } scenesRelease;
    // Held until the window's connection has gone too, so the server never
    // finds itself without a client of ours while the game runs (F11 makes
    // the window anew).
    struct DisplayCheckRelease {
        ~DisplayCheckRelease() { releaseDisplayCheck(); }
    } displayCheckRelease;
    // Before the first word with the display: it may go while we ask.
    endOnLostDisplay();
    if (const std::string reason = missingDisplayReason(); !reason.empty()) {
        std::cerr << "brakmoor: cannot open a window: " << reason << std::endl;
        return windowUnavailableStatus;
    }
    app.reportStates = std::getenv(stateReportVariable) != nullptr;
    app.saveReplays = true;
    loadSettings();
    loadBindings();
    if (fullscreenThisRun) {
        overrideFullscreen(*fullscreenThisRun);
    }
    createWindow();
    const auto now = static_cast<unsigned>(std::time(nullptr));
    seedRandom(now);
    seedPresentationRandom(now);
    app.currentScene = makeFirstScene();
    reportState("scene " + app.currentScene->stateName());

    LoopCounters counters;
    sf::Clock frameClock;
    app.sharedView = app.window->getView();

    while (windowIsOpen()) {
        runLoopPass(counters, frameClock);
    }
    return 0;
}

void runLoopPass(LoopCounters& counters, sf::Clock& frameClock) {
    pumpEvents();
    if (runDueTicks(counters) > 0) {
        renderFrame();
        ++counters.frames;
    } else {
        // Nothing is due before the next tick: give the processor to the
        // loader and the rest of the machine rather than spin.
        sf::sleep(idleNap);
    }
    const sf::Time passDuration = frameClock.restart();
    app.accumulator += app.tickClock.restart();
    publishCounters(counters, passDuration);
    swapScenes();
}
