/*
 * Tests the route search on boards of growing difficulty: a hand-built corridor with known
 * answers, a board without inner walls where distances follow from coordinates, and 40 seeded
 * mazes where general properties are checked. A test builds a WallGrid, makes a MazeRoutes for one
 * start cell, then compares steps() with the length and cells of pathTo(). Paths are replayed
 * through passage(), so those checks are worth no more than the passage() cases in the first test.
 * The shared generator has to be seeded before a maze is drawn, or the result depends on earlier
 * draws.
 */
#include "game/MazeRoutes.h"
#include "app/Random.h"
#include "game/Maze.h"
#include "support/GameTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using testsupport::openGrid;

namespace {

// The generator the mazes here are drawn from.
RandomGenerator mazeRandom;

constexpr int cells = tuning::boardCells;

// Opens the wall between two neighbouring cells.
void openBetween(WallGrid& walls, sf::Vector2i a, sf::Vector2i b) {
    // A wall is stored once, in the left or upper cell of the pair, so the smaller coordinate
    // finds its owner: for (1,1) and (0,1) the flag cleared is the right wall of (0,1). The cells
    // must be neighbours, which is not checked here.
    if (a.y == b.y) {
        walls.at(std::min(a.x, b.x), a.y).rightWall = false;
    } else {
        walls.at(a.x, std::min(a.y, b.y)).bottomWall = false;
    }
}

// A closed board with one winding corridor (0,0) (1,0) (1,1) (1,2) (2,2)
// (3,2), a dead end (0,1) off (1,1), and everything else walled in.
WallGrid corridorMaze() {
    WallGrid walls;
    const std::vector<sf::Vector2i> corridor = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}};
    for (std::size_t i = 1; i < corridor.size(); ++i) {
        openBetween(walls, corridor[i - 1], corridor[i]);
    }
    // (0,1) lies directly below (0,0), but the wall between them stays, so the way there leads
    // round through (1,0) and (1,1).
    openBetween(walls, {1, 1}, {0, 1});
    return walls;
}

// Every step of `path` goes through an opening, starting next to `from`.
::testing::AssertionResult walkable(const WallGrid& walls, sf::Vector2i from,
                                    const std::vector<sf::Vector2i>& path) {
    // An empty path succeeds, and so does one that stops short of its target, so callers compare
    // the length or the last cell themselves.
    sf::Vector2i at = from;
    for (const sf::Vector2i& next : path) {
        if (!passage(walls, at, next)) {
            return ::testing::AssertionFailure() << "no passage from (" << at.x << ", " << at.y
                                                 << ") to (" << next.x << ", " << next.y << ")";
        }
        at = next;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(MazeRoutes, PassageOnlyBetweenNeighboursWithNoWallBetween) {
    // A new WallGrid has its walls closed, so the two flags cleared here are the only openings on
    // the board.
    WallGrid walls;
    walls.at(4, 4).rightWall = false;
    walls.at(4, 4).bottomWall = false;
    struct Case {
        const char* name;
        sf::Vector2i from, to;
        bool open;
    };
    const Case cases[] = {
        {"open to the right", {4, 4}, {5, 4}, true},
        {"the same wall from the other side", {5, 4}, {4, 4}, true},
        {"open below", {4, 4}, {4, 5}, true},
        {"from below", {4, 5}, {4, 4}, true},
        {"closed on the left", {4, 4}, {3, 4}, false},
        {"closed above", {4, 4}, {4, 3}, false},
        {"diagonal", {4, 4}, {5, 5}, false},
        {"two cells away", {3, 4}, {5, 4}, false},
        {"the cell itself", {4, 4}, {4, 4}, false},
        {"off the left edge", {0, 4}, {-1, 4}, false},
        {"off the right edge", {9, 4}, {10, 4}, false},
        {"off the bottom edge", {4, 9}, {4, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passage(walls, c.from, c.to), c.open) << c.name;
    }
    // The inert edge flags never open a way off the board.
    WallGrid leaky = openGrid();
    leaky.at(9, 3).rightWall = false;
    leaky.at(3, 9).bottomWall = false;
    EXPECT_FALSE(passage(leaky, {9, 3}, {10, 3}));
    EXPECT_FALSE(passage(leaky, {3, 9}, {3, 10}));
}

TEST(MazeRoutes, FollowTheOnlyWayThroughAWindingCorridor) {
    const WallGrid walls = corridorMaze();
    const MazeRoutes routes(walls, {0, 0});
    EXPECT_EQ(routes.steps({0, 0}), 0);
    EXPECT_EQ(routes.steps({3, 2}), 5);
    EXPECT_EQ(routes.steps({0, 1}), 3); // next door, but round the wall
    // A path leaves out the start and ends with the target, so its size equals steps(): five cells
    // for five steps.
    EXPECT_EQ(routes.pathTo({3, 2}),
              (std::vector<sf::Vector2i>{{1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}}));
    EXPECT_EQ(routes.pathTo({0, 1}), (std::vector<sf::Vector2i>{{1, 0}, {1, 1}, {0, 1}}));
    EXPECT_TRUE(routes.pathTo({0, 0}).empty());

    // Walled-in cells and cells off the board cannot be reached.
    for (const sf::Vector2i cell :
         {sf::Vector2i{4, 2}, sf::Vector2i{9, 9}, sf::Vector2i{-1, 0}, sf::Vector2i{0, 10}}) {
        EXPECT_EQ(routes.steps(cell), MazeRoutes::unreachable) << cell.x << ", " << cell.y;
        EXPECT_TRUE(routes.pathTo(cell).empty()) << cell.x << ", " << cell.y;
    }
    // From a walled-in cell nothing else can be reached.
    const MazeRoutes shut(walls, {6, 6});
    EXPECT_EQ(shut.steps({6, 6}), 0);
    EXPECT_EQ(shut.steps({6, 7}), MazeRoutes::unreachable);
}

TEST(MazeRoutes, OnAnOpenBoardTheWayIsAsLongAsTheCityBlockDistance) {
    const WallGrid walls = openGrid();
    // Off centre, so mixed-up axes or directions give wrong distances: (9, 0) is 7 + 7 = 14 steps
    // away, (0, 9) only 2 + 2 = 4.
    const sf::Vector2i start(2, 7);
    const MazeRoutes routes(walls, start);
    for (int x = 0; x < cells; ++x) {
        for (int y = 0; y < cells; ++y) {
            const int blocks = std::abs(x - start.x) + std::abs(y - start.y);
            ASSERT_EQ(routes.steps({x, y}), blocks) << x << ", " << y;
            const std::vector<sf::Vector2i> path = routes.pathTo({x, y});
            ASSERT_EQ(static_cast<int>(path.size()), blocks);
            ASSERT_TRUE(walkable(walls, start, path));
        }
    }
}

TEST(MazeRoutes, WaysThroughGeneratedMazesAreShortestAndWalkable) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        mazeRandom.seed(seed);
        const WallGrid walls = generateMaze(mazeRandom);
        std::vector<MazeRoutes> from;
        for (int i = 0; i < cells * cells; ++i) {
            // One search per start cell, stored at index x * cells + y, so from[23] starts at (2,
            // 3). The loops below decode their indices the same way.
            from.emplace_back(walls, sf::Vector2i(i / cells, i % cells));
        }
        for (int a = 0; a < cells * cells; ++a) {
            const sf::Vector2i cellA(a / cells, a % cells);
            for (int b = 0; b < cells * cells; ++b) {
                const sf::Vector2i cellB(b / cells, b % cells);
                const int steps = from[a].steps(cellB);
                // The same length both ways.
                ASSERT_EQ(steps, from[b].steps(cellA)) << "seed " << seed;
                if (steps == MazeRoutes::unreachable) {
                    continue;
                }
                const std::vector<sf::Vector2i> path = from[a].pathTo(cellB);
                ASSERT_EQ(static_cast<int>(path.size()), steps) << "seed " << seed;
                ASSERT_TRUE(walkable(walls, cellA, path)) << "seed " << seed;
                ASSERT_TRUE(path.empty() || path.back() == cellB);
                // Shortest: no neighbour through an opening is more than one
                // step nearer.
                for (const sf::Vector2i step : {sf::Vector2i{1, 0}, sf::Vector2i{0, 1}}) {
                    const sf::Vector2i next = cellB + step;
                    if (passage(walls, cellB, next)) {
                        ASSERT_LE(std::abs(from[a].steps(next) - steps), 1) << "seed " << seed;
                    }
                }
            }
        }
    }
}
