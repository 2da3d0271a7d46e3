/*
 * Follows bullets update by update on an otherwise open board: their spread when fired, reflection
 * off walls and board edges, the sideways push when stuck, the arming and lifetime countdowns, the
 * large bullet's burst and the drawn sprite. The fixture lists a bullet in the round's simulation,
 * and the tests then call its update directly instead of stepping the round, so ticks can be
 * counted exactly. Walls and the object list are shared by the cases of a test, which therefore
 * reset what they depend on before each one.
 */
#include "game/Bullet.h"
#include "app/Random.h"
#include "scenes/GameScene.h"
#include "support/GameTestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <cmath>
#include <gtest/gtest.h>

using testsupport::openGrid;

namespace {

// For positions, which are kept in double. Checks on the float boxes and float speeds need wider
// margins.
constexpr double tolerance = 1e-9;

class BulletFixture : public testsupport::QuietTest {
protected:
    testsupport::TestRound scene{openGrid()};

    // Lists a bullet with the given velocity at (x, y).
    template <typename T> T* fire(double x, double y, double vx, double vy) {
        // Heading, speed and random number are placeholders here: the velocity is overwritten at
        // once, which leaves the spread out and lets tests compare exact values.
        auto bullet = std::make_unique<T>(x, y, 0.0, 1.0f, 0);
        bullet->vx = vx;
        bullet->vy = vy;
        // The simulation's list owns the bullet from here on, so the returned pointer is good only
        // until the object is removed, for example by objects.clear().
        T* raw = bullet.get();
        bullet->scene = &scene.sim;
        scene.sim.addObject(std::move(bullet));
        return raw;
    }
};

// The result lies between -180 and 180, so headings above 180 come back negative and must be
// compared modulo 360.
double headingDegrees(const Bullet& b) {
    return std::atan2(b.vy, b.vx) / (2.0 * M_PI) * 360.0;
}

} // namespace

// The last digit of the number picks one of ten steps from -1.0 to +0.8 degrees. Number 13 gives
// draw 3, and so a heading of 30 + 0.6 - 1 = 29.6.
TEST_F(BulletFixture, SpreadIsOneDrawOfTenFifthsOfADegree) {
    for (int number = 0; number < 40; ++number) {
        const Bullet bullet(100, 100, 30, 4.9f, number);
        const int draw = number % 10;
        EXPECT_NEAR(headingDegrees(bullet), 30 + draw / 5.0 - 1.0, 1e-5) << "draw " << number;
        EXPECT_NEAR(std::hypot(bullet.vx, bullet.vy), 4.9, 1e-6);
        EXPECT_EQ(bullet.bounds, sf::FloatRect(95, 95, 10, 10)) << "its box sits on it";
    }
}

TEST_F(BulletFixture, ReflectsOnTheFirstTickItsBoxOverlapsAWall) {
    struct Case {
        const char* name;
        double x, y, vx, vy;
        sf::FloatRect wall;
        bool vertical;
    };
    // Each bullet flies toward one set wall on an otherwise open board.
    const Case cases[] = {
        {"right wall", 30, 90, 4.9, 1.3, rightWallRect(0, 1, 2), true},
        {"left wall", 110, 90, -4.1, -0.7, rightWallRect(0, 1, 2), true},
        {"bottom wall", 90, 20, 0.9, 3.7, bottomWallRect(1, 0, 2), false},
        {"top wall", 90, 110, -1.5, -4.6, bottomWallRect(1, 0, 2), false},
    };
    for (const Case& c : cases) {
        scene.sim.walls = openGrid();
        scene.sim.objects.clear();
        if (c.vertical) {
            scene.sim.walls.at(0, 1).rightWall = true;
        } else {
            scene.sim.walls.at(1, 0).bottomWall = true;
        }
        Bullet* bullet = fire<Bullet>(c.x, c.y, c.vx, c.vy);
        int tick = 0;
        // Predicts the box after the next move and requires an unchanged velocity until that box
        // overlaps the wall. For the right wall, 30 + 5 * 4.9 = 54.5 puts the box's edge at 59.5,
        // so the fifth update is the one that reflects. The tick limit ends the loop should a
        // bullet never arrive.
        while (!boxesOverlap(sf::FloatRect(float(bullet->x + bullet->vx - 5),
                                           float(bullet->y + bullet->vy - 5), 10, 10),
                             c.wall)) {
            bullet->update();
            ASSERT_EQ(bullet->vx, c.vx) << c.name << " tick " << tick;
            ASSERT_EQ(bullet->vy, c.vy) << c.name << " tick " << tick;
            ASSERT_LT(++tick, 20) << c.name;
        }
        bullet->update();
        EXPECT_EQ(bullet->vx, c.vertical ? -c.vx : c.vx) << c.name;
        EXPECT_EQ(bullet->vy, c.vertical ? c.vy : -c.vy) << c.name;
        // The mirrored velocity carries it out again on the next tick.
        bullet->update();
        EXPECT_FALSE(boxesOverlap(bullet->bounds, c.wall)) << c.name;
        // An update without a hit sets the bounce counts back to zero, so only reflections on
        // consecutive ticks add up.
        EXPECT_EQ(bullet->bouncesX + bullet->bouncesY, 0) << c.name;
    }
}

// A bullet still inside the wall after reflecting would flip back and forth forever, so the second
// hit in a row pushes it aside. In the x case it moves 55 to 56, reflects, and returns to 55 with
// y at 91 while still overlapping. It keeps vx -1, turns vy to -0.5 and shifts by (-0.5, -1),
// ending at (54.5, 90).
TEST_F(BulletFixture, SecondConsecutiveReflectionPushesSideways) {
    struct Case {
        const char* name;
        double x, y, vx, vy;
        bool vertical;
        double pushedX, pushedY, endVx, endVy;
    };
    const Case cases[] = {
        // Stuck in the right wall of (0, 1): x kept, y reversed, pushed by (vy, vx).
        {"x axis", 55, 90, 1.0, 0.5, true, 55 - 0.5, 91 - 1.0, -1.0, -0.5},
        // Stuck in the bottom wall of (1, 0): pushed by twice (vy, vx).
        {"y axis", 90, 55, 0.5, 1.0, false, 91 - 2.0, 55 - 1.0, -0.5, -1.0},
    };
    for (const Case& c : cases) {
        scene.sim.walls = openGrid();
        scene.sim.objects.clear();
        if (c.vertical) {
            scene.sim.walls.at(0, 1).rightWall = true;
        } else {
            scene.sim.walls.at(1, 0).bottomWall = true;
        }
        Bullet* bullet = fire<Bullet>(c.x, c.y, c.vx, c.vy);
        bullet->update();
        EXPECT_EQ(c.vertical ? bullet->bouncesX : bullet->bouncesY, 1) << c.name;
        bullet->update();
        EXPECT_EQ(c.vertical ? bullet->bouncesX : bullet->bouncesY, 2) << c.name;
        EXPECT_NEAR(bullet->x, c.pushedX, tolerance) << c.name;
        EXPECT_NEAR(bullet->y, c.pushedY, tolerance) << c.name;
        EXPECT_EQ(bullet->vx, c.endVx) << c.name;
        EXPECT_EQ(bullet->vy, c.endVy) << c.name;
        // The box stays where the bullet was before the push.
        const double boxX = c.vertical ? c.x : c.x + 2 * c.vx;
        // The box therefore lags behind x and y after a push, until a later update moves it.
        EXPECT_NEAR(bullet->bounds.left + 5, boxX, 1e-4) << c.name;
    }
}

TEST_F(BulletFixture, BoardEdgeReflectsWithinHalfTheBox) {
    struct Case {
        bool large;
        double x, y, vx, vy;
        bool reflectX, reflectY;
    };
    // The test is on the position after the move, and touching counts: 7 - 2 = 5 is half of the
    // small box and reflects, while 5.1 does not. The large box has a half width of 10, so there
    // the limit is 12 - 2. In the corner both axes turn in one update.
    const Case cases[] = {
        {false, 7, 300, -2, 0, true, false},  {false, 7.1, 300, -2, 0, false, false},
        {false, 593, 300, 2, 0, true, false}, {false, 592.9, 300, 2, 0, false, false},
        {false, 300, 7, 0, -2, false, true},  {false, 300, 593, 0, 2, false, true},
        {true, 12, 300, -2, 0, true, false},  {true, 12.1, 300, -2, 0, false, false},
        {true, 300, 588, 0, 2, false, true},  {true, 300, 587.9, 0, 2, false, false},
        {true, 588, 12, 2, -2, true, true},
    };
    for (const Case& c : cases) {
        scene.sim.objects.clear();
        Bullet* bullet =
            c.large ? fire<LargeBullet>(c.x, c.y, c.vx, c.vy) : fire<Bullet>(c.x, c.y, c.vx, c.vy);
        bullet->update();
        EXPECT_EQ(bullet->vx, c.reflectX ? -c.vx : c.vx) << c.x << ", " << c.y;
        EXPECT_EQ(bullet->vy, c.reflectY ? -c.vy : c.vy) << c.x << ", " << c.y;
    }
}

TEST_F(BulletFixture, LifetimeAndArming) {
    Bullet* basic = fire<Bullet>(300, 300, 3.3, 2.1);
    LargeBullet* large = fire<LargeBullet>(300, 300, -1.1, 0.4);
    EXPECT_EQ(large->bounds.width, 20);
    int update = 0;
    const auto step = [&] {
        basic->update();
        // The large bullet's fuse runs out on its 180th update, so it is stopped one short to keep
        // the burst out of this test.
        if (update < 179) {
            large->update();
        }
        ++update;
    };
    while (update < 4) {
        step();
    }
    EXPECT_GT(basic->armTime, 0);
    step();
    EXPECT_EQ(basic->armTime, 0) << "armed after 5 updates";
    while (update < 29) {
        step();
    }
    EXPECT_GT(large->armTime, 0);
    step();
    EXPECT_EQ(large->armTime, 0) << "armed after 30 updates";
    // The countdown passes through 0 once and then rests at -1, the value of a bullet that has
    // long been armed.
    EXPECT_EQ(basic->armTime, -1) << "stays at -1";
    while (update < 449) {
        step();
    }
    EXPECT_FALSE(basic->dead);
    step();
    EXPECT_TRUE(basic->dead) << "dead after exactly 450 updates";
}

// The burst must give fifteen plain bullets, 24 degrees apart, from the place the large bullet
// reaches on its last move. Their random values are checked against a second generator with the
// same seed.
TEST_F(BulletFixture, LargeBulletBurstsIntoFifteenFragments) {
    struct Case {
        const char* name;
        int updatesBeforeFuseSetToOne; // -1: the fuse runs out by itself
        int burstUpdate;
    };
    const Case cases[] = {{"fuse runs out", -1, 180}, {"hit a tank", 40, 41}};
    for (const Case& c : cases) {
        for (unsigned seed : {3u, 11u}) {
            scene.sim.objects.clear();
            LargeBullet* large = fire<LargeBullet>(300, 300, 0.7, -0.3);
            for (int i = 1; i < c.burstUpdate; ++i) {
                large->update();
                if (i == c.updatesBeforeFuseSetToOne) {
                    // A fuse of 1 runs out on the very next update, so setting it after update 40
                    // gives a burst on update 41.
                    large->fuse = 1;
                }
            }
            ASSERT_EQ(scene.sim.objects.size(), 1u) << c.name;
            ASSERT_FALSE(large->dead) << c.name;
            const double burstX = large->x + large->vx;
            const double burstY = large->y + large->vy;

            RandomGenerator drawn(seed);
            std::vector<int> draws;
            // Thirty-one draws: two for each of the fifteen fragments and one more to show where
            // the sequence stands afterwards.
            for (int i = 0; i <= 30; ++i) {
                draws.push_back(drawn.next());
            }
            // Seeded right before the burst, so that nothing earlier can use up a number and shift
            // the sequence.
            scene.sim.random.seed(seed);
            large->update();
            ASSERT_TRUE(large->dead) << c.name;
            ASSERT_EQ(scene.sim.objects.size(), 16u) << c.name;
            // Added one by one at the front: the last fragment is first.
            for (int i = 0; i < 15; ++i) {
                // Fragment 0 was pushed back to index 14 by the later ones, and the large bullet
                // itself sits at 15.
                const auto* fragment = dynamic_cast<const Bullet*>(scene.sim.objects[14 - i].get());
                ASSERT_NE(fragment, nullptr);
                ASSERT_EQ(dynamic_cast<const LargeBullet*>(fragment), nullptr);
                // The even draw sets the spread and the odd one after it the lifetime. If draw 6
                // ends in 7, fragment 3 heads for 72 + 1.4 - 1 = 72.4 degrees.
                const double heading = 24 * i + (draws[2 * i] % 10) / 5.0 - 1.0;
                // Fragment 14 is due at about 336 degrees but measures about -24; the remainder
                // brings that full turn back to zero.
                double difference = std::remainder(headingDegrees(*fragment) - heading, 360.0);
                EXPECT_NEAR(difference, 0, 1e-5) << c.name << " fragment " << i;
                EXPECT_NEAR(std::hypot(fragment->vx, fragment->vy), 5.0, 1e-9);
                EXPECT_EQ(fragment->lifetime, draws[2 * i + 1] % 60 + 90) << c.name;
                EXPECT_GE(fragment->lifetime, 90);
                EXPECT_LE(fragment->lifetime, 149);
                EXPECT_EQ(fragment->armTime, 5);
                EXPECT_EQ(fragment->x, burstX);
                EXPECT_EQ(fragment->y, burstY);
                EXPECT_EQ(fragment->scene, &scene.sim);
            }
            EXPECT_EQ(scene.sim.random.next(), draws[30]) << "two draws per fragment";
        }
    }
}

TEST_F(BulletFixture, DrawsItsSpriteCentredOnItsPosition) {
    testsupport::TempAssets assets(
        {{"bullet/basic", 20, 20, sf::Color::Red}, {"bullet/big", 20, 20, sf::Color::Blue}});
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(200, 100));
    target.clear(sf::Color::White);
    fire<Bullet>(50, 50, 0, 0)->draw(target);       // 12 x 12 at scale 0.6
    fire<LargeBullet>(150, 50, 0, 0)->draw(target); // 20 x 20 at scale 1
    // Finishes the drawing; the texture must not be read back before this.
    target.display();
    const sf::Image image = target.getTexture().copyToImage();
    struct Probe {
        unsigned x, y;
        sf::Color colour;
    };
    // The probes sit on both sides of each sprite's edge. Twelve pixels centred on 50 cover 44 to
    // 55, so 43 and 56 must still be white; twenty centred on 150 cover 140 to 159.
    const Probe probes[] = {
        {50, 50, sf::Color::Red},    {44, 44, sf::Color::Red},   {55, 55, sf::Color::Red},
        {43, 50, sf::Color::White},  {56, 50, sf::Color::White}, {150, 50, sf::Color::Blue},
        {140, 40, sf::Color::Blue},  {159, 59, sf::Color::Blue}, {139, 50, sf::Color::White},
        {160, 50, sf::Color::White},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(image.getPixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
}
