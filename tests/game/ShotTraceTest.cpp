#include "game/ShotTrace.h"
#include "app/Random.h"
#include "game/Bullet.h"
#include "game/Maze.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "support/GameTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using testsupport::openGrid;

namespace {

// What became of a shot in the round: which tank it destroyed, and when.
struct Outcome {
    ShotEnd end = ShotEnd::Horizon;
    int ticks = 0;

    bool operator==(const Outcome& other) const { return end == other.end && ticks == other.ticks; }
};

std::string describe(const Outcome& outcome) {
    const char* names[] = {"nothing", "expired", "target", "shooter"};
    return std::string(names[static_cast<int>(outcome.end)]) + " after " +
           std::to_string(outcome.ticks);
}

class ShotTraceFixture : public testsupport::QuietTest {
protected:
    testsupport::TestRound scene;

    void SetUp() override {
        QuietTest::SetUp();
        scene.sim.endCountdown = 1 << 30;
        scene.sim.powerupTimer = 1 << 30;
    }

    // A tank whose gun is ready.
    Player* addTank(double x, double y, int number, double angle) {
        Player* tank = testsupport::placeTank(scene, x, y, number, angle);
        tank->cooldown = 0;
        return tank;
    }

    // Lets `shooter` fire at its heading with a spread drawn from `seed` and
    // plays the round on until a tank dies or the shot is gone. The shot's
    // first state is checked against `expected`.
    Outcome fireForReal(Player* shooter, Player* target, unsigned seed, const Shot& expected,
                        int horizon) {
        scene.sim.random.seed(seed);
        SeatInputs inputs{};
        inputs[shooter->number - 1].setHeld(TankControl::Fire, true);
        inputs[shooter->number - 1].firePressed = true;
        scene.sim.step(inputs);
        const Bullet* bullet = nullptr;
        for (const auto& object : scene.sim.objects) {
            if (object->kind == ObjectKind::Bullet) {
                bullet = static_cast<const Bullet*>(object.get());
            }
        }
        EXPECT_NE(bullet, nullptr);
        if (bullet == nullptr) {
            return {};
        }
        EXPECT_EQ(bullet->x, expected.motion.x);
        EXPECT_EQ(bullet->y, expected.motion.y);
        EXPECT_EQ(bullet->vx, expected.motion.vx);
        EXPECT_EQ(bullet->vy, expected.motion.vy);
        EXPECT_EQ(bullet->armTime, expected.motion.armTime);
        EXPECT_EQ(bullet->bounds.width, expected.boxSize);
        for (int tick = 1; tick <= horizon; ++tick) {
            scene.update();
            if (shooter->dead) {
                return {ShotEnd::Shooter, tick};
            }
            if (target->dead) {
                return {ShotEnd::Target, tick};
            }
            // Gone, or bursting: either way this shot is over.
            bool flying = false;
            for (const auto& object : scene.sim.objects) {
                flying = flying || (object.get() == bullet && !object->dead);
            }
            if (!flying) {
                return {ShotEnd::Expired, tick};
            }
        }
        return {ShotEnd::Horizon, horizon};
    }
};

// The spread of a Bullet made right after its round's generator was seeded
// with `seed`.
float spreadAfter(unsigned seed) {
    return static_cast<float>(RandomGenerator(seed).next() % 10) / 5.0f - 1.0f;
}

WallGrid mazeOf(unsigned seed) {
    RandomGenerator drawn(seed);
    return generateMaze(drawn);
}

// A board with every wall but those around the shooter's cell (1, 1).
WallGrid shutIn() {
    WallGrid walls = openGrid();
    walls.at(1, 1) = {true, true};
    walls.at(0, 1).rightWall = true;
    walls.at(1, 0).bottomWall = true;
    return walls;
}

} // namespace

TEST_F(ShotTraceFixture, TracedShotsEndAsRealShotsEnd) {
    struct Case {
        const char* name;
        WallGrid walls;
        sf::Vector2f shooter;
        sf::Vector2f target;
        bool large;
    };
    const Case cases[] = {
        {"open board", openGrid(), {150, 210}, {430, 390}, false},
        {"maze 3", mazeOf(3), {150, 150}, {390, 330}, false},
        {"maze 17", mazeOf(17), {90, 450}, {510, 150}, false},
        {"maze 17, large", mazeOf(17), {90, 450}, {510, 150}, true},
        {"maze 29", mazeOf(29), {330, 270}, {270, 510}, false},
        {"walled in", shutIn(), {90, 90}, {400, 400}, false},
        {"walled in, large", shutIn(), {85, 85}, {400, 400}, true},
        {"target inside the arming distance", openGrid(), {300, 300}, {330, 294}, false},
    };
    int ends[4] = {};
    for (const Case& c : cases) {
        scene.sim.walls = c.walls;
        // Headings off the round numbers, so that shots graze walls too.
        for (double heading = 1.5; heading < 360; heading += c.large ? 12 : 4) {
            scene.sim.objects.clear();
            Player* shooter = addTank(c.shooter.x, c.shooter.y, 1, heading);
            Player* target = addTank(c.target.x, c.target.y, 2, 0);
            if (c.large) {
                shooter->equipPowerup(makePowerup(LargeBulletType));
            }
            const unsigned seed = static_cast<unsigned>(heading * 10);
            // The tank fires at its heading as the tick's update leaves it.
            const double angle = std::fmod(heading, 360.0) + 360.0;
            const Shot shot = shotFrom(c.shooter.x, c.shooter.y, angle, spreadAfter(seed),
                                       shooter->bulletSpeed, c.large);
            TracedTank self;
            self.x = c.shooter.x;
            self.y = c.shooter.y;
            TracedTank other;
            other.x = c.target.x;
            other.y = c.target.y;
            const int horizon = tuning::bulletLifetime;
            const ShotTrace traced = traceShot(scene.sim.walls, shot, self, {other}, horizon);
            const Outcome predicted{traced.end, traced.ticks};
            const Outcome real = fireForReal(shooter, target, seed, shot, horizon);
            ASSERT_EQ(predicted, real) << c.name << ", heading " << heading << ": traced "
                                       << describe(predicted) << ", real " << describe(real);
            ++ends[static_cast<int>(real.end)];
        }
    }
    // The cases cover every way a shot can end within its lifetime.
    EXPECT_GT(ends[static_cast<int>(ShotEnd::Expired)], 0);
    EXPECT_GT(ends[static_cast<int>(ShotEnd::Target)], 0);
    EXPECT_GT(ends[static_cast<int>(ShotEnd::Shooter)], 0);
}

TEST(ShotTrace, JudgesContactOnlyOnceTheShotIsArmed) {
    const WallGrid walls = openGrid();
    TracedTank shooter;
    shooter.x = 300;
    shooter.y = 300;
    // Straight ahead, 30 px off: the shot overlaps it from its first tick.
    TracedTank target;
    target.x = 330;
    target.y = 294;
    const Shot shot = shotFrom(300, 300, 0, 0.0f, tuning::tankBulletSpeed, false);
    const ShotTrace trace = traceShot(walls, shot, shooter, {target}, 100);
    EXPECT_EQ(trace.end, ShotEnd::Target);
    EXPECT_EQ(trace.ticks, tuning::bulletArmTime);

    // A shot into a wall right in front comes back into its own tank.
    WallGrid wall = openGrid();
    wall.at(4, 4).rightWall = true;
    TracedTank facingWall;
    facingWall.x = 272;
    facingWall.y = 270;
    const ShotTrace back = traceShot(
        wall, shotFrom(272, 270, 0, 0.0f, tuning::tankBulletSpeed, false), facingWall, {}, 100);
    EXPECT_EQ(back.end, ShotEnd::Shooter);
    EXPECT_GT(back.ticks, tuning::bulletArmTime);
}

TEST(ShotTrace, MarginsLeadAndHorizon) {
    const WallGrid walls = openGrid();
    TracedTank shooter;
    shooter.x = 100;
    shooter.y = 300;
    // The shot flies along y = 294; this tank is 54 px above it and comes
    // down 2 px a tick, crossing the line after 20 to 35 ticks.
    TracedTank crossing;
    crossing.x = 250;
    crossing.y = 240;
    crossing.vy = 2;
    const Shot shot = shotFrom(100, 300, 0, 0.0f, tuning::tankBulletSpeed, false);

    crossing.leadTicks = 60;
    const ShotTrace led = traceShot(walls, shot, shooter, {crossing}, 200);
    EXPECT_EQ(led.end, ShotEnd::Target);
    crossing.leadTicks = 0;
    EXPECT_NE(traceShot(walls, shot, shooter, {crossing}, 200).end, ShotEnd::Target);

    // Just grazing the hit box: a hit, but not a clean one.
    TracedTank grazed;
    grazed.x = 400;
    grazed.y = 294 - 5 - 9 + 1; // hit box bottom 1 px into the shot's box
    EXPECT_EQ(traceShot(walls, shot, shooter, {grazed}, 200).end, ShotEnd::Target);
    EXPECT_NE(traceShot(walls, shot, shooter, {grazed}, 200, {2.0f, 0.0f}).end, ShotEnd::Target);

    // A target beyond the horizon is not reached.
    TracedTank far;
    far.x = 500;
    far.y = 294;
    const ShotTrace whole = traceShot(walls, shot, shooter, {far}, 200);
    ASSERT_EQ(whole.end, ShotEnd::Target);
    const ShotTrace cut = traceShot(walls, shot, shooter, {far}, whole.ticks - 1);
    EXPECT_EQ(cut.end, ShotEnd::Horizon);
    EXPECT_EQ(cut.ticks, whole.ticks - 1);
}
