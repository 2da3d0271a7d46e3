#pragma once

#include "app/Controllers.h"
#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>

#include <SFML/Window/Event.hpp>
#include <functional>
#include <memory>
#include <optional>

class Scene;

// One update tick.
extern const sf::Time tickStep;

// Frames and ticks counted in the current one-second period.
struct LoopCounters {
    sf::Time fpsTimer;
    int frames = 0;
    int ticks = 0;
};

// Drains the window's events and handles each with dispatchEvent.
void pumpEvents();
// Escape runs the scene's escape action, F11 toggles full screen, every key
// reaches the current scene; resizes keep the window at least 1280 x 720.
void dispatchEvent(const sf::Event& event);
// Passes one change of a controller to the current scene; a back button
// first runs the scene's escape action, as Escape does.
void dispatchControllerChange(const PadChange& change);
// Reads the controllers and passes on what changed since the last tick.
void pollControllers();
// One fixed tick: events, controllers, background, scene update, sound purge
// countdown.
void runTick(LoopCounters& counters);
// Runs every tick that app.accumulator has made due; returns how many ran.
int runDueTicks(LoopCounters& counters);
void renderFrame();
// Adds a pass's duration to the period and publishes fps/ups after a second.
void publishCounters(LoopCounters& counters, sf::Time passDuration);
// Installs the requested successor scene, destroying the current one and
// then the successors replaced during the pass.
void swapScenes();
// Destroys the successors that later requests replaced during the pass.
void destroyReplacedScenes();
// Destroys the current scene, then the pending one (the current scene may
// hold the pending one and must still see it installed), then the replaced.
void releaseScenes();
// One pass of the main loop: events, the ticks that are due and then a
// frame (or a short nap when none is due), the counters, the scene swap.
void runLoopPass(LoopCounters& counters, sf::Clock& frameClock);
// This frame's random view offset from the shake; decays the shake.
sf::Vector2f nextShakeOffset();

// The exit status when there is no display to open the window on.
constexpr int windowUnavailableStatus = 1;

// Reads the settings, opens the window (in the mode `fullscreenThisRun`
// names, if any, without saving it), installs the scene `makeFirstScene`
// builds and runs the loop until the window closes. Returns the exit status:
// 0, or windowUnavailableStatus (with a line on standard error) when no
// window can be opened.
// However it ends, also by an error raised in the loop, the scenes are
// released and the asset loader has stopped when it returns.
int runGame(const std::function<std::unique_ptr<Scene>()>& makeFirstScene,
            std::optional<bool> fullscreenThisRun = std::nullopt);
