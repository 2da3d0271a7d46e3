// Rounds replay exactly from a seed and the keys pressed: on every build and
// every platform the game is made for. The digest below was taken from the
// game on Linux; a change to it means rounds no longer play as they did.
#include "app/AppState.h"
#include "app/Random.h"
#include "game/Bullet.h"
#include "game/Player.h"
#include "scenes/GameScene.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

void fold(std::uint64_t& digest, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        digest ^= (value >> (8 * i)) & 0xff;
        digest *= 1099511628211ull;
    }
}

std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Plays one round of four from `seed` with keys pressed and released by a
// generator of the test's own; returns the digest of how it went.
std::uint64_t playRound(unsigned seed) {
    GameScene round(true, true, true, true, "replay-over", DropPace{}, RoundSeed{seed, 0});
    std::uint64_t keysState = seed * 2654435761u + 1;
    const auto nextKey = [&keysState] {
        keysState ^= keysState << 13;
        keysState ^= keysState >> 7;
        keysState ^= keysState << 17;
        return keysState;
    };
    std::uint64_t digest = 1469598103934665603ull;
    int tick = 0;
    for (; tick < 2400 && round.sim.roundState == RoundState::Playing; ++tick) {
        for (int number = 1; number <= 4; ++number) {
            const KeyLayout& keys = keyLayouts[number];
            for (sf::Keyboard::Key key :
                 {keys.left, keys.right, keys.forward, keys.back, keys.fire}) {
                // Drive a lot, fire now and then, so that rounds last long
                // enough for powerups to drop and be taken.
                const std::uint64_t roll = nextKey() % 1000;
                if (roll < (key == keys.fire ? 4u : 60u)) {
                    round.keyPressed(key);
                } else if (roll >= 900) {
                    round.keyReleased(key);
                }
            }
        }
        round.update();
        if (tick % 60 == 0) {
            for (const auto& object : round.sim.objects) {
                if (const auto* tank = dynamic_cast<const Player*>(object.get())) {
                    fold(digest, bitsOf(tank->x));
                    fold(digest, bitsOf(tank->y));
                    fold(digest, bitsOf(tank->angle));
                } else if (const auto* bullet = dynamic_cast<const Bullet*>(object.get())) {
                    fold(digest, bitsOf(bullet->x));
                    fold(digest, bitsOf(bullet->vy));
                }
            }
        }
    }
    fold(digest, static_cast<std::uint64_t>(tick));
    fold(digest, static_cast<std::uint64_t>(round.sim.winner + 1));
    // The whole state as the round names it, its random numbers included.
    fold(digest, round.sim.hash());
    return digest;
}

} // namespace

TEST(Replay, SeededRoundsPlayTheSameEverywhere) {
    app.audio = false;
    std::uint64_t digest = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        fold(digest, playRound(seed));
    }
    EXPECT_EQ(digest, 0xd0efde266407861aull) << std::hex << digest;
}
