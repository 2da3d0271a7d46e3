#include "app/Random.h"
#include "app/Sound.h"
#include "game/Bullet.h"
#include "game/Player.h"
#include "scenes/GameScene.h"
#include "support/GameTestSupport.h"

#include <gtest/gtest.h>

using testsupport::openGrid;

namespace {

class RoundResult : public testsupport::QuietTest {
protected:
    void TearDown() override {
        app.nextScene.reset();
        app.currentScene.reset();
        app.audio = false;
    }

    // Red already destroyed, Green alone on the board.
    static Player* leaveGreenAlone(testsupport::TestRound& round) {
        testsupport::placeTank(round, 90, 90, 1, 0)->dead = true;
        return testsupport::placeTank(round, 330, 330, 2, 0);
    }

    // An armed, unmoving bullet on `tank`, listed behind it.
    static void shootAt(testsupport::TestRound& round, const Player& tank) {
        auto bullet = std::make_unique<Bullet>(tank.x, tank.y, 0, 0.0f, nextRandom());
        bullet->armTime = -1;
        bullet->scene = &round.sim;
        round.sim.list(std::move(bullet));
    }

    static int tanksStanding(const GameScene& round) {
        int count = 0;
        for (const auto& object : round.sim.objects) {
            count += object->kind == ObjectKind::Player && !object->dead ? 1 : 0;
        }
        return count;
    }
};

} // namespace

// The grace runs out on the 90th tick after the others are gone. The last
// tank destroyed in any of the ticks around it must not win.
TEST_F(RoundResult, ADestroyedTankNeverWins) {
    testsupport::TempAssets assets({}, testsupport::roundSounds());
    struct Case {
        int hitOnTick; // 0: never hit
        int decidedOnTick;
        int winner;
    };
    const Case cases[] = {
        {0, 90, 2},   // survives: wins when the grace runs out
        {90, 90, -1}, // destroyed in the very tick the grace runs out
        {89, 90, -1}, // destroyed the tick before: gone when it runs out
        {50, 51, -1}, // destroyed well before: a draw at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hit on tick " + std::to_string(c.hitOnTick));
        app.audio = true;
        beginSoundTick();
        testsupport::TestRound round{openGrid()};
        int heard = 0;
        round.onDecided = [&heard](int winner) { heard = winner; };
        Player* green = leaveGreenAlone(round);
        int tick = 1;
        for (; tick <= 100 && round.sim.roundState == RoundState::Playing; ++tick) {
            if (tick == c.hitOnTick) {
                shootAt(round, *green);
            }
            round.update();
        }
        EXPECT_EQ(tick - 1, c.decidedOnTick);
        EXPECT_EQ(round.sim.winner, c.winner);
        EXPECT_EQ(heard, c.winner);
        ASSERT_FALSE(liveSounds.empty());
        EXPECT_EQ(liveSounds.back().getBuffer(),
                  &Resources::getSoundBuffer(c.winner > 0 ? "round-end" : "round-end-d"));
        // A draw leaves no tank standing for the camera to follow.
        EXPECT_EQ(tanksStanding(round), c.winner > 0 ? 1 : 0);
        liveSounds.clear();
    }
}

// Tanks test a bullet's box as soon as it is listed, before the bullet's
// first update: the box must already be the bullet's own, on the bullet.
TEST_F(RoundResult, ANewBulletsBoxSitsOnItFromTheStart) {
    testsupport::TestRound round{openGrid()};
    auto large = std::make_unique<LargeBullet>(212.5, 147.25, 30.0, 1.0f, nextRandom());
    large->scene = &round.sim;
    LargeBullet& burstOne = *large;
    round.sim.list(std::move(large));
    const Bullet basic(333.0, 41.5, 200.0, 3.0f, 0);

    struct Case {
        const char* what;
        const Bullet* bullet;
        float size;
    };
    std::vector<Case> cases = {{"basic", &basic, tuning::bulletBoxSize},
                               {"large", &burstOne, tuning::largeBulletBoxSize}};
    // Fragments are made where the large bullet bursts.
    burstOne.fuse = 1;
    burstOne.update();
    for (const auto& object : round.sim.objects) {
        if (object.get() != &burstOne) {
            cases.push_back(
                {"fragment", static_cast<const Bullet*>(object.get()), tuning::bulletBoxSize});
        }
    }
    ASSERT_EQ(cases.size(), 2u + tuning::fragmentCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sf::FloatRect& box = c.bullet->bounds;
        EXPECT_FLOAT_EQ(box.width, c.size);
        EXPECT_FLOAT_EQ(box.height, c.size);
        EXPECT_NEAR(box.left + box.width / 2, c.bullet->x, 1e-3);
        EXPECT_NEAR(box.top + box.height / 2, c.bullet->y, 1e-3);
    }
}

// A fresh shot's box used to sit in the board's corner for a tick, where a
// tank standing there took it for the first bullet on it.
TEST_F(RoundResult, ANewBulletIsNotSeenInTheCorner) {
    testsupport::TestRound round{openGrid()};
    Player* cornered = testsupport::placeTank(round, 12, 12, 1, 0);
    auto fresh = std::make_unique<Bullet>(300.0, 300.0, 0.0, 0.0f, nextRandom());
    fresh->scene = &round.sim;
    round.sim.addObject(std::move(fresh));
    EXPECT_EQ(cornered->findColliding(ObjectKind::Bullet), nullptr);
}
