/*
 * Checks the board's geometry helpers with small tables of hand-placed boxes: overlap, position to
 * cell, tank blocking and the wall probes that bullets use. Cells are 60 pixels wide on a 600
 * pixel board, and many cases sit exactly on an edge or a fraction beside it, so a changed
 * comparison or rounding shows up. A probe reports the first wall met in a fixed order, which two
 * of the tests pin down. The last test holds the quick neighbourhood probe to a plain cell-by-cell
 * search.
 */
#include "game/Board.h"
#include "support/GameTestSupport.h"

#include <gtest/gtest.h>

using testsupport::openGrid;

// Sharing an edge or a corner is no overlap, and a negative size reaches back from the given
// corner. So {60, 0, -10, 10} covers x 50 to 60 and overlaps a box covering 55 to 65, while {0,
// 70, 10, -10} covers y 60 to 70 and only touches one that ends at 60.
TEST(BoxOverlap, StrictEdgesAndNegativeSizes) {
    struct Case {
        const char* name;
        sf::FloatRect a;
        sf::FloatRect b;
        bool overlap;
    };
    const Case cases[] = {
        {"right edge only touches", {50, 0, 10, 10}, {60, 0, 2, 60}, false},
        {"bottom edge only touches", {0, 48, 10, 10}, {0, 58, 60, 2}, false},
        {"corners only touch", {0, 0, 10, 10}, {10, 10, 5, 5}, false},
        {"a sliver of overlap", {50.5f, 0, 10, 10}, {60, 0, 2, 60}, true},
        {"contained", {0, 0, 100, 100}, {10, 10, 1, 1}, true},
        {"negative width normalised", {60, 0, -10, 10}, {55, 0, 10, 10}, true},
        {"negative height normalised", {0, 70, 10, -10}, {0, 50, 10, 10}, false},
        {"both negative", {20, 20, -10, -10}, {15, 15, -10, -10}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boxesOverlap(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on which box is passed first.
        EXPECT_EQ(boxesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(BoardGeometry, CellsTruncateTowardZero) {
    // -30 / 60 is -0.5, which truncates to 0 where rounding down would give -1, so a point just
    // off the left or top edge still maps to a real cell.
    EXPECT_EQ(cellOf(-30, -3), sf::Vector2i(0, 0));
    EXPECT_EQ(cellOf(59.9, 60), sf::Vector2i(0, 1));
    EXPECT_EQ(cellOf(599.9, 540), sf::Vector2i(9, 9));
    EXPECT_EQ(cellCentre(3, 7), sf::Vector2f(210, 450));
}

TEST(TankBlocked, BoardMargin) {
    const WallGrid walls = openGrid();
    struct Case {
        double x, y;
        bool blocked;
    };
    // At 15 the 30 pixel box has its edge exactly on the border, and that already blocks; 15.1 is
    // free. Walls differ: there, touching is still free.
    const Case cases[] = {
        {15, 300, true},    {585, 300, true},    {300, 15, true},    {300, 585, true},
        {15.1, 300, false}, {584.9, 300, false}, {300, 15.1, false}, {300, 584.9, false},
        {-40, 300, true},   {300, 700, true},
    };
    for (const Case& c : cases) {
        sf::FloatRect box(0, 0, 30, 30);
        EXPECT_EQ(tankBlocked(box, walls, c.x, c.y), c.blocked) << c.x << ", " << c.y;
    }
}

TEST(TankBlocked, WallIsFourPixelsAcrossTheBoundary) {
    WallGrid walls = openGrid();
    walls.at(1, 1).rightWall = true; // tank rectangle x 118..122, y 60..120
    struct Case {
        double x, y;
        bool blocked;
    };
    // Half the box is 15, so at x 103 its right edge is 118 and just touches the wall, while 103.1
    // overlaps it.
    const Case cases[] = {
        {90, 90, false},
        {103, 90, false},
        {103.1, 90, true},
        {110, 90, true},
        // Past the wall on the far side: free once the left edge clears 122.
        {137, 90, false},
        {136.9, 90, true},
        // Above and below the wall's ends.
        {110, 45, false},
        {110, 45.1, true},
        {110, 135, false},
        {110, 134.9, true},
    };
    for (const Case& c : cases) {
        sf::FloatRect box(0, 0, 30, 30);
        EXPECT_EQ(tankBlocked(box, walls, c.x, c.y), c.blocked) << c.x << ", " << c.y;
        // A free position leaves the box centred on it. What the box holds after a blocked move is
        // left open.
        if (!c.blocked) {
            EXPECT_EQ(box, sf::FloatRect(float(c.x - 15), float(c.y - 15), 30, 30));
        }
    }
}

TEST(ProbeCell, NeverLooksOutsideTheGrid) {
    const WallGrid closed; // every flag set, the inert edge flags included
    struct Case {
        sf::FloatRect box;
        int cx, cy;
    };
    // Each box lies where the wall of the given cell would be, so reading its flag would produce a
    // hit. The bottom wall of row 9, for one, would run along y 600, and its box spans 595 to 605.
    const Case cases[] = {
        // Where the right wall of column -1 would be.
        {{-5, 10, 10, 10}, -1, 0},
        // The bottom wall of row 9 and the right wall of column 9 are inert.
        {{100, 595, 10, 10}, 1, 9},
        {{595, 100, 10, 10}, 9, 1},
        // Cells past the far edges.
        {{600, 50, 10, 10}, 10, 0},
        {{50, 600, 10, 10}, 0, 10},
        {{50, -5, 10, 10}, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probeCell(c.box, closed, c.cx, c.cy, 4), WallHit::None) << c.cx << ", " << c.cy;
    }
}

TEST(BulletWallHit, FirstWallInProbeOrderDecides) {
    struct Case {
        const char* name;
        double x, y;
        bool ownBottom, ownRight, topOfCell, leftOfCell;
        WallHit expected;
    };
    // Bullets in cell (1, 1); "top" is the bottom wall of (1, 0), "left" the
    // right wall of (0, 1).
    const Case cases[] = {
        {"own bottom beats own right", 117, 117, true, true, false, false, WallHit::Horizontal},
        {"own right alone", 117, 117, false, true, false, false, WallHit::Vertical},
        {"top beats left", 63, 63, false, false, true, true, WallHit::Horizontal},
        {"left alone", 63, 63, false, false, false, true, WallHit::Vertical},
        {"touching only", 53, 90, false, false, false, true, WallHit::None},
        {"open walls", 117, 117, false, false, false, false, WallHit::None},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case keeps walls set by the previous one from deciding the result.
        WallGrid walls = openGrid();
        walls.at(1, 1).bottomWall = c.ownBottom;
        walls.at(1, 1).rightWall = c.ownRight;
        walls.at(1, 0).bottomWall = c.topOfCell;
        walls.at(0, 1).rightWall = c.leftOfCell;
        sf::FloatRect box(0, 0, 10, 10);
        EXPECT_EQ(bulletWallHit(box, walls, c.x, c.y), c.expected) << c.name;
        // The box is moved onto the bullet's position whether or not a wall was hit.
        EXPECT_EQ(box, sf::FloatRect(float(c.x - 5), float(c.y - 5), 10, 10)) << c.name;
    }
}

// Truncation puts x -3 in column 0, so that column's walls still count for a bullet partly off the
// board. Its box spans y 52 to 62 and so crosses the bottom wall of (0, 0) at 60.
TEST(BulletWallHit, LeftOfTheBoardProbesColumnZero) {
    EXPECT_EQ(cellOf(-3, 57).x, 0);
    WallGrid walls = openGrid();
    sf::FloatRect box(0, 0, 10, 10);
    EXPECT_EQ(bulletWallHit(box, walls, -3, 57), WallHit::None);
    walls.at(0, 0).bottomWall = true;
    EXPECT_EQ(bulletWallHit(box, walls, -3, 57), WallHit::Horizontal);
}

// The shortcut for boxes clear of every wall must give exactly what probing
// the five cells in order gives, right up to the wall edges.
TEST(ProbeNeighbourhood, AgreesWithProbingEveryCellInOrder) {
    const auto reference = [](const sf::FloatRect& box, const WallGrid& walls, float thickness) {
        const sf::Vector2i centre = cellOf(static_cast<double>(box.left) + box.width / 2.0,
                                           static_cast<double>(box.top) + box.height / 2.0);
        // Own cell, above, below, left, right: the first hit wins, so reordering these steps
        // changes the result wherever a box overlaps two walls.
        const sf::Vector2i order[] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        for (const sf::Vector2i& step : order) {
            const WallHit hit =
                probeCell(box, walls, centre.x + step.x, centre.y + step.y, thickness);
            if (hit != WallHit::None) {
                return hit;
            }
        }
        return WallHit::None;
    };
    // Every wall closed, and a grid with some walls open (both orientations).
    WallGrid mixed;
    for (int x = 0; x < tuning::boardCells; ++x) {
        for (int y = 0; y < tuning::boardCells; ++y) {
            // Opens the right wall where the sum is a multiple of 4, as at (1, 3) with 7 + 9 = 16,
            // and below the bottom wall where its sum is a multiple of 3, as at (1, 1).
            mixed.at(x, y).rightWall = (x * 7 + y * 3) % 4 != 0;
            mixed.at(x, y).bottomWall = (x * 5 + y) % 3 != 0;
        }
    }
    struct Case {
        float size;
        float thickness;
    };
    // The size of -10 checks that the shortcut also copes with boxes reaching back from their
    // corner.
    const Case cases[] = {{10, 2}, {20, 2}, {30, 4}, {20, 4}, {-10, 2}};
    int hits = 0;
    int misses = 0;
    for (const WallGrid& walls : {WallGrid(), mixed}) {
        for (const Case& c : cases) {
            // Quarter-pixel steps land exactly on every wall edge.
            for (float left = -20; left <= 610; left += 0.25f) {
                // Rows 1 to 4 are enough to cross several bottom walls, while the sweep in x runs
                // past both board edges. Both steps are exact in binary, so no rounding builds up.
                for (float top = 100; top <= 250; top += 0.75f) {
                    const sf::FloatRect box(left, top, c.size, c.size);
                    const WallHit expected = reference(box, walls, c.thickness);
                    ASSERT_EQ(probeNeighbourhood(box, walls, c.thickness), expected)
                        << "box " << left << ", " << top << " size " << c.size << " thickness "
                        << c.thickness;
                    (expected == WallHit::None ? misses : hits)++;
                }
            }
        }
    }
    // Agreement would mean little if nearly every box gave the same answer, so both outcomes must
    // be common.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}
