/*
 * Runs rounds tick by tick and checks what they draw at random, how they update their objects, how
 * they end and what they paint. Tests of random values seed the round, then repeat its draws on a
 * generator of their own, so they depend on the order of the draws as well as on the values. Tests
 * that need fixed positions use a TestRound on an open grid; the others let GameScene build its
 * maze. A finished round puts its successor in app.nextScene, which the fixture empties after each
 * test. The drawing tests render off screen and read single pixels back.
 */
#include "scenes/GameScene.h"
#include "app/Colours.h"
#include "app/Loop.h"
#include "app/Random.h"
#include "app/Sound.h"
#include "game/Bullet.h"
#include "game/Maze.h"
#include "game/Player.h"
#include "game/PowerupEntity.h"
#include "menu/Menu.h"
#include "scenes/Transition.h"
#include "support/GameTestSupport.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

using testsupport::openGrid;

namespace {

class SceneFixture : public testsupport::QuietTest {
protected:
    void TearDown() override {
        app.nextScene.reset();
        app.currentScene.reset();
    }

    // Returns the tanks in list order, chosen by their kind tag, which is what makes the
    // static_cast valid. The scene keeps ownership, so the pointers last only as long as the tanks
    // stay listed.
    static std::vector<Player*> tanks(const GameScene& scene) {
        std::vector<Player*> result;
        for (const auto& object : scene.sim.objects) {
            if (object->kind == ObjectKind::Player) {
                result.push_back(static_cast<Player*>(object.get()));
            }
        }
        return result;
    }
};

struct ActionCount {
    // Static, so the registered action can count its runs without capturing anything from the
    // test.
    static inline int runs = 0;
};

} // namespace

TEST_F(SceneFixture, ConstructionDrawsTimerMazeSpawnCellsThenHeadings) {
    for (unsigned seed = 1; seed <= 500; ++seed) {
        const RoundSeed roundSeed{seed, 0};
        // Follows the constructor draw by draw from the same seed. The timer must be taken before
        // the maze: swapping the two would shift every later number and change both.
        RandomGenerator drawn(roundSeed.value());
        const int timer = drawn.next() % 100 + 350;
        const WallGrid maze = generateMaze(drawn);

        GameScene scene(false, true, false, true, "next", DropPace{}, roundSeed);
        ASSERT_EQ(scene.sim.powerupTimer, timer);
        ASSERT_EQ(scene.sim.walls, maze);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < i; ++j) {
                const sf::Vector2i d = scene.sim.spawnCells[i] - scene.sim.spawnCells[j];
                // Squared distance in cells, so no root is needed: cells 3 and 2 apart give 13 and
                // are too close, while 4 and 0 apart give 16 and pass.
                ASSERT_GE(d.x * d.x + d.y * d.y, 14) << "seed " << seed;
            }
        }
        // Players 2 and 4 take the second and fourth cells; the spawn cells
        // do not depend on who joined.
        const std::vector<Player*> players = tanks(scene);
        ASSERT_EQ(players.size(), 2u);
        EXPECT_EQ(players[0]->number, 2);
        EXPECT_EQ(cellOf(players[0]->x, players[0]->y), scene.sim.spawnCells[1]);
        EXPECT_EQ(players[1]->number, 4);
        EXPECT_EQ(cellOf(players[1]->x, players[1]->y), scene.sim.spawnCells[3]);
        EXPECT_EQ(players[0]->scene, &scene.sim);
        // The same seed with all four seats taken: if the spawn cells were drawn only for joined
        // players, these would differ from the cells above.
        GameScene all(true, true, true, true, "next", DropPace{}, roundSeed);
        ASSERT_EQ(all.sim.spawnCells, scene.sim.spawnCells) << "seed " << seed;
        ASSERT_EQ(tanks(all).size(), 4u);
    }
}

TEST_F(SceneFixture, PowerupsDropOnTheirTimerWhilePlaying) {
    for (unsigned seed : {1u, 2u, 3u}) {
        seedRandom(seed);
        GameScene scene(true, true, false, false, "next");
        const int first = scene.sim.powerupTimer;
        EXPECT_GE(first, 350);
        EXPECT_LE(first, 449);
        std::vector<int> dropTicks;
        int interval = first;
        for (int tick = 1; tick <= 2500; ++tick) {
            // The timer drops a powerup in the update that starts with it at 1, so this must be
            // read before the update overwrites it with the next interval.
            const bool dropDue = scene.sim.powerupTimer == 1;
            // Ticks stay below 10000, so no two ticks share a seed: seed 1 uses 10001 to 12500 and
            // seed 2 starts at 20001.
            const unsigned tickSeed = seed * 10000 + tick;
            scene.sim.random.seed(tickSeed);
            scene.update();
            if (!dropDue) {
                // Between drops the timer loses exactly one per tick. With a first interval of
                // 400, it must read 397 after tick 3; after a drop the count starts again from
                // that tick.
                ASSERT_EQ(scene.sim.powerupTimer,
                          interval - (tick - (dropTicks.empty() ? 0 : dropTicks.back())));
                continue;
            }
            dropTicks.push_back(tick);
            // Repeats the draws of a drop in their order: timer, type, row, then column. The row
            // comes before the column, so exchanging those two lines would swap the expected
            // cells.
            RandomGenerator drawn(tickSeed);
            const int timer = drawn.next() % 400 + 450;
            const int type = drawn.next() % 3;
            const int cellY = drawn.next() % 10;
            const int cellX = drawn.next() % 10;
            EXPECT_EQ(scene.sim.powerupTimer, timer);
            interval = timer;
            auto* dropped = dynamic_cast<PowerupEntity*>(scene.sim.objects.back().get());
            ASSERT_NE(dropped, nullptr);
            EXPECT_EQ(dropped->type, type);
            EXPECT_EQ(dropped->cellX, cellX);
            EXPECT_EQ(dropped->cellY, cellY);
            EXPECT_EQ(dropped->scene, &scene.sim);
        }
        // Even the slowest run gets here: 449 for the first drop and twice 849 for the next two
        // make 2147 of the 2500 ticks.
        ASSERT_GE(dropTicks.size(), 3u);
        EXPECT_EQ(dropTicks[0], first);
        for (std::size_t i = 1; i < dropTicks.size(); ++i) {
            EXPECT_GE(dropTicks[i] - dropTicks[i - 1], 450);
            EXPECT_LE(dropTicks[i] - dropTicks[i - 1], 849);
        }
        // Frozen once the round is over.
        scene.sim.roundState = RoundState::RoundOver;
        // At 1 the next update would drop a powerup if the round were still being played, so an
        // unchanged timer and list show that the countdown has stopped.
        scene.sim.powerupTimer = 1;
        const std::size_t listed = scene.sim.objects.size();
        scene.update();
        EXPECT_EQ(scene.sim.powerupTimer, 1);
        EXPECT_EQ(scene.sim.objects.size(), listed);
    }
}

TEST_F(SceneFixture, UpdatePassVisitsListedObjectsOnceAndRemovesTheDead) {
    testsupport::TestRound scene{openGrid()};
    auto tank = std::make_unique<Player>(sf::Vector2i(4, 4), 1);
    tank->scene = &scene.sim;
    Player* shooter = tank.get();
    scene.sim.list(std::move(tank));
    auto other = std::make_unique<Player>(sf::Vector2i(8, 8), 2);
    other->scene = &scene.sim;
    scene.sim.list(std::move(other));
    shooter->cooldown = 1;
    scene.keyPressed(sf::Keyboard::Space);

    scene.update();
    // Two tanks plus the two objects the shot adds. The bullet is found at the front of the list,
    // and the pass that was already running must not visit it.
    ASSERT_EQ(scene.sim.objects.size(), 4u);
    auto* bullet = dynamic_cast<Bullet*>(scene.sim.objects[0].get());
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->armTime, 5) << "not updated in the tick it was fired";
    EXPECT_FLOAT_EQ(bullet->bounds.left + bullet->bounds.width / 2, static_cast<float>(bullet->x))
        << "its box sits on it from the start";
    // The shot sets the cooldown to 10; a second visit in the same tick would already have brought
    // it to 9.
    EXPECT_EQ(shooter->cooldown, 10) << "the shooter is updated once";

    scene.update();
    EXPECT_EQ(bullet->armTime, 4);
    // A dead object goes at its visit, the rest are still updated.
    bullet->dead = true;
    const int cooldown = shooter->cooldown;
    scene.update();
    EXPECT_EQ(scene.sim.objects.size(), 3u);
    EXPECT_EQ(shooter->cooldown, cooldown - 1);
}

TEST_F(SceneFixture, LastTankWinsAfterTheGracePeriod) {
    testsupport::TestRound scene{openGrid()};
    for (int number : {1, 2, 3}) {
        auto tank = std::make_unique<Player>(sf::Vector2i(number * 2, 2), number);
        tank->scene = &scene.sim;
        scene.sim.list(std::move(tank));
    }
    // Two die in the same tick while a third lives on.
    scene.sim.objects[0]->dead = true;
    scene.sim.objects[2]->dead = true;
    for (int tick = 1; tick < 90; ++tick) {
        scene.update();
        ASSERT_EQ(scene.sim.roundState, RoundState::Playing) << "tick " << tick;
    }
    scene.update();
    EXPECT_EQ(scene.sim.roundState, RoundState::RoundOver);
    EXPECT_EQ(scene.sim.winner, 2);
    EXPECT_EQ(scene.bannerHold, 120);
}

TEST_F(SceneFixture, LastTwoDyingInOneTickIsADraw) {
    testsupport::TempAssets assets({}, testsupport::roundSounds());
    app.audio = true;
    testsupport::TestRound scene{openGrid()};
    for (int number : {1, 2}) {
        // Both tanks share cell (4, 4), whose centre is 4 * 60 + 30 = 270, so the one bullet
        // placed at that point hits them both in the same pass.
        auto tank = std::make_unique<Player>(sf::Vector2i(4, 4), number);
        tank->scene = &scene.sim;
        scene.sim.list(std::move(tank));
    }
    auto bullet = std::make_unique<Bullet>(270, 270, 0, 0.0f, nextRandom());
    // Below zero the arming time is already over, so the bullet can hit in its first update.
    bullet->armTime = -1;
    bullet->scene = &scene.sim;
    scene.sim.addObject(std::move(bullet));

    scene.update();
    EXPECT_EQ(scene.sim.roundState, RoundState::Playing) << "both still counted this tick";
    // Only provisional: the tanks were counted before their deaths took effect. The next pass
    // finds none alive, turns this into -1 for a draw and ends the round without the 90 tick wait.
    EXPECT_EQ(scene.sim.winner, 2);
    scene.update();
    EXPECT_EQ(scene.sim.roundState, RoundState::RoundOver);
    EXPECT_EQ(scene.sim.winner, -1);
    ASSERT_FALSE(liveSounds.empty());
    // Compares addresses, so the last sound started must use the very buffer kept under this name.
    EXPECT_EQ(liveSounds.back().getBuffer(), &Resources::getSoundBuffer("round-end-d"));
    app.audio = false;
}

TEST_F(SceneFixture, FinishedRoundRunsItsMatchEndActionEveryTickUntilReplaced) {
    registerAction("test-count-runs", [](Scene* scene) {
        EXPECT_EQ(scene, nullptr);
        ++ActionCount::runs;
    });
    GameScene scene(false, false, false, false, "test-count-runs");
    scene.update();
    ASSERT_EQ(scene.sim.roundState, RoundState::RoundOver) << "no tanks: a draw at once";
    // The first update decided the round, so these 136 must leave the action alone; the 137th runs
    // it, and so does each one after that.
    for (int tick = 1; tick < 137; ++tick) {
        scene.update();
        ASSERT_EQ(ActionCount::runs, 0) << "tick " << tick << " after the decision";
    }
    EXPECT_EQ(scene.curtainGapSlow, 14);
    scene.update();
    EXPECT_EQ(ActionCount::runs, 1) << "137 ticks after the decision";
    scene.update();
    EXPECT_EQ(ActionCount::runs, 2);
}

TEST_F(SceneFixture, SupersededSuccessorsAreDestroyedExactlyOnce) {
    // Static because a local struct cannot use the ordinary local variables of the function around
    // it.
    static int made = 0;
    static int destroyed = 0;
    struct Successor : Scene {
        Successor() { ++made; }
        ~Successor() override { ++destroyed; }
        void update() override {}
        void draw(sf::RenderTarget&) override {}
    };
    registerAction("test-successor", [](Scene*) {
        changeScene(std::make_unique<Transition>(std::make_unique<Successor>()));
    });
    GameScene scene(false, false, false, false, "test-successor");
    // Update 1 decides the draw and update 138 is the first to run the action. Updates 138 to 142
    // each make a successor, which gives five, of which the last four replace one another's
    // predecessor.
    for (int tick = 0; tick < 138 + 4; ++tick) {
        scene.update();
    }
    EXPECT_EQ(made, 5);
    EXPECT_EQ(destroyed, 0) << "replaced successors go at the end of the pass";
    // A replaced scene is only set aside by changeScene, and this call frees the four that were
    // set aside. The fifth is still owned by app.nextScene until the reset below.
    destroyReplacedScenes();
    EXPECT_EQ(destroyed, 4);
    app.nextScene.reset();
    EXPECT_EQ(destroyed, 5);
}

TEST_F(SceneFixture, EmptyMatchEndActionStartsTheNextRoundThroughATransition) {
    seedRandom(5);
    GameScene scene(true, false, true, false, "");
    for (auto& object : scene.sim.objects) {
        object->dead = true;
    }
    // The request is repeated until the scene is replaced; each one
    // supersedes the last.
    for (int tick = 0; tick < 138 + 3; ++tick) {
        scene.update();
    }
    auto* transition = dynamic_cast<Transition*>(app.nextScene.get());
    ASSERT_NE(transition, nullptr);
    auto* next = dynamic_cast<GameScene*>(transition->next.get());
    ASSERT_NE(next, nullptr);
    // The seats are passed on as they were at the start, not by who survived: both tanks died, yet
    // players 1 and 3 play again.
    EXPECT_EQ(next->sim.joined, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(next->matchEndAction, "");
    const std::vector<Player*> players = tanks(*next);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]->number, 1);
    EXPECT_EQ(players[1]->number, 3);
    EXPECT_EQ(transition->escapeAction, "menu");
}

TEST_F(SceneFixture, KeysReachEverySeatInBothStates) {
    seedRandom(9);
    GameScene scene(true, true, false, false, "next");
    const std::vector<Player*> players = tanks(scene);
    scene.keyPressed(sf::Keyboard::W);
    scene.keyPressed(sf::Keyboard::Up);
    // A key press only changes the pending input of its seat; the tank itself does not see it
    // until the next update.
    EXPECT_TRUE(scene.pendingInput(1).holds(TankControl::Forward));
    EXPECT_TRUE(scene.pendingInput(2).holds(TankControl::Forward));
    scene.update();
    EXPECT_TRUE(players[0]->forwardHeld);
    EXPECT_TRUE(players[1]->forwardHeld);
    scene.sim.roundState = RoundState::RoundOver;
    // Seat 2 now has a dead tank in a finished round, and its key release must still be recorded,
    // or the key would count as held later on.
    players[1]->dead = true;
    scene.keyReleased(sf::Keyboard::Up);
    EXPECT_FALSE(scene.pendingInput(2).holds(TankControl::Forward));
    // Player 1 still holds forward, so the tank would move here if the finished round were still
    // updating it.
    const double x = players[0]->x;
    scene.update();
    EXPECT_EQ(players[0]->x, x) << "frozen while the round is over";
}

namespace {

class DrawFixture : public SceneFixture {
protected:
    testsupport::TempAssets assets{testsupport::roundTextures()};
    sf::RenderTexture target;

    void SetUp() override {
        SceneFixture::SetUp();
        // Ten cells of 60 pixels each way, so pixel positions in the window can be worked out
        // straight from the cells.
        ASSERT_TRUE(target.create(600, 600));
    }

    sf::Image render(GameScene& scene) { return render(scene, target); }
    static sf::Image render(GameScene& scene, sf::RenderTexture& target) {
        // Drawing may leave another view set on the target, so each picture starts from the
        // default one. Magenta then shows up wherever the scene paints nothing.
        target.setView(target.getDefaultView());
        target.clear(sf::Color::Magenta);
        scene.draw(target);
        target.display();
        return target.getTexture().copyToImage();
    }
};

} // namespace

TEST_F(DrawFixture, RoundShowsBoardWallsAndTanks) {
    seedRandom(21);
    GameScene scene(true, false, true, false, "next");
    const sf::Image image = render(scene);

    const sf::Color board(229, 229, 229);
    // Wall sides: blue at alpha 120 over the board.
    const double a = 120.0 / 255.0;
    // Blending by hand: 229 * 135 / 255 is about 121 for red and green, and blue gains 120 on top,
    // about 241. The added 0.5 rounds to the nearest value.
    const sf::Color side(static_cast<sf::Uint8>(229 * (1 - a) + 0.5),
                         static_cast<sf::Uint8>(229 * (1 - a) + 0.5),
                         static_cast<sf::Uint8>(229 * (1 - a) + 255 * a + 0.5));
    int checkedWalls = 0;
    for (int k = 0; k < 10; ++k) {
        // Stops at the ninth row, since the bottom edge of the tenth is the edge of the board and
        // not a wall between two cells.
        for (int j = 0; j < 9; ++j) {
            const bool wall = scene.sim.walls.at(k, j).bottomWall;
            const unsigned x = 60 * k + 30;
            const unsigned y = 60 * j + 60;
            // Probes both sides of the line between two cells, halfway along it. For k = 2 and j =
            // 3 that is x 150 with rows 238 and 241 for the wall, and row 245 for its side.
            const sf::Color top = image.getPixel(x, y - 2);
            const sf::Color bottom = image.getPixel(x, y + 1);
            if (wall) {
                EXPECT_EQ(top, sf::Color::Black) << k << ", " << j;
                EXPECT_EQ(bottom, sf::Color::Black) << k << ", " << j;
                EXPECT_TRUE(testsupport::colourNear(image.getPixel(x, y + 5), side));
                ++checkedWalls;
            } else {
                EXPECT_EQ(top, board) << k << ", " << j;
                EXPECT_EQ(bottom, board) << k << ", " << j;
            }
        }
    }
    for (int k = 0; k < 9; ++k) {
        for (int j = 0; j < 10; ++j) {
            const sf::Color expected =
                scene.sim.walls.at(k, j).rightWall ? sf::Color::Black : board;
            EXPECT_EQ(image.getPixel(60 * k + 58, 60 * j + 30), expected) << k << ", " << j;
            EXPECT_EQ(image.getPixel(60 * k + 61, 60 * j + 30), expected) << k << ", " << j;
            checkedWalls += scene.sim.walls.at(k, j).rightWall;
        }
    }
    // Keeps the loops from passing on a maze with hardly any walls, where the wall branch would
    // prove little.
    EXPECT_GT(checkedWalls, 20);
    for (const Player* tank : tanks(scene)) {
        EXPECT_EQ(
            image.getPixel(static_cast<unsigned>(tank->x), static_cast<unsigned>(tank->y - 5)),
            playerColours[tank->number])
            << "tank " << tank->number;
    }
    // The kept wall layers give the same picture on the next frame.
    const sf::Image again = render(scene);
    EXPECT_TRUE(std::equal(image.getPixelsPtr(), image.getPixelsPtr() + 600 * 600 * 4,
                           again.getPixelsPtr()));
}

TEST_F(DrawFixture, BannerBandsCloseAndDarken) {
    Resources::loadFont("clean"); // no file: an empty font draws no text
    app.uiScale = 1.0f;
    testsupport::TestRound scene{openGrid()};
    scene.sim.roundState = RoundState::RoundOver;
    scene.sim.winner = 2;
    struct Case {
        // The two gaps add up to the open half of the window, so a band is 360 - slow - fast high:
        // 230 and 130 leave 0, 230 and 0 leave 130, 11 and 0 leave 349.
        int slow, fast;
        unsigned bandHeight;
        sf::Color band;
    };
    const Case cases[] = {
        {230, 130, 0, sf::Color::Black},
        {230, 0, 130, sf::Color::Black},
        {11, 0, 349, sf::Color(28, 28, 28)}, // overlay alpha 242
    };
    // The window size the game opens with, so the closed bands leave a gap.
    sf::RenderTexture window;
    ASSERT_TRUE(window.create(1280, 720));
    for (const Case& c : cases) {
        scene.curtainGapSlow = c.slow;
        scene.curtainGapFast = c.fast;
        const sf::Image image = render(scene, window);
        // Without a band there is nothing to probe, and bandHeight - 1 would wrap around, as the
        // height is unsigned.
        if (c.bandHeight > 0) {
            EXPECT_TRUE(testsupport::colourNear(image.getPixel(5, 0), c.band, 1)) << c.slow;
            EXPECT_TRUE(testsupport::colourNear(image.getPixel(5, c.bandHeight - 1), c.band, 1));
            EXPECT_TRUE(testsupport::colourNear(image.getPixel(5, 720 - c.bandHeight), c.band, 1));
        }
        // The first row past each band must show something else. With a height of 130 the bands
        // cover rows 0 to 129 and 590 to 719, so rows 130 and 589 are probed.
        EXPECT_NE(image.getPixel(5, c.bandHeight), c.band) << c.slow;
        EXPECT_NE(image.getPixel(5, 719 - c.bandHeight), c.band) << c.slow;
    }
}

// A tick played again after a restore has been seen and heard already: its
// shake is not started a second time, while a tick never shown before still
// shakes the board.
TEST_F(SceneFixture, ATickPlayedAgainAfterARestoreShakesOnlyOnce) {
    testsupport::TestRound scene{openGrid()};
    Player* shooter = testsupport::placeTank(scene, 150, 150, 1, 0);
    shooter->cooldown = 0;
    testsupport::placeTank(scene, 450, 450, 2, 0);
    // Taken before the key press and the shot, so restoring it brings back a round in which tick 1
    // has not been played.
    const RoundSnapshot beforeShot = scene.sim.save();
    app.shakeMagnitude = 0;
    scene.keyPressed(sf::Keyboard::Space);
    scene.update();
    EXPECT_GT(app.shakeMagnitude, 0) << "the shot shakes the board";

    // Cleared so that a value above zero after the replay could only come from a second shake.
    app.shakeMagnitude = 0;
    ASSERT_TRUE(scene.sim.restore(beforeShot));
    scene.keyPressed(sf::Keyboard::Space);
    scene.update();
    // Shows that the replay ended on the same tick number as the first run, so the missing shake
    // belongs to a repeated tick and not to a later one.
    EXPECT_EQ(scene.sim.tick, 1u);
    EXPECT_EQ(app.shakeMagnitude, 0) << "played again, not shown again";

    // Looks the tank up again instead of using the pointer from before the restore. Without the
    // zero cooldown the next shot would be held back and there would be no shake to see.
    scene.sim.tankOf(1)->cooldown = 0;
    scene.keyReleased(sf::Keyboard::Space);
    scene.keyPressed(sf::Keyboard::Space);
    scene.update();
    EXPECT_GT(app.shakeMagnitude, 0) << "the next tick is new";
}
