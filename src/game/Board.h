#pragma once

#include "game/Tuning.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <algorithm>
#include <array>

// Board coordinates: origin at the board's top-left corner, x to the right,
// y downwards, cells of 60 px indexed 0..9 on each axis.

// The cell containing a point; truncates toward zero, so -30 lies in cell 0.
sf::Vector2i cellOf(double px, double py);
sf::Vector2f cellCentre(int cx, int cy);

// Angles are degrees; 0 points along +x and 90 along +y (down on screen).
double toRadians(double degrees);

// The two walls a cell owns: the one on its right side and the one below it.
struct WallCell {
    bool rightWall = true;
    bool bottomWall = true;
    bool operator==(const WallCell& other) const {
        return rightWall == other.rightWall && bottomWall == other.bottomWall;
    }
};

// The maze, indexed cells[x][y]. A fresh grid has every wall. The walls of
// column 9 on the right and row 9 at the bottom stay set and are never tested:
// tanks keep a margin and bullets bounce off the board edge instead.
struct WallGrid {
    std::array<std::array<WallCell, tuning::boardCells>, tuning::boardCells> cells;

    WallCell& at(int x, int y) { return cells[x][y]; }
    const WallCell& at(int x, int y) const { return cells[x][y]; }
    bool operator==(const WallGrid& other) const { return cells == other.cells; }
    bool operator!=(const WallGrid& other) const { return !(*this == other); }
};

// Which velocity component a wall contact reverses: Vertical walls reverse x,
// Horizontal walls reverse y.
enum class WallHit { None = 0, Vertical = 1, Horizontal = 2 };

// Strict overlap of two boxes with negative sizes normalised: boxes that only
// touch along an edge or at a corner do not overlap. Inline: every tick makes
// thousands of these tests.
inline bool boxesOverlap(const sf::FloatRect& a, const sf::FloatRect& b) {
    const float aLeft = std::min(a.left, a.left + a.width);
    const float aRight = std::max(a.left, a.left + a.width);
    const float aTop = std::min(a.top, a.top + a.height);
    const float aBottom = std::max(a.top, a.top + a.height);
    const float bLeft = std::min(b.left, b.left + b.width);
    const float bRight = std::max(b.left, b.left + b.width);
    const float bTop = std::min(b.top, b.top + b.height);
    const float bBottom = std::max(b.top, b.top + b.height);
    return std::max(aLeft, bLeft) < std::min(aRight, bRight) &&
           std::max(aTop, bTop) < std::min(aBottom, bBottom);
}

// The rectangles a wall occupies for a test of the given thickness. Both start
// 2 px before the cell boundary; tank walls (4 px) straddle it.
sf::FloatRect bottomWallRect(int cx, int cy, float thickness);
sf::FloatRect rightWallRect(int cx, int cy, float thickness);

// Tests the walls around cell (cx, cy) in a fixed order (bottom, top, left,
// right) and reports the first one that is set and overlaps `box`. Walls
// outside the board are skipped, so any cell index is safe.
WallHit probeCell(const sf::FloatRect& box, const WallGrid& walls, int cx, int cy, float thickness);

// Probes the cell under the box centre, then the cells above, below, left and
// right of it; the first hit decides. Walls of an orientation the box keeps
// clear of are not probed.
WallHit probeNeighbourhood(const sf::FloatRect& box, const WallGrid& walls, float thickness);

// Whether a tank centred at (x, y) is blocked by the board margin or a wall.
// Moves `tankBounds` there (size unchanged) unless the margin already blocks.
bool tankBlocked(sf::FloatRect& tankBounds, const WallGrid& walls, double x, double y);

// Centres `bulletBounds` on (x, y) and reports the first bullet wall it touches.
WallHit bulletWallHit(sf::FloatRect& bulletBounds, const WallGrid& walls, double x, double y);
