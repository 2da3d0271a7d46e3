#pragma once

#include "app/Background.h"
#include "app/Bindings.h"
#include "app/Controllers.h"
#include "app/Scene.h"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Clock.hpp>
#include <atomic>
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Everything the whole process shares, in one place.
struct AppState {
    // Made by createWindow when main runs: a window object needs the display,
    // and there may be none.
    std::unique_ptr<sf::RenderWindow> window;

    // The scene the loop runs, and the successor requested with changeScene.
    std::unique_ptr<Scene> currentScene;
    std::unique_ptr<Scene> nextScene;
    // Requested successors that a later request replaced in this pass; they
    // go at the end of the pass, since their code may still be running.
    std::vector<std::unique_ptr<Scene>> replacedScenes;

    std::unique_ptr<BackgroundScene> background;

    // The game controllers, read once per tick, and what each held last.
    std::unique_ptr<ControllerSource> controllers = std::make_unique<SfmlControllers>();
    ControllerTracker controllerTracker;
    // Raised once by the asset loader when the background texture exists.
    std::atomic<bool> showBackground{false};

    // Settings, saved in "config".
    bool fullscreen = true;
    bool showFps = false;
    bool audio = true;
    // Round wins a match needs, and how well computer players play (0 easy,
    // 1 normal, 2 hard); saved after the three switches.
    int matchWins = 5;
    int cpuLevel = 1;
    // The round's board: false keeps it at its own size (Classic), true
    // scales it to fill the window (Fill screen); saved after the choices.
    bool fillBoard = false;
    // Sound volume in tens of per cent; tanks drawn with their number; the
    // palette players can tell apart whatever their colour vision.
    int volume = 10;
    bool tankMarks = false;
    bool safeColours = false;
    // The addresses last joined online ("host" or "host:port"), the most
    // recent first; saved on the lines after the settings.
    std::vector<std::string> joinedAddresses;
    // Every player's keys and controller buttons, saved in "bindings".
    Bindings bindings = defaultBindings(KeyPreset::Wasd);
    // The keys held as the window's key events tell it, for the key test.
    std::bitset<sf::Keyboard::KeyCount> keysHeld;

    int fps = 0;
    int ups = 0;
    // Whether the game tells its states on standard output (StateReport.h).
    bool reportStates = false;
    // Whether finished rounds and matches are written to the replay folder;
    // the game does, tests and the soak do not unless they ask.
    bool saveReplays = false;
    float uiScale = 1.0f;

    float shakeMagnitude = 1.0f;
    float shakePeak = 1.0f;
    float shakeFrames = 1.0f;

    int soundPurgeCountdown = 500;

    sf::View sharedView;
    sf::Clock tickClock;
    sf::Time accumulator;
    bool lastWindowFullscreen = false;
    // The full-screen value to save while a command-line option overrides
    // `fullscreen` for this run; empty when the live value is the one to save.
    std::optional<bool> fullscreenToSave;
};

extern AppState app;

// Whether the window exists and is open.
bool windowIsOpen();
// Closes the window if there is one; the main loop ends at its next pass.
void closeWindow();

// Starts or reinforces the screen shake: `magnitude` pixels dying out over
// about `frames` rendered frames.
void startShake(float magnitude, float frames);
