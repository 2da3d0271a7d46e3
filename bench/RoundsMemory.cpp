// Plays 100 rounds through the game's own loop (ticks, frames drawn in the
// real window, the hand-over of scenes) with sound on and random key
// presses of two to four players, and prints the live heap (what malloc has
// handed out and not had back) as rounds begin. Memory that rounds leave
// behind shows as growth of the live heap from the first rounds measured to
// the last.
//
// The peak resident size would not do: it rises with whatever the GL
// driver and the allocator keep in reserve, and runs of one seed differ.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "app/Settings.h"
#include "app/Sound.h"
#include "assets/AssetLoader.h"
#include "assets/Resources.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "scenes/Transition.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>

namespace {

constexpr int rounds = 100;
// Rounds 1 to 10 settle the caches (glyphs, voices, the drivers'); the live
// heap is compared between the lowest values seen as rounds 11 to 20 and
// rounds 91 to 100 begin. The lowest of ten damps what a round start
// happens to hold (voices still playing, a fading transition).
constexpr int settleRounds = 10;
constexpr int roundsCompared = 10;
constexpr long allowedGrowthKiB = 128;
// A round not decided after a minute of play is abandoned for a fresh one.
constexpr int tickCap = 3600;
// Ticks run in each pass of the loop before its frame is drawn, as on a
// machine drawing at 6 frames a second.
constexpr int ticksPerPass = 10;
// Before each pass, each joined player toggles one random key with this
// chance.
constexpr double keyChance = 0.5;

struct Keys {
    std::mt19937 random{bench::seed};
    std::array<bool, 4> joined{};
    // Held keys by player and key (left, right, forward, back, fire).
    std::array<std::array<bool, 5>, 4> held{};

    void chooseRandomPlayers() {
        const int count = std::uniform_int_distribution<int>(2, 4)(random);
        std::array<int, 4> numbers = {0, 1, 2, 3};
        std::shuffle(numbers.begin(), numbers.end(), random);
        joined = {};
        for (int i = 0; i < count; ++i) {
            joined[numbers[i]] = true;
        }
    }

    static sf::Keyboard::Key key(int player, int which) {
        const KeyLayout& layout = keyLayouts[player + 1];
        const sf::Keyboard::Key keys[] = {layout.left, layout.right, layout.forward, layout.back,
                                          layout.fire};
        return keys[which];
    }

    static void send(sf::Event::EventType type, sf::Keyboard::Key code) {
        sf::Event event;
        event.type = type;
        event.key = {};
        event.key.code = code;
        dispatchEvent(event);
    }

    // Key events through the loop's own dispatch, as the window gives them.
    void press() {
        std::bernoulli_distribution toggle(keyChance);
        std::uniform_int_distribution<int> which(0, 4);
        for (int player = 0; player < 4; ++player) {
            if (!joined[player] || !toggle(random)) {
                continue;
            }
            const int k = which(random);
            held[player][k] = !held[player][k];
            send(held[player][k] ? sf::Event::KeyPressed : sf::Event::KeyReleased, key(player, k));
        }
    }

    void releaseAll() {
        for (int player = 0; player < 4; ++player) {
            for (int k = 0; k < 5; ++k) {
                if (held[player][k]) {
                    send(sf::Event::KeyReleased, key(player, k));
                }
            }
        }
        held = {};
    }
};

// The round being played: the current scene, or the one a transition
// reveals.
const GameScene* playedRound() {
    Scene* current = app.currentScene.get();
    if (auto* transition = dynamic_cast<Transition*>(current)) {
        current = transition->next.get();
    }
    return dynamic_cast<const GameScene*>(current);
}

// createWindow reports itself on standard output; kept off the table.
void openWindowQuietly() {
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    createWindow();
    std::cout.rdbuf(previous);
}

} // namespace

int main() {
    app.audio = true;
    app.fullscreen = false;
    loadAssetDirectory(Resources::assetBaseDirectory());
    Resources::loadFont("clean");
    openWindowQuietly();
    if (!windowIsOpen()) {
        std::fprintf(stderr, "no window (is there an X server?)\n");
        return 1;
    }
    seedRandom(bench::seed);
    Keys keys;
    const auto freshRound = [&keys] {
        keys.releaseAll();
        keys.chooseRandomPlayers();
        return std::make_unique<GameScene>(keys.joined[0], keys.joined[1], keys.joined[2],
                                           keys.joined[3], "");
    };

    std::printf("Rounds through the game's loop and window, sound on, random keys, seed %u\n",
                bench::seed);
    std::printf("%6s %10s %16s\n", "round", "ticks", "live heap (KiB)");
    app.currentScene = freshRound();
    LoopCounters counters;
    const GameScene* round = playedRound();
    int played = 1;
    long ticks = 0;
    int roundTicks = 0;
    int decided = 0;
    long lowestEarly = -1;
    long lowestLate = -1;
    const auto noteRoundStart = [&] {
        const long live = bench::liveHeapKiB();
        if (played % 10 == 0) {
            std::printf("%6d %10ld %16ld\n", played, ticks, live);
            std::fflush(stdout);
        }
        long* lowest = nullptr;
        if (played > settleRounds && played <= settleRounds + roundsCompared) {
            lowest = &lowestEarly;
        } else if (played > rounds - roundsCompared) {
            lowest = &lowestLate;
        }
        if (lowest != nullptr && (*lowest < 0 || live < *lowest)) {
            *lowest = live;
        }
    };
    noteRoundStart();
    while (played <= rounds) {
        // One pass of the loop: key events, the ticks due, the frame, the
        // hand-over.
        keys.press();
        app.accumulator = tickStep * (ticksPerPass + 0.5f);
        const int ran = runDueTicks(counters);
        ticks += ran;
        roundTicks += ran;
        renderFrame();
        const GameScene* before = playedRound();
        const bool over = before != nullptr && before->sim.roundState == RoundState::RoundOver;
        swapScenes();
        if (before != nullptr && roundTicks >= tickCap &&
            before->sim.roundState == RoundState::Playing) {
            app.currentScene = freshRound();
        }
        const GameScene* now = playedRound();
        if (now != round) {
            decided += over;
            round = now;
            roundTicks = 0;
            keys.held = {};
            if (++played <= rounds) {
                noteRoundStart();
            }
        }
    }
    const long growth = lowestLate - lowestEarly;
    std::printf("%d of %d rounds decided; lowest live heap as rounds %d-%d began: %ld KiB, "
                "as rounds %d-%d began: %ld KiB; grew by %ld KiB (allowed %ld): %s\n",
                decided, rounds, settleRounds + 1, settleRounds + roundsCompared, lowestEarly,
                rounds - roundsCompared + 1, rounds, lowestLate, growth, allowedGrowthKiB,
                growth <= allowedGrowthKiB ? "ok" : "TOO MUCH");
    releaseScenes();
    liveSounds.clear();
    closeWindow();
    return 0;
}
