/*
 * Checks how light levels spread from a source cell through open walls, how a light's alpha runs
 * down until the object is marked dead, and which pixels drawing it leaves. The spread and drawing
 * tests expect the same rule: a cell's level is the strength less the falloff for each step of the
 * shortest open path, with 0 as the floor. Drawn results are read back from an off-screen target
 * at 60 pixels to a cell.
 */
#include "game/Light.h"
#include "app/AppState.h"
#include "app/Colours.h"
#include "scenes/GameScene.h"
#include "support/GameTestSupport.h"

#include <gtest/gtest.h>

using testsupport::openGrid;

namespace {

// A corridor along row 0, every other wall closed.
WallGrid topCorridor() {
    // A default grid has its walls closed. The loop stops one short of the last column, whose
    // right wall is the edge of the board.
    WallGrid walls;
    for (int x = 0; x + 1 < tuning::boardCells; ++x) {
        walls.at(x, 0).rightWall = false;
    }
    return walls;
}

} // namespace

TEST(LightSpread, LevelsFollowTheShortestOpenPath) {
    struct Case {
        const char* name;
        WallGrid walls;
        sf::Vector2i source;
        int strength, falloff;
        std::vector<std::pair<sf::Vector2i, int>> expected;
    };
    WallGrid walledPair = openGrid();
    walledPair.at(4, 4).rightWall = true;
    // Each level is strength less falloff times steps. The detour from (4, 4) to (5, 4) takes 3
    // steps, so 255 - 3 * 10 = 225. In the corridor 255 - 5 * 45 = 30 is left at (5, 0), and one
    // more step would go below 0, so (6, 0) is dark.
    const Case cases[] = {
        {"closed cell", WallGrid(), {4, 4}, 30, 5, {{{4, 4}, 30}, {{5, 4}, 0}, {{4, 5}, 0}}},
        {"wall between neighbours forces the detour",
         walledPair,
         {4, 4},
         255,
         10,
         {{{5, 4}, 225}, {{4, 5}, 245}, {{5, 5}, 235}, {{3, 4}, 245}}},
        {"falloff 45 leaves the sixth cell dark",
         topCorridor(),
         {0, 0},
         255,
         45,
         {{{0, 0}, 255}, {{1, 0}, 210}, {{4, 0}, 75}, {{5, 0}, 30}, {{6, 0}, 0}, {{0, 1}, 0}}},
        {"muzzle flash reaches five steps",
         topCorridor(),
         {3, 0},
         30,
         5,
         {{{3, 0}, 30}, {{8, 0}, 5}, {{9, 0}, 0}, {{0, 0}, 15}}},
        {"open board is Manhattan distance",
         openGrid(),
         {2, 7},
         30,
         8,
         {{{2, 7}, 30}, {{3, 8}, 14}, {{2, 4}, 6}, {{0, 7}, 14}, {{5, 7}, 6}, {{6, 7}, 0}}},
    };
    for (const Case& c : cases) {
        const LightLevels levels =
            spreadLight(c.walls, c.source.x, c.source.y, c.strength, c.falloff);
        for (const auto& [cell, level] : c.expected) {
            EXPECT_EQ(levels[cell.x][cell.y], level)
                << c.name << " at " << cell.x << ", " << cell.y;
        }
    }
    // Nothing outside the source's closed cell is lit.
    const LightLevels closed = spreadLight(WallGrid(), 4, 4, 30, 5);
    // Counting over the whole board catches light in cells that the table does not list.
    int lit = 0;
    for (const auto& column : closed) {
        for (int level : column) {
            lit += level > 0;
        }
    }
    EXPECT_EQ(lit, 1);
}

TEST(LightFade, MarkedDeadWhenItsStrengthRunsOut) {
    struct Case {
        int strength;
        int deadOnUpdate;
    };
    // The numbers fit a loss of 4 an update: 30 - 7 * 4 = 2 and 255 - 63 * 4 = 3 are still alight,
    // and the next update ends them.
    for (const Case& c : {Case{30, 8}, Case{255, 64}}) {
        testsupport::TestRound scene;
        // The light has to be listed, because marking dead has no effect on an object outside the
        // list.
        scene.sim.list(std::make_unique<Light>(sf::Color(1, 2, 3, c.strength), 0, 0, 5));
        Light& light = static_cast<Light&>(*scene.sim.objects.back());
        light.scene = &scene.sim;
        for (int update = 1; update < c.deadOnUpdate; ++update) {
            light.update();
            ASSERT_FALSE(light.dead) << c.strength << " update " << update;
        }
        EXPECT_LE(light.colour.a, 4);
        EXPECT_GT(light.colour.a, 0);
        light.update();
        EXPECT_TRUE(light.dead) << c.strength;
    }
}

TEST(LightDrawing, BrightensAndTintsCellByCell) {
    testsupport::TestRound scene{openGrid()};
    scene.sim.walls.at(2, 2).rightWall = true; // (3, 2) only by a detour of 3 steps
    const sf::Color colour(200, 100, 50, 90);
    Light light(colour, 2, 2, 30);
    light.scene = &scene.sim;

    const sf::Color background(100, 100, 100);
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(600, 600));
    target.clear(background);
    light.draw(target);
    target.display();
    const sf::Image image = target.getTexture().copyToImage();

    // Additive fill, then alpha-blended tint at a third of the level.
    const auto expected = [&](int level) {
        const auto channel = [&](double base, double tint) {
            const double added = std::min(255.0, base + tint * level / 255.0);
            // The division by 3 is in whole numbers: level 90 gives alpha 30. Red is then 100 +
            // 200 * 90 / 255, about 170.6, and blending 30/255 of 200 over it gives 174.
            const double tintAlpha = (level / 3) / 255.0;
            return static_cast<sf::Uint8>(added * (1 - tintAlpha) + tint * tintAlpha + 0.5);
        };
        return sf::Color(channel(background.r, colour.r), channel(background.g, colour.g),
                         channel(background.b, colour.b));
    };
    struct Probe {
        sf::Vector2i cell;
        int level;
    };
    // With falloff 30, strength 90 is used up after three steps, so (3, 2) behind its wall is as
    // dark as (2, 5) in the open.
    const Probe probes[] = {{{2, 2}, 90}, {{1, 2}, 60}, {{2, 4}, 30},
                            {{3, 2}, 0},  {{2, 5}, 0},  {{9, 9}, 0}};
    for (const Probe& p : probes) {
        EXPECT_EQ(light.levels[p.cell.x][p.cell.y], p.level);
        // One pixel in from opposite corners of the cell, so a fill that is too small or shifted
        // shows up.
        for (const sf::Vector2i corner : {sf::Vector2i(1, 1), sf::Vector2i(58, 58)}) {
            const sf::Color pixel =
                image.getPixel(60 * p.cell.x + corner.x, 60 * p.cell.y + corner.y);
            EXPECT_TRUE(testsupport::colourNear(pixel, expected(p.level)))
                << "cell " << p.cell.x << ", " << p.cell.y;
        }
    }
}

// A death flash shines in its player's colour as this screen shows it: the
// round keeps only the player's number, so that its state is the same on a
// machine with the colour-blind palette.
TEST(LightDrawing, APlayersFlashTakesTheColourOfThePaletteInUse) {
    testsupport::TestRound scene{openGrid()};
    Light flash(sf::Color(0, 0, 0, 255), 4, 4, 45);
    // The light's own colour is black, so any colour seen must come from the player's number.
    flash.tintOf = 2;
    flash.scene = &scene.sim;
    // The palette switch is shared state, so its value is kept here and put back after the loop.
    const bool previous = app.safeColours;
    sf::Color seen[2];
    for (const bool safe : {false, true}) {
        app.safeColours = safe;
        sf::RenderTexture target;
        ASSERT_TRUE(target.create(600, 600));
        target.clear(sf::Color::Black);
        flash.draw(target);
        target.display();
        seen[safe] = target.getTexture().copyToImage().getPixel(4 * 60 + 30, 4 * 60 + 30);
        // Additive on black at full strength, then the tint: the player's
        // colour itself, near enough.
        EXPECT_TRUE(testsupport::colourNear(seen[safe], playerColour(2), 3)) << "safe " << safe;
    }
    app.safeColours = previous;
    EXPECT_NE(seen[false], seen[true]);
}
