// Plays 100 rounds headless through the game scene, with random key presses
// of two to four players, and prints the peak and current resident size every
// ten rounds. Memory that a round leaves behind shows as growth between
// round 10 and round 100.

#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/Random.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "scenes/Transition.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int rounds = 100;
constexpr int firstMeasuredRound = 10;
// A round not decided after a minute of play is abandoned for a fresh one.
constexpr int tickCap = 3600;
// Every so many ticks a frame is drawn, so that drawing resources are made
// and released as in the game.
constexpr int ticksPerFrame = 10;
// Each tick, a joined player toggles one random key with this chance.
constexpr double keyChance = 0.15;
constexpr long allowedGrowthKiB = 1024;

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
        held = {};
    }

    void press(Scene& scene) {
        std::bernoulli_distribution toggle(keyChance);
        std::uniform_int_distribution<int> which(0, 4);
        for (int player = 0; player < 4; ++player) {
            if (!joined[player] || !toggle(random)) {
                continue;
            }
            const int key = which(random);
            const KeyLayout& layout = keyLayouts[player + 1];
            const sf::Keyboard::Key keys[] = {layout.left, layout.right, layout.forward,
                                              layout.back, layout.fire};
            held[player][key] = !held[player][key];
            if (held[player][key]) {
                scene.keyPressed(keys[key]);
            } else {
                scene.keyReleased(keys[key]);
            }
        }
    }
};

void report(int round, long ticks) {
    std::printf("%6d %10ld %12ld %12ld\n", round, ticks, bench::procStatusKiB("VmHWM"),
                bench::procStatusKiB("VmRSS"));
    std::fflush(stdout);
}

} // namespace

int main() {
    bench::loadGameAssets();
    seedRandom(bench::seed);
    Keys keys;
    sf::RenderTexture frame;
    if (!frame.create(1280, 720)) {
        std::fprintf(stderr, "no render texture (is there an X server?)\n");
        return 1;
    }

    const auto freshRound = [&] {
        keys.chooseRandomPlayers();
        app.nextScene.reset();
        app.currentScene = std::make_unique<GameScene>(keys.joined[0], keys.joined[1],
                                                       keys.joined[2], keys.joined[3], "");
        return static_cast<GameScene*>(app.currentScene.get());
    };

    std::printf("Rounds played headless, random keys, seed %u; sizes in KiB\n", bench::seed);
    std::printf("%6s %10s %12s %12s\n", "round", "ticks", "VmHWM", "VmRSS");
    GameScene* round = freshRound();
    long ticks = 0;
    long peakAtFirst = 0;
    int roundTicks = 0;
    int decided = 0;
    for (int played = 1; played <= rounds;) {
        // One tick of the main loop: update, then the hand-over at its end.
        app.currentScene->update();
        keys.press(*app.currentScene);
        ++ticks;
        ++roundTicks;
        if (ticks % ticksPerFrame == 0) {
            frame.setView(frame.getDefaultView());
            frame.clear();
            app.currentScene->draw(frame);
            frame.display();
        }
        bool next = false;
        if (app.nextScene) {
            app.currentScene = std::move(app.nextScene);
            // The round's own hand-over: a transition to the next round for
            // the same players.
            if (auto* transition = dynamic_cast<Transition*>(app.currentScene.get())) {
                round = static_cast<GameScene*>(transition->next.get());
                keys.held = {};
                ++decided;
                next = true;
            }
        } else if (roundTicks >= tickCap && round->roundState == RoundState::Playing) {
            round = freshRound();
            next = true;
        }
        if (next) {
            if (played % 10 == 0) {
                report(played, ticks);
            }
            if (played == firstMeasuredRound) {
                peakAtFirst = bench::procStatusKiB("VmHWM");
            }
            if (played == rounds) {
                const long growth = bench::procStatusKiB("VmHWM") - peakAtFirst;
                std::printf("%d of %d rounds decided; peak resident size grew by %ld KiB from "
                            "round %d to round %d (allowed %ld): %s\n",
                            decided, rounds, growth, firstMeasuredRound, rounds, allowedGrowthKiB,
                            growth <= allowedGrowthKiB ? "ok" : "TOO MUCH");
            }
            ++played;
            roundTicks = 0;
        }
    }
    app.nextScene.reset();
    app.currentScene.reset();
    return 0;
}
