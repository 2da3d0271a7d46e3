#include "game/CpuPlayer.h"
#include "app/Random.h"
#include "game/Bullet.h"
#include "game/Player.h"
#include "game/PowerupEntity.h"
#include "support/GameTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using testsupport::openGrid;

namespace {

const char* levelName(CpuLevel level) {
    const char* names[] = {"Easy", "Normal", "Hard"};
    return names[static_cast<int>(level)];
}

class CpuFixture : public testsupport::QuietTest {
protected:
    testsupport::TestRound scene;

    void SetUp() override {
        QuietTest::SetUp();
        scene.sim.powerupTimer = 1 << 30;
        clearBoard();
    }

    // An empty board on which the round goes on however many tanks are left.
    void clearBoard() {
        scene.sim.objects.clear();
        scene.sim.roundState = RoundState::Playing;
        scene.sim.endCountdown = 1 << 30;
    }

    Player* addTank(double x, double y, int number, double angle) {
        return testsupport::placeTank(scene, x, y, number, angle);
    }

    // A bullet that is already armed, flying at `heading`.
    void addBullet(double x, double y, double heading) {
        auto bullet =
            std::make_unique<Bullet>(x, y, heading, tuning::tankBulletSpeed, nextRandom());
        bullet->armTime = -1;
        bullet->scene = &scene.sim;
        scene.sim.addObject(std::move(bullet));
    }

    // Plays up to `ticks` ticks with `brain` driving tank 1 until `done`
    // holds; returns the ticks played.
    template <typename Done> int play(CpuPlayer& brain, int ticks, Done done) {
        for (int tick = 0; tick < ticks; ++tick) {
            if (done()) {
                return tick;
            }
            SeatInputs inputs{};
            if (const Player* self = scene.sim.tankOf(1)) {
                inputs[0] = brain.think(scene.sim, *self);
            }
            scene.sim.step(inputs);
        }
        return ticks;
    }

    bool alive(int number) const {
        const Player* tank = scene.sim.tankOf(number);
        return tank != nullptr && !tank->dead;
    }
};

} // namespace

TEST_F(CpuFixture, FiresWhenAReboundReachesAnOpponent) {
    // A wall stands between the two tanks in the top rows; below it a wall
    // to bank the shot off.
    WallGrid walls = openGrid();
    for (int y = 0; y <= 2; ++y) {
        walls.at(3, y).rightWall = true;
    }
    for (int x = 2; x <= 5; ++x) {
        walls.at(x, 4).bottomWall = true;
    }
    for (const CpuLevel level : {CpuLevel::Normal, CpuLevel::Hard}) {
        clearBoard();
        scene.sim.walls = walls;
        addTank(150, 90, 1, 90);
        addTank(330, 90, 2, 180);
        CpuPlayer brain(level, 7);
        // The velocity each of its shots left the gun with.
        std::map<std::uint64_t, sf::Vector2<double>> launched;
        bool rebounded = false;
        play(brain, 600, [&] {
            for (const auto& object : scene.sim.objects) {
                if (object->kind != ObjectKind::Bullet) {
                    continue;
                }
                const auto* bullet = static_cast<const Bullet*>(object.get());
                if (bullet->armTime == tuning::bulletArmTime) {
                    launched[bullet->serial] = {bullet->vx, bullet->vy};
                }
            }
            const Player* target = scene.sim.tankOf(2);
            if (target != nullptr && target->dead) {
                const auto* killer = static_cast<const Bullet*>(
                    firstColliding(scene.sim.objects, ObjectKind::Bullet, target->bounds));
                const sf::Vector2<double> start = launched.at(killer->serial);
                rebounded = start.x != killer->vx || start.y != killer->vy;
            }
            return !alive(2);
        });
        EXPECT_FALSE(alive(2)) << levelName(level);
        EXPECT_TRUE(rebounded) << levelName(level);
        EXPECT_TRUE(alive(1)) << levelName(level);
    }
}

TEST_F(CpuFixture, HoldsFireWhenTheShotWouldComeBackIntoItself) {
    // Facing a wall 28 px ahead with its opponent straight behind: a shot
    // now would rebound into the shooter on its way to the opponent.
    WallGrid walls = openGrid();
    walls.at(4, 4).rightWall = true;
    scene.sim.walls = walls;
    const auto setUp = [&] {
        clearBoard();
        addTank(272, 270, 1, 0)->cooldown = 0;
        addTank(110, 264, 2, 90);
    };

    // The trap is real: a person pressing fire now is destroyed.
    setUp();
    scene.keyPressed(sf::Keyboard::Space);
    scene.update();
    scene.keyReleased(sf::Keyboard::Space);
    for (int tick = 0; tick < 20; ++tick) {
        scene.update();
    }
    ASSERT_FALSE(alive(1));
    ASSERT_TRUE(alive(2));

    for (const CpuLevel level : {CpuLevel::Easy, CpuLevel::Normal, CpuLevel::Hard}) {
        setUp();
        CpuPlayer brain(level, 11);
        play(brain, 600, [&] { return !alive(1) || !alive(2); });
        EXPECT_TRUE(alive(1)) << levelName(level);
        EXPECT_FALSE(alive(2)) << levelName(level);
    }
}

TEST_F(CpuFixture, StepsOutOfTheWayOfAnIncomingBullet) {
    scene.sim.walls = openGrid();
    for (const double heading : {0.0, 90.0, 180.0, 225.0}) {
        // Without anyone at the controls the bullet destroys the tank.
        clearBoard();
        addTank(150, 300, 1, heading);
        addBullet(450, 306, 180);
        for (int tick = 0; tick < 120; ++tick) {
            scene.update();
        }
        ASSERT_FALSE(alive(1)) << heading;

        for (const CpuLevel level : {CpuLevel::Easy, CpuLevel::Normal, CpuLevel::Hard}) {
            clearBoard();
            addTank(150, 300, 1, heading);
            addBullet(450, 306, 180);
            CpuPlayer brain(level, 3);
            // The bullet keeps rebounding along the row for its whole life.
            play(brain, tuning::bulletLifetime, [&] { return !alive(1); });
            EXPECT_TRUE(alive(1)) << levelName(level) << ", heading " << heading;
        }
    }
}

TEST_F(CpuFixture, HeadsForAPowerup) {
    // The only opponent is walled in where nobody can reach or hit it.
    WallGrid walls = openGrid();
    walls.at(8, 8) = {true, true};
    walls.at(7, 8).rightWall = true;
    walls.at(8, 7).bottomWall = true;
    for (const CpuLevel level : {CpuLevel::Easy, CpuLevel::Normal, CpuLevel::Hard}) {
        clearBoard();
        scene.sim.walls = walls;
        Player* self = addTank(90, 90, 1, 180);
        addTank(510, 510, 2, 0);
        auto powerup = std::make_unique<PowerupEntity>(SpeedType, 4, 3);
        powerup->scene = &scene.sim;
        scene.sim.list(std::move(powerup));
        CpuPlayer brain(level, 5);
        const int ticks = play(brain, 600, [&] { return self->powerup != nullptr; });
        EXPECT_NE(self->powerup, nullptr) << levelName(level);
        // Five cells' driving and a few turns.
        EXPECT_LT(ticks, 300) << levelName(level);
    }
}

TEST_F(CpuFixture, NeverLeavesATankThatSitsStillAlone) {
    // A tank nobody drives, in real mazes: wherever it sits, even where no
    // shot that could come back is safe, the computer gets it within a
    // minute. Hard once stood beside such a tank for good in about one round
    // in ten.
    for (const CpuLevel level : {CpuLevel::Easy, CpuLevel::Normal, CpuLevel::Hard}) {
        std::vector<int> stillGoing;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            seedRandom(seed);
            GameScene round(true, true, false, false, "still-round-over");
            round.giveToComputer(seed % 2 == 0 ? 1 : 2, level);
            for (int tick = 0; tick < 3600 && round.sim.roundState == RoundState::Playing; ++tick) {
                round.update();
            }
            if (round.sim.roundState == RoundState::Playing) {
                stillGoing.push_back(static_cast<int>(seed));
            }
        }
        EXPECT_EQ(stillGoing, std::vector<int>{}) << levelName(level);
    }
}

// Thinking only looks: the round, its random numbers included, is the same
// before and after.
TEST_F(CpuFixture, NeverChangesTheRound) {
    // A whole round of four computer players, with powerups dropping often.
    seedRandom(5);
    GameScene round(true, true, true, true, "cpu-round-over");
    std::vector<CpuPlayer> brains;
    for (int number = 1; number <= 4; ++number) {
        brains.emplace_back(static_cast<CpuLevel>(number % 3),
                            cpuSeed(round.sim.walls, round.sim.spawnCells, number));
    }
    int shots = 0;
    unsigned tick = 1;
    for (; tick <= 3000 && round.sim.roundState == RoundState::Playing; ++tick) {
        round.sim.powerupTimer = std::min(round.sim.powerupTimer, 60);
        const std::uint64_t before = round.sim.hash();
        SeatInputs inputs{};
        for (int number = 1; number <= 4; ++number) {
            if (const Player* tank = round.sim.tankOf(number)) {
                inputs[number - 1] = brains[number - 1].think(round.sim, *tank);
                shots += inputs[number - 1].firePressed ? 1 : 0;
            }
        }
        ASSERT_EQ(round.sim.hash(), before) << "tick " << tick;
        round.sim.step(inputs);
    }
    // The brains did play: they fired, and the round came to an end.
    EXPECT_GT(shots, 0);
    EXPECT_EQ(round.sim.roundState, RoundState::RoundOver);
}

TEST_F(CpuFixture, ARoundWithComputerPlayersReplaysAlike) {
    const auto playRound = [](std::vector<double>& trail) {
        // Three computer players of every level and one person, who holds
        // forward and fires now and then; the round thinks for the computers.
        seedRandom(42);
        GameScene round(true, true, true, true, "replay-over");
        for (int number = 1; number <= 3; ++number) {
            round.giveToComputer(number, static_cast<CpuLevel>(number - 1));
        }
        round.keyPressed(sf::Keyboard::Numpad8);
        for (int tick = 0; tick < 900 && round.sim.roundState == RoundState::Playing; ++tick) {
            if (tick % 40 == 0) {
                round.keyPressed(sf::Keyboard::Numpad0);
            } else if (tick % 40 == 5) {
                round.keyReleased(sf::Keyboard::Numpad0);
            }
            round.update();
            for (int number = 1; number <= 4; ++number) {
                if (const Player* tank = round.sim.tankOf(number)) {
                    trail.insert(trail.end(), {tank->x, tank->y, tank->angle});
                }
            }
        }
        trail.push_back(round.sim.winner);
    };
    std::vector<double> first;
    std::vector<double> second;
    playRound(first);
    // The second time the heap is laid out otherwise: bullets come to lie at
    // other addresses, and the brains must not care.
    std::vector<std::unique_ptr<Bullet>> spoilers;
    for (int i = 0; i < 64; ++i) {
        spoilers.push_back(std::make_unique<Bullet>(0.0, 0.0, 0.0, 1.0f, nextRandom()));
    }
    for (std::size_t i = 0; i < spoilers.size(); i += 2) {
        spoilers[i].reset();
    }
    playRound(second);
    EXPECT_EQ(first, second);

    // Every tank of a round gets a brain of its own.
    WallGrid walls = openGrid();
    const std::array<sf::Vector2i, 4> cells = {{{0, 0}, {5, 5}, {0, 9}, {9, 0}}};
    EXPECT_NE(cpuSeed(walls, cells, 1), cpuSeed(walls, cells, 2));
    const std::uint64_t seed = cpuSeed(walls, cells, 1);
    walls.at(3, 3).rightWall = true;
    EXPECT_NE(cpuSeed(walls, cells, 1), seed);
}

TEST(CpuRandom, SameNumbersOnEveryPlatform) {
    // The published start of this generator's sequence from state 0.
    CpuRandom fromZero(0);
    EXPECT_EQ(fromZero.next(), 0xe220a8397b1dcdafull);
    EXPECT_EQ(fromZero.next(), 0x6e789e6aa1b965f4ull);
    EXPECT_EQ(fromZero.next(), 0x06c45d188009454full);

    // Numbers in a range stay in it and spread over all of it.
    CpuRandom random(7);
    double lowest = 5.0;
    double highest = -3.0;
    for (int i = 0; i < 10000; ++i) {
        const double value = random.between(-3.0, 5.0);
        ASSERT_GE(value, -3.0);
        ASSERT_LT(value, 5.0);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_LT(lowest, -2.99);
    EXPECT_GT(highest, 4.99);
}
