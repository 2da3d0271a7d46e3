#pragma once

#include "RoundReferee.h"
#include "SoakFailure.h"
#include "SyncCheck.h"
#include "app/Loop.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

class GameScene;
class MenuScene;
class Scene;
class TankChooseMenuScene;

struct SoakOptions {
    long rounds = 20;
    unsigned seed = 1;
    // A round still undecided after this many ticks is given up with Escape.
    int tickCap = 3600;
    // Ticks between two frames drawn into the small target.
    int drawEvery = 30;
    // Every so many drawn frames, one goes through the real render pass.
    int windowFrameEvery = 10;
    // The share of the menus where the players go for powerup rounds
    // instead (see SoakDriver.cpp).
    double powerupRounds = 0.1;
    // With a depth, every round tick is rolled back 1 to that many ticks
    // and played again, and must come out the same.
    int syncDepth = 0;
};

struct SoakReport {
    long rounds = 0;
    long decided = 0;
    long draws = 0;
    // Left undecided: tick cap, Escape or the window closing.
    long abandoned = 0;
    long capped = 0;
    long long ticks = 0;
    long frames = 0;
    long sessions = 0;
    // Sessions ended by the game's "exit" (Escape on the title or main menu,
    // the Exit item) and by closing the window.
    long exits = 0;
    long closes = 0;
    long settingToggles = 0;
    // Matches played to their end, and match rounds paused.
    long matchesWon = 0;
    long pauses = 0;
    long longestPass = 0;
    // Round ticks played under the referee's eye.
    long long refereedTicks = 0;
    // Powerup effects seen through to their end, by RoundReferee::Effect.
    std::array<long, 4> effectsEnded{};
    // Rollbacks of the sync check, and the ticks they played again.
    long rollbacks = 0;
    long long ticksReplayed = 0;
    // Decided rounds whose replay was played again and matched.
    long replaysChecked = 0;
    std::size_t mostVoices = 0;
    std::size_t mostObjects = 0;
    // Folds every round's result, so two runs with one seed can be compared.
    std::uint64_t digest = 1469598103934665603ull;
};

// Plays the game through the loop's own pieces with simulated players: the
// title, the menus and their options, the selection with players joining and
// leaving, rounds with 2 to 4 players pressing their keys at random, the
// hand-overs between them, Escape everywhere and the window closing now and
// then. Expects the window open, the assets loaded and the menus built; every
// random choice comes from `options.seed`.
class SoakDriver {
public:
    explicit SoakDriver(const SoakOptions& options);

    // Plays until `options.rounds` rounds have ended; throws SoakFailure.
    // Calls `onRound` after every finished round.
    SoakReport run(const std::function<void(const SoakReport&)>& onRound = {});

private:
    // What the simulated players mean to do in one menu, step by step.
    enum class MenuGoal {
        OpenOptions,
        ToggleFps,
        ToggleSounds,
        CloseOptionsByEscape,
        CloseOptionsByBack,
        QuickPlay,
        OpenModes,
        ShortMatch,
        MatchItem,
        DirectRounds,
        PowerupRounds,
        ExitItem,
        EscapeOut,
        Stay,
    };
    struct MenuPlan {
        std::deque<MenuGoal> goals;
    };
    // Who means to play, on one selection screen.
    struct SelectionPlan {
        std::array<bool, 4> wanted{};
        // Slots meant for the computer (never also wanted by a person).
        std::array<bool, 4> computer{};
        bool escaped = false;
    };

    MenuPlan makeMenuPlan(bool hosted);

    void startSession();
    void endSession();
    void pass();
    void act();
    void actOnScene(Scene* scene);
    void actOnMenu(MenuScene& menu, bool hosted);
    void actOnSelection(TankChooseMenuScene& selection);
    void actOnRound(GameScene& round);
    // In a powerup round: player `number` heads for the nearest powerup.
    void seekPowerup(GameScene& round, int number);
    void hold(sf::Keyboard::Key key, bool down);
    // In a paused match round: resume, or leave the match when `leaving`.
    void actOnPause(GameScene& round);
    void drawFrame();
    // runDueTicks, with the round in play refereed and the voices watched
    // around every tick.
    int runDueTicksWatched();
    void watchRound();
    void countEndedRound(const GameScene& round, bool escaped);
    void checkRecording(const GameScene& ended);
    void checkAfterSwap();
    void checkSettingsFile() const;

    void press(sf::Keyboard::Key key);
    void release(sf::Keyboard::Key key);
    void releaseHeldKeys();
    bool chance(double p);
    int between(int low, int high);

    SoakOptions options;
    SoakReport report;
    std::mt19937 rng;
    LoopCounters counters;
    sf::RenderTexture frame;
    int ticksSinceDraw = 0;

    // The round being played, and its ticks while it is current.
    const GameScene* round = nullptr;
    long roundTicks = 0;
    bool escapedThisPass = false;
    // Checks the rules on the round the ticks update.
    std::unique_ptr<RoundReferee> referee;
    std::unique_ptr<SyncCheck> sync;

    // Plans by scene, dropped when a scene is left behind.
    std::map<const Scene*, MenuPlan> menuPlans;
    std::map<const Scene*, SelectionPlan> selectionPlans;
    std::set<sf::Keyboard::Key> heldKeys;
    // Rounds still to play back to back before leaving them with Escape.
    int directRoundsLeft = 0;
    // A match round to be left through its pause menu.
    bool leavingMatch = false;
};
