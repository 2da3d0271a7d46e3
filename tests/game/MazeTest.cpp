/*
 * Tests maze generation step by step and as a whole, mostly by replaying the random generator. A
 * test seeds mazeRandom, draws the numbers itself to work out the expected result, then seeds it
 * again with the same value and runs the maze code. Where the next draw is compared as well, it
 * shows that the code used up exactly the expected number of draws. Components and countOpenings()
 * reduce a WallGrid to groups of cells and numbers of openings, from which its tree shape can be
 * checked. All tests share the generator, so each one seeds it first.
 */
#include "game/Maze.h"
#include "app/Random.h"
#include "support/GameTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// The generator the mazes here are drawn from.
RandomGenerator mazeRandom;

constexpr int cells = tuning::boardCells;
constexpr int seeds = 3000;

struct WallCounts {
    int openRight = 0;
    int openBottom = 0;
};

// Counts cleared flags, including those on the board's edge. The sums equal the number of real
// passages only while edgeFlagsSet() holds, which is why the tests on whole mazes assert that
// first.
WallCounts countOpenings(const WallGrid& walls) {
    WallCounts counts;
    for (int x = 0; x < cells; ++x) {
        for (int y = 0; y < cells; ++y) {
            counts.openRight += !walls.at(x, y).rightWall;
            counts.openBottom += !walls.at(x, y).bottomWall;
        }
    }
    return counts;
}

// The right flags of the last column and the bottom flags of the last row have no neighbour behind
// them, and generation must leave them set.
bool edgeFlagsSet(const WallGrid& walls) {
    for (int i = 0; i < cells; ++i) {
        if (!walls.at(cells - 1, i).rightWall || !walls.at(i, cells - 1).bottomWall) {
            return false;
        }
    }
    return true;
}

// Union-find over the cells, joined through the open walls.
struct Components {
    std::vector<int> parent = std::vector<int>(cells * cells);
    // Set once an opening joins two cells that were already connected, which means there are two
    // ways between them.
    bool cycle = false;

    explicit Components(const WallGrid& walls) {
        // Each cell starts as its own root; this has to happen before the first join, because
        // root() stops only at a cell that is its own parent.
        std::iota(parent.begin(), parent.end(), 0);
        for (int x = 0; x < cells; ++x) {
            for (int y = 0; y < cells; ++y) {
                // The bound keeps edge flags out of the graph: for (9, 3) the right neighbour
                // would be index 103, past the 100 entries of parent.
                if (x + 1 < cells && !walls.at(x, y).rightWall) {
                    join(x * cells + y, (x + 1) * cells + y);
                }
                if (y + 1 < cells && !walls.at(x, y).bottomWall) {
                    join(x * cells + y, x * cells + y + 1);
                }
            }
        }
    }
    // Stores the root found in each cell it passes, so later lookups in the same group are short.
    int root(int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); }
    void join(int a, int b) {
        a = root(a);
        b = root(b);
        // Compare before linking: after the next line both cells share a root, and each join would
        // look like a cycle.
        cycle = cycle || a == b;
        parent[a] = b;
    }
    // Sizes of the components with more than one cell.
    std::vector<int> joinedSizes() {
        std::vector<int> size(cells * cells, 0);
        for (int i = 0; i < cells * cells; ++i) {
            ++size[root(i)];
        }
        std::vector<int> result;
        for (int s : size) {
            if (s > 1) {
                result.push_back(s);
            }
        }
        return result;
    }
};

} // namespace

TEST(Maze, CarvedPassagesFormOneTreeOverTheReachedCells) {
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        mazeRandom.seed(seed);
        const WallGrid walls = carvePassages(mazeRandom);
        ASSERT_TRUE(edgeFlagsSet(walls)) << "seed " << seed;
        Components components(walls);
        ASSERT_FALSE(components.cycle) << "seed " << seed;
        const std::vector<int> joined = components.joinedSizes();
        ASSERT_EQ(joined.size(), 1u) << "seed " << seed;
        const WallCounts open = countOpenings(walls);
        // A tree over n cells has n - 1 openings, for example 89 for 90 cells. This ties the flag
        // count to the groups found by the union-find.
        ASSERT_EQ(open.openRight + open.openBottom, joined[0] - 1) << "seed " << seed;
    }
}

TEST(Maze, ExtraOpeningsAreTheDrawnCounts) {
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        mazeRandom.seed(seed);
        const WallGrid carved = carvePassages(mazeRandom);
        // The two draws right after the carving are the counts, right walls first and bottom walls
        // second. Each lies between 4 and 7: a draw of 10 gives 10 % 4 + 4 = 6.
        const int vertical = mazeRandom.next() % 4 + 4;
        const int horizontal = mazeRandom.next() % 4 + 4;

        mazeRandom.seed(seed);
        const WallGrid full = generateMaze(mazeRandom);
        ASSERT_TRUE(edgeFlagsSet(full)) << "seed " << seed;
        const WallCounts before = countOpenings(carved);
        const WallCounts after = countOpenings(full);
        ASSERT_EQ(after.openRight - before.openRight, vertical) << "seed " << seed;
        ASSERT_EQ(after.openBottom - before.openBottom, horizontal) << "seed " << seed;
        // Openings only ever clear walls.
        for (int x = 0; x < cells; ++x) {
            for (int y = 0; y < cells; ++y) {
                // Reads as an implication: a wall open after the carving must still be open in the
                // full maze.
                ASSERT_TRUE(carved.at(x, y).rightWall || !full.at(x, y).rightWall);
                ASSERT_TRUE(carved.at(x, y).bottomWall || !full.at(x, y).bottomWall);
            }
        }
    }
}

TEST(Maze, SameSeedSameMazeAndSameDrawsUsed) {
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        mazeRandom.seed(seed);
        const WallGrid first = generateMaze(mazeRandom);
        // Kept to show that the second run leaves the generator in step with the first, as equal
        // mazes alone would not reveal an extra draw.
        const int nextAfterFirst = mazeRandom.next();
        mazeRandom.seed(seed);
        const WallGrid second = generateMaze(mazeRandom);
        ASSERT_EQ(first, second) << "seed " << seed;
        ASSERT_EQ(mazeRandom.next(), nextAfterFirst) << "seed " << seed;
    }
}

TEST(Maze, WalkCandidatesAreLeftRightUpDownAndEachStepDrawsOnce) {
    struct Case {
        const char* name;
        sf::Vector2i start;
        std::vector<sf::Vector2i> unvisited; // walk choices in candidate order
    };
    const Case cases[] = {
        {"corner with only the cell below free", {9, 0}, {{9, 1}}},
        {"left and down free", {5, 5}, {{4, 5}, {5, 6}}},
        {"right and up free", {5, 5}, {{6, 5}, {5, 4}}},
        {"all four free", {5, 5}, {{4, 5}, {6, 5}, {5, 4}, {5, 6}}},
    };
    for (unsigned seed = 1; seed <= 20; ++seed) {
        for (const Case& c : cases) {
            mazeRandom.seed(seed);
            const int draw = mazeRandom.next();
            const int afterOneDraw = mazeRandom.next();
            // The draw picks among the free neighbours only, by remainder: with all four free, a
            // draw of 6 gives index 2, the cell above.
            const sf::Vector2i chosen = c.unvisited[draw % c.unvisited.size()];

            VisitedCells visited;
            // With all cells marked visited first, the walk can go only to the cells the case
            // frees again.
            for (auto& column : visited) {
                column.fill(true);
            }
            for (const sf::Vector2i& cell : c.unvisited) {
                visited[cell.x][cell.y] = false;
            }
            WallGrid walls;
            WallGrid expected;
            // The expected opening belongs to the left or upper cell of the pair: going left from
            // (5, 5) clears the right wall of (4, 5), going right clears that of (5, 5).
            if (chosen.x < c.start.x) {
                expected.at(chosen.x, chosen.y).rightWall = false;
            } else if (chosen.x > c.start.x) {
                expected.at(c.start.x, c.start.y).rightWall = false;
            } else if (chosen.y < c.start.y) {
                expected.at(chosen.x, chosen.y).bottomWall = false;
            } else {
                expected.at(c.start.x, c.start.y).bottomWall = false;
            }

            mazeRandom.seed(seed);
            carveFrom(mazeRandom, walls, visited, c.start);
            // The other free neighbours are not adjacent to the chosen cell,
            // so the walk stops there after exactly one draw.
            EXPECT_EQ(walls, expected) << c.name << ", seed " << seed;
            EXPECT_EQ(mazeRandom.next(), afterOneDraw) << c.name << ", seed " << seed;
            EXPECT_TRUE(visited[chosen.x][chosen.y]) << c.name;
        }
    }
}

TEST(Maze, ExtraOpeningsDrawXThenY) {
    // Only two walls left to open; each step stops once its orientation has
    // no closed wall left, so the draws used pin the x-then-y order.
    WallGrid walls = testsupport::openGrid();
    walls.at(3, 5).bottomWall = true;
    walls.at(5, 3).rightWall = true;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        mazeRandom.seed(seed);
        // Skips the two counts, which are drawn before any position. Their values do not matter
        // here, as they are at least 4 and each orientation has one wall left.
        mazeRandom.next();
        mazeRandom.next();
        const auto drawUntil = [](int wantX, int wantY) {
            while (true) {
                const int x = mazeRandom.next() % 10;
                const int y = mazeRandom.next() % 10;
                if (x == wantX && y == wantY) {
                    return;
                }
            }
        };
        // The replay finds the bottom wall at (3, 5) first and the right wall at (5, 3) second,
        // although the first count drawn belongs to the right walls.
        drawUntil(3, 5);
        drawUntil(5, 3);
        const int next = mazeRandom.next();

        WallGrid opened = walls;
        mazeRandom.seed(seed);
        openExtraWalls(mazeRandom, opened);
        EXPECT_EQ(opened, testsupport::openGrid()) << "seed " << seed;
        EXPECT_EQ(mazeRandom.next(), next) << "seed " << seed;
    }
}

TEST(Maze, ExtraOpeningsStopWhenNoClosedWallIsLeft) {
    // Every horizontal wall already open: the horizontal step must give up
    // instead of drawing forever; the vertical step still opens its count.
    WallGrid walls;
    for (int x = 0; x < cells; ++x) {
        // The last row keeps its edge flags set, so the horizontal step must not take those for
        // closed walls it could still open.
        for (int y = 0; y + 1 < cells; ++y) {
            walls.at(x, y).bottomWall = false;
        }
    }
    for (unsigned seed = 1; seed <= 50; ++seed) {
        mazeRandom.seed(seed);
        const int vertical = mazeRandom.next() % 4 + 4;
        WallGrid opened = walls;
        mazeRandom.seed(seed);
        openExtraWalls(mazeRandom, opened);
        EXPECT_EQ(countOpenings(opened).openRight, vertical) << "seed " << seed;
        EXPECT_EQ(countOpenings(opened).openBottom, countOpenings(walls).openBottom);
    }
}
