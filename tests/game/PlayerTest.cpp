/*
 * Runs tanks tick by tick and compares their motion, shots, deaths and powerup effects with values
 * worked out by hand. TankFixture holds a round on an open grid; its helpers hand objects over to
 * the round's list and return raw pointers, which are valid only while the list keeps the object.
 * Most tests call update() on a tank directly, so other objects stand still unless the test
 * changes them. Two tests about bullets that kill run the whole round through scene.update()
 * instead. ControlHolds, which merges several input sources into one input per tick, is tested
 * without a round.
 */
#include "game/Player.h"
#include "app/Colours.h"
#include "app/Random.h"
#include "game/Bullet.h"
#include "game/Powerup.h"
#include "game/PowerupEntity.h"
#include "scenes/GameScene.h"
#include "support/GameTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using testsupport::openGrid;

namespace {

class TankFixture : public testsupport::QuietTest {
protected:
    testsupport::TestRound scene{openGrid()};

    void SetUp() override {
        QuietTest::SetUp();
        // Rounds with a single tank must not end while we watch.
        scene.sim.endCountdown = 1 << 30;
        // Both timers are set to about a billion ticks, far more than any test here runs.
        scene.sim.powerupTimer = 1 << 30;
    }

    // The round owns the tank afterwards; the returned pointer dies with the tank's entry in the
    // list. The angle is in degrees, with 0 pointing right. The scene is set before the tank is
    // listed, so it is in place for the first update.
    Player* addTank(sf::Vector2i cell, int number, double angle) {
        auto tank = std::make_unique<Player>(cell, number);
        tank->angle = angle;
        tank->scene = &scene.sim;
        Player* raw = tank.get();
        scene.sim.list(std::move(tank));
        return raw;
    }

    // Puts the object ahead of those already listed, so of two objects added in turn the second
    // comes first. The order matters because tanks look at bullets and powerups in list order. The
    // pointer keeps the concrete type and is taken before the move empties the unique_ptr.
    template <typename T> T* addFront(std::unique_ptr<T> object) {
        object->scene = &scene.sim;
        T* raw = object.get();
        scene.sim.addObject(std::move(object));
        return raw;
    }

    // Large bullets count as bullets too, and an object marked dead is counted until it leaves the
    // list.
    int count(ObjectKind kind) const {
        int n = 0;
        for (const auto& object : scene.sim.objects) {
            n += object->kind == kind;
        }
        return n;
    }
};

// Takes off whole turns, so 390 becomes 30. The sign stays, as fmod(-10, 360) is -10, but the
// angles compared here lie between 18 and 42.
double heading(double angle) {
    return std::fmod(angle, 360.0);
}

} // namespace

TEST_F(TankFixture, KeysTurnAndDrive) {
    struct Case {
        const char* name;
        int number;
        std::vector<sf::Keyboard::Key> held;
        double turn;     // degrees per tick
        double distance; // px per tick along the heading
    };
    const Case cases[] = {
        {"left turns anticlockwise", 1, {sf::Keyboard::A}, -4, 0},
        {"right turns clockwise", 1, {sf::Keyboard::D}, 4, 0},
        {"both turns cancel", 1, {sf::Keyboard::A, sf::Keyboard::D}, 0, 0},
        {"forward", 1, {sf::Keyboard::W}, 0, 2},
        {"back", 1, {sf::Keyboard::S}, 0, -2},
        {"forward and back cancel", 1, {sf::Keyboard::W, sf::Keyboard::S}, 0, 0},
        {"player 2 layout", 2, {sf::Keyboard::Up, sf::Keyboard::Right}, 4, 2},
        {"player 3 layout", 3, {sf::Keyboard::I, sf::Keyboard::J}, -4, 2},
        {"player 4 layout", 4, {sf::Keyboard::Numpad5, sf::Keyboard::Numpad6}, 4, -2},
        {"other layouts are ignored", 1, {sf::Keyboard::Up, sf::Keyboard::I}, 0, 0},
    };
    for (const Case& c : cases) {
        // Destroys the tank of the previous case, so pointers to it must not be used from here on.
        scene.sim.objects.clear();
        Player* tank = addTank({4, 4}, c.number, 30);
        for (sf::Keyboard::Key key : c.held) {
            testsupport::pressKey(*tank, key);
        }
        double angle = 30;
        double x = tank->x;
        double y = tank->y;
        for (int tick = 0; tick < 3; ++tick) {
            tank->update();
            // The turn comes before the move within a tick: player 2 starts at 30 degrees, turns
            // by 4 and drives along 34, 38 and 42. As y grows downwards on the screen, a positive
            // turn is clockwise.
            angle += c.turn;
            x += c.distance * std::cos(angle / 180 * M_PI);
            y += c.distance * std::sin(angle / 180 * M_PI);
        }
        EXPECT_NEAR(heading(tank->angle), angle, 1e-9) << c.name;
        EXPECT_NEAR(tank->x, x, 1e-9) << c.name;
        EXPECT_NEAR(tank->y, y, 1e-9) << c.name;
        for (sf::Keyboard::Key key : c.held) {
            testsupport::releaseKey(*tank, key);
        }
        // Releasing every key has to leave no control behind, so the held set as a whole must be
        // zero.
        EXPECT_EQ(tank->input.held, 0) << c.name;
    }
}

TEST_F(TankFixture, StopsAtWallsAndSlidesAlongThem) {
    scene.sim.walls.at(1, 1).rightWall = true; // tank wall x 118..122
    // At 45 degrees the tank also moves down, up to 1.41 px per tick from y 90. The lower edge of
    // its box passes y 120 into the next row, so the wall has to go on there.
    scene.sim.walls.at(1, 2).rightWall = true;
    struct Case {
        const char* name;
        double angle;
        double slideY; // expected y motion per tick once against the wall
    };
    const Case cases[] = {{"head on", 0, 0}, {"at 45 degrees", 45, 2 * std::sin(M_PI / 4)}};
    for (const Case& c : cases) {
        scene.sim.objects.clear();
        Player* tank = addTank({1, 1}, 1, c.angle);
        testsupport::pressKey(*tank, sf::Keyboard::W);
        // Enough to reach the wall in both cases: the centre starts at x 90 and can go 13 px to
        // 103, which takes 7 ticks head on and 10 at 45 degrees.
        for (int tick = 0; tick < 20; ++tick) {
            tank->update();
        }
        // Right side of the 30 px box within 0.1 px of the wall, never in it.
        EXPECT_LE(tank->x + 15, 118) << c.name;
        EXPECT_GT(tank->x + 15, 118 - 0.1) << c.name;
        const double y = tank->y;
        const double x = tank->x;
        tank->update();
        EXPECT_NEAR(tank->y - y, c.slideY, 1e-9) << c.name;
        // Sideways motion may still close the rest of the gap, which is below 0.1 px, so x is not
        // expected to stay exactly the same.
        EXPECT_NEAR(tank->x, x, 0.1) << c.name;
    }
}

TEST_F(TankFixture, FiringFollowsPressesAndCooldown) {
    struct Event {
        int tick;
        bool press;
    };
    struct Case {
        const char* name;
        std::vector<Event> events; // applied before the update of that tick
        std::vector<int> shots;    // ticks with a shot, up to tick 60
    };
    std::vector<Event> mashing;
    // Release and press before each update give every tick a fresh press, so only the cooldown
    // limits the rate.
    for (int tick = 1; tick <= 60; ++tick) {
        mashing.push_back({tick, false});
        mashing.push_back({tick, true});
    }
    // A new tank can first fire at tick 30 and then 10 ticks after each shot. A press made earlier
    // waits as long as the key stays down: pressed at 35 it fires at 40, but let go at 38 it is
    // lost.
    const Case cases[] = {
        {"held from the start: first shot at tick 30, then no more", {{1, true}}, {30}},
        {"pressed again after the shot", {{1, true}, {31, false}, {32, true}}, {30, 40}},
        {"press during cooldown waits for the gun", {{1, true}, {31, false}, {35, true}}, {30, 40}},
        {"released before the gun was ready",
         {{1, true}, {31, false}, {35, true}, {38, false}},
         {30}},
        {"mashing fires at most once per 10 ticks", mashing, {30, 40, 50, 60}},
        // Press and release both before one update: the update still sees it.
        {"a tap fires", {{30, true}, {30, false}}, {30}},
        {"taps fire as often as the gun allows",
         {{30, true}, {30, false}, {40, true}, {40, false}},
         {30, 40}},
        {"a tap while the gun cools down is lost", {{29, true}, {29, false}}, {}},
        {"a tap during a hold fires no extra shot", {{1, true}, {35, true}, {35, false}}, {30}},
    };
    for (const Case& c : cases) {
        scene.sim.objects.clear();
        Player* tank = addTank({4, 4}, 1, 0);
        std::vector<int> shots;
        for (int tick = 1; tick <= 60; ++tick) {
            // Events of the same tick are applied in list order, which is what makes {30, true},
            // {30, false} a tap rather than a release followed by a press.
            for (const Event& e : c.events) {
                if (e.tick == tick) {
                    e.press ? testsupport::pressKey(*tank, sf::Keyboard::Space)
                            : testsupport::releaseKey(*tank, sf::Keyboard::Space);
                }
            }
            // Only the tank is updated here, so bullets stay listed and a higher count means a
            // shot in this tick.
            const int before = count(ObjectKind::Bullet);
            tank->update();
            if (count(ObjectKind::Bullet) > before) {
                shots.push_back(tick);
                // Bullet in front of its muzzle flash, both in front of the tank.
                EXPECT_EQ(scene.sim.objects[0]->kind, ObjectKind::Bullet);
                EXPECT_EQ(scene.sim.objects[1]->kind, ObjectKind::Light);
            }
        }
        EXPECT_EQ(shots, c.shots) << c.name;
    }
}

// Keys, a controller and the computer may hold one control at once: it is
// released only when the last of them lets go, and a press between two ticks
// reaches the tick even if the key is up again.
TEST(ControlHolds, ControlsHeldBySeveralSourcesStayHeldUntilAllLetGo) {
    ControlHolds holds;
    holds.press(TankControl::Forward, InputSource::Keyboard);
    holds.press(TankControl::Forward, InputSource::Gamepad);
    holds.release(TankControl::Forward, InputSource::Keyboard);
    EXPECT_TRUE(holds.take().holds(TankControl::Forward)) << "the controller still holds it";
    holds.release(TankControl::Forward, InputSource::Gamepad);
    EXPECT_FALSE(holds.take().holds(TankControl::Forward));

    holds.press(TankControl::Left, InputSource::Computer);
    // Holds are kept per source, so a release from one that holds nothing must not end the
    // computer's hold.
    holds.release(TankControl::Left, InputSource::Gamepad); // never held by it
    EXPECT_TRUE(holds.take().holds(TankControl::Left));
    holds.release(TankControl::Left, InputSource::Computer);
    EXPECT_FALSE(holds.take().holds(TankControl::Left));

    holds.press(TankControl::Fire, InputSource::Keyboard);
    holds.release(TankControl::Fire, InputSource::Keyboard);
    // take() hands over the press and clears it. The tap shows up here as pressed but not held,
    // and the next call no longer reports it.
    const TankInput tap = holds.take();
    EXPECT_TRUE(tap.firePressed);
    EXPECT_FALSE(tap.holds(TankControl::Fire));
    EXPECT_FALSE(holds.take().firePressed) << "a press reaches one tick only";
}

// A shot uses the press up: the trigger has to be pressed again, however
// long fire stays held.
TEST_F(TankFixture, AShotUsesThePressUp) {
    Player* tank = addTank({4, 4}, 1, 0);
    tank->cooldown = 0;
    // Sets the tank's input directly, without keys, so that the held state and the press can be
    // changed separately.
    tank->input.setHeld(TankControl::Fire, true);
    tank->input.firePressed = true;
    tank->update();
    EXPECT_EQ(count(ObjectKind::Bullet), 1);
    EXPECT_FALSE(tank->fireHeld);
    // With the gun ready again, only the missing press can hold back a second shot.
    tank->cooldown = 0;
    tank->update();
    EXPECT_EQ(count(ObjectKind::Bullet), 1) << "held without a new press";
    tank->input.firePressed = true;
    tank->cooldown = 5;
    tank->update();
    EXPECT_EQ(count(ObjectKind::Bullet), 1) << "pressed again while the gun cools down";
    EXPECT_TRUE(tank->fireHeld) << "the press waits for the gun";
}

TEST_F(TankFixture, TapWithAPowerupActsLikeAShortPress) {
    Player* rapid = addTank({2, 2}, 1, 0);
    rapid->cooldown = 0;
    rapid->equipPowerup(makePowerup(RapidFireType));
    testsupport::pressKey(*rapid, sf::Keyboard::Space);
    testsupport::releaseKey(*rapid, sf::Keyboard::Space);
    // At one shot every 8 ticks, rapid fire that went on would shoot at ticks 1, 9, 17 and 25 of
    // this loop, so a count of one shows that it stopped.
    for (int tick = 0; tick < 30; ++tick) {
        rapid->update();
    }
    EXPECT_EQ(count(ObjectKind::Bullet), 1) << "rapid fire stops with the key";

    scene.sim.objects.clear();
    Player* large = addTank({6, 6}, 2, 0);
    large->cooldown = 0;
    large->equipPowerup(makePowerup(LargeBulletType));
    testsupport::pressKey(*large, sf::Keyboard::RControl);
    testsupport::releaseKey(*large, sf::Keyboard::RControl);
    large->update();
    ASSERT_EQ(count(ObjectKind::Bullet), 1);
    EXPECT_NE(dynamic_cast<LargeBullet*>(scene.sim.objects.front().get()), nullptr);
    EXPECT_EQ(large->powerup, nullptr) << "the effect is used up by the tap";
    EXPECT_FALSE(large->fireHeld);
}

TEST_F(TankFixture, OwnBulletKillsOnlyOnceArmed) {
    Player* tank = addTank({4, 4}, 1, 0);
    addTank({8, 8}, 2, 0); // keeps the round going
    tank->bulletSpeed = 0; // the shot stays on the muzzle, over the tank
    // The first update brings the cooldown to zero and fires, so the ticks counted below start
    // right after the shot.
    tank->cooldown = 1;
    scene.keyPressed(sf::Keyboard::Space);
    scene.update();
    ASSERT_EQ(count(ObjectKind::Bullet), 1);
    for (int tick = 1; tick <= 4; ++tick) {
        scene.update();
        ASSERT_FALSE(tank->dead) << "tick " << tick << " after the shot";
    }
    scene.update();
    EXPECT_TRUE(tank->dead) << "armed on the 5th tick after the shot";
}

TEST_F(TankFixture, OnlyTheFirstBulletInListOrderCounts) {
    struct Case {
        const char* name;
        bool frontLarge;
        int frontArmTime;
        bool expectDead;
    };
    // The bullet behind is armed and over the tank in every case, so where the tank survives, the
    // front bullet alone has decided it. An arm time of 0 or below counts as armed.
    const Case cases[] = {
        {"arming bullet in front shields", false, 3, false},
        {"armed bullet in front kills", false, 0, true},
        {"armed large bullet in front kills and is primed", true, -1, true},
        {"arming large bullet passes through", true, 10, false},
    };
    for (const Case& c : cases) {
        scene.sim.objects.clear();
        Player* tank = addTank({4, 4}, 1, 0);
        const sf::FloatRect overTank(265, 265, 10, 10);
        Bullet* back = addFront(std::make_unique<Bullet>(270, 270, 0, 0.0f, nextRandom()));
        back->armTime = -1;
        // The bullets are never updated here, so their boxes are set by hand: 265 to 275 on both
        // axes, around the tank's centre at 270.
        back->bounds = overTank;
        Bullet* front =
            c.frontLarge ? addFront(std::make_unique<LargeBullet>(270, 270, 0, 0.0f, nextRandom()))
                         : addFront(std::make_unique<Bullet>(270, 270, 0, 0.0f, nextRandom()));
        front->armTime = c.frontArmTime;
        front->bounds = overTank;
        tank->update();
        EXPECT_EQ(tank->dead, c.expectDead) << c.name;
        EXPECT_FALSE(back->dead) << c.name;
        // A basic bullet is used up by the kill. A large one stays alive, but its fuse drops from
        // 180 to 1.
        EXPECT_EQ(front->dead, c.expectDead && !c.frontLarge) << c.name;
        if (c.frontLarge) {
            EXPECT_EQ(static_cast<LargeBullet*>(front)->fuse, c.expectDead ? 1 : 180) << c.name;
        }
        if (c.expectDead) {
            // The death flash in the tank's colour lies in front.
            auto* flash = dynamic_cast<Light*>(scene.sim.objects.front().get());
            ASSERT_NE(flash, nullptr) << c.name;
            EXPECT_EQ(flash->tintOf, tank->number);
            EXPECT_EQ(flash->colour.a, 255);
            EXPECT_EQ(flash->falloff, 45);
        }
    }
}

TEST_F(TankFixture, BulletThatKilledStillKillsLaterInTheSameTick) {
    Player* first = addTank({4, 4}, 1, 0);
    // Both tanks stand on the same cell, so the one bullet at its centre overlaps both.
    Player* second = addTank({4, 4}, 2, 0);
    Bullet* bullet = addFront(std::make_unique<Bullet>(270, 270, 0, 0.0f, nextRandom()));
    bullet->vx = bullet->vy = 0;
    bullet->armTime = -1;
    // One tick of the round has to kill both: the bullet is marked dead by the first hit, yet must
    // still count for the other tank.
    scene.update();
    EXPECT_TRUE(first->dead);
    EXPECT_TRUE(second->dead);
    EXPECT_TRUE(bullet->dead);
}

TEST_F(TankFixture, OwnLightFollowsOneTickLate) {
    Player* tank = addTank({1, 1}, 1, 0);
    tank->x = 118; // 2 px before the next cell
    testsupport::pressKey(*tank, sf::Keyboard::W);
    EXPECT_EQ(tank->light, nullptr);
    tank->update();
    ASSERT_NE(tank->light, nullptr);
    EXPECT_EQ(cellOf(tank->x, tank->y).x, 2);
    // The light was placed from the position before the move: the tank went from 118 to 120, where
    // cell 2 begins, and the light catches up in the next update.
    EXPECT_EQ(tank->light->cellX, 1);
    tank->update();
    EXPECT_EQ(tank->light->cellX, 2);
    EXPECT_EQ(tank->light->colour, sf::Color(150, 150, 150, 30));
    EXPECT_EQ(count(ObjectKind::Light), 0) << "never listed";
}

TEST_F(TankFixture, SpeedPowerupBoostsAndRestoresExactly) {
    Player* tank = addTank({4, 4}, 1, 0);
    tank->equipPowerup(makePowerup(SpeedType));
    EXPECT_EQ(tank->speed, 4.0f);
    EXPECT_EQ(tank->turnSpeed, 6.5f);
    // Compared with a tolerance, because 4.9 has no exact float value and the raised speed may
    // carry a rounding error.
    EXPECT_FLOAT_EQ(tank->bulletSpeed, 6.9f);
    for (int tick = 1; tick < 330; ++tick) {
        tank->update();
    }
    EXPECT_NE(tank->powerup, nullptr);
    tank->update();
    EXPECT_EQ(tank->powerup, nullptr) << "removed at the end of the 330th tick";
    EXPECT_EQ(tank->speed, 2.0f);
    EXPECT_EQ(tank->turnSpeed, 4.0f);
    // Exact on purpose: adding and then subtracting a boost in float may not give back the same
    // number, and small errors would build up over several powerups.
    EXPECT_EQ(tank->bulletSpeed, 4.9f);
}

TEST_F(TankFixture, RapidFireWhileHeldAndStopsWhenItEnds) {
    Player* tank = addTank({4, 4}, 1, 0);
    tank->cooldown = 0;
    tank->equipPowerup(makePowerup(RapidFireType));
    testsupport::pressKey(*tank, sf::Keyboard::Space);
    std::vector<int> shots;
    // Runs 70 ticks beyond the effect with the key still down, so shots after its end would show
    // up.
    for (int tick = 1; tick <= 400; ++tick) {
        const int before = count(ObjectKind::Bullet);
        tank->update();
        if (count(ObjectKind::Bullet) > before) {
            shots.push_back(tick);
        }
    }
    std::vector<int> expected;
    // Gives 1, 9, 17 and so on up to 329, the last shot within the 330 ticks of the effect.
    for (int tick = 1; tick <= 330; tick += 8) {
        expected.push_back(tick);
    }
    EXPECT_EQ(shots, expected);
    EXPECT_FALSE(tank->autoFire);
    EXPECT_FALSE(tank->fireHeld) << "the key must be pressed again";
}

TEST_F(TankFixture, LargeBulletPowerupFiresOneLargeShot) {
    struct Case {
        const char* name;
        int cooldownAtPress;
        bool expectLarge;
    };
    // With a cooldown of 1 the gun is ready in the very update that sees the press. With 5 it is
    // not, and the powerup is used up without a large shot.
    const Case cases[] = {{"gun ready", 1, true}, {"gun cooling down", 5, false}};
    for (const Case& c : cases) {
        scene.sim.objects.clear();
        Player* tank = addTank({4, 4}, 1, 0);
        tank->cooldown = c.cooldownAtPress;
        tank->equipPowerup(makePowerup(LargeBulletType));
        EXPECT_TRUE(tank->largeShots);
        testsupport::pressKey(*tank, sf::Keyboard::Space);
        tank->update();
        EXPECT_EQ(tank->powerup, nullptr) << c.name << ": used up by the press";
        EXPECT_FALSE(tank->largeShots) << c.name;
        // Later shots are basic ones.
        for (int tick = 0; tick < 30; ++tick) {
            // Pressing before each update keeps a press waiting, so the gun fires every 10 ticks:
            // at updates 1, 11, 21 and 31 if it was ready, at 5, 15 and 25 if not. Both give at
            // least three bullets.
            testsupport::pressKey(*tank, sf::Keyboard::Space);
            tank->update();
        }
        int large = 0;
        for (const auto& object : scene.sim.objects) {
            large += dynamic_cast<LargeBullet*>(object.get()) != nullptr;
        }
        EXPECT_EQ(large, c.expectLarge ? 1 : 0) << c.name;
        EXPECT_GE(count(ObjectKind::Bullet), 3) << c.name;
    }
}

TEST_F(TankFixture, PowerupPickUp) {
    Player* first = addTank({4, 4}, 1, 0);
    Player* second = addTank({4, 4}, 2, 0);
    auto* front = addFront(std::make_unique<PowerupEntity>(RapidFireType, 4, 4));
    auto* behind = addFront(std::make_unique<PowerupEntity>(LargeBulletType, 4, 4));
    // The object added last lies first in the list, so the two are swapped to put `front` where
    // its name says.
    std::swap(scene.sim.objects[0], scene.sim.objects[1]); // `front` first
    first->update();
    EXPECT_EQ(first->lastPowerupType, RapidFireType) << "the front one is taken";
    EXPECT_TRUE(first->autoFire);
    EXPECT_TRUE(front->dead);
    EXPECT_FALSE(behind->dead);
    // This destroys the entity, so `front` must not be used below.
    scene.sim.objects.pop_front(); // the scene's visit removes the taken one
    first->update();
    EXPECT_FALSE(behind->dead) << "a tank carrying an effect leaves others";
    second->update();
    EXPECT_TRUE(behind->dead);
    EXPECT_EQ(second->lastPowerupType, LargeBulletType);
    EXPECT_TRUE(second->largeShots);
}
