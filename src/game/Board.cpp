#include "game/Board.h"

#include <algorithm>
#include <cmath>

using tuning::boardCells;
using tuning::cellSize;

namespace {

// Walls start this far past the cell's corner.
constexpr float wallOffset = 58.0f;

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// Whether the span [low, high] along one axis keeps clear of every wall of
// that axis: the walls of cell row or column k lie in [60k + 58, 60k + 58 +
// thickness]. Only says yes when no wall can overlap; the division may round
// either way, which can only make it say no.
bool clearOfWalls(float low, float high, float thickness) {
    const float k = std::floor((low - wallOffset - thickness) / cellSize);
    const float previousEnd = k * cellSize + wallOffset + thickness;
    const float nextStart = (k + 1) * cellSize + wallOffset;
    return low >= previousEnd && high <= nextStart;
}

} // namespace

sf::Vector2i cellOf(double px, double py) {
    return {static_cast<int>(px / cellSize), static_cast<int>(py / cellSize)};
}

sf::Vector2f cellCentre(int cx, int cy) {
    return {static_cast<float>(cellSize * cx + cellSize / 2),
            static_cast<float>(cellSize * cy + cellSize / 2)};
}

double toRadians(double degrees) {
    return degrees / 360.0 * (2.0 * M_PI);
}

sf::FloatRect bottomWallRect(int cx, int cy, float thickness) {
    return {static_cast<float>(cellSize * cx), static_cast<float>(cellSize * cy) + wallOffset,
            static_cast<float>(cellSize), thickness};
}

sf::FloatRect rightWallRect(int cx, int cy, float thickness) {
    return {static_cast<float>(cellSize * cx) + wallOffset, static_cast<float>(cellSize * cy),
            thickness, static_cast<float>(cellSize)};
}

namespace {

// probeCell, leaving out the walls of an orientation the box cannot reach.
WallHit probeWalls(const sf::FloatRect& box, const WallGrid& walls, int cx, int cy, float thickness,
                   bool horizontal, bool vertical) {
    const int last = boardCells - 1;
    if (horizontal) {
        if (inRange(cx, 0, last) && inRange(cy, 0, last - 1) && walls.at(cx, cy).bottomWall &&
            boxesOverlap(box, bottomWallRect(cx, cy, thickness))) {
            return WallHit::Horizontal;
        }
        if (inRange(cx, 0, last) && inRange(cy, 1, last) && walls.at(cx, cy - 1).bottomWall &&
            boxesOverlap(box, bottomWallRect(cx, cy - 1, thickness))) {
            return WallHit::Horizontal;
        }
    }
    if (vertical) {
        if (inRange(cx, 1, last) && inRange(cy, 0, last) && walls.at(cx - 1, cy).rightWall &&
            boxesOverlap(box, rightWallRect(cx - 1, cy, thickness))) {
            return WallHit::Vertical;
        }
        if (inRange(cx, 0, last - 1) && inRange(cy, 0, last) && walls.at(cx, cy).rightWall &&
            boxesOverlap(box, rightWallRect(cx, cy, thickness))) {
            return WallHit::Vertical;
        }
    }
    return WallHit::None;
}

} // namespace

WallHit probeCell(const sf::FloatRect& box, const WallGrid& walls, int cx, int cy,
                  float thickness) {
    return probeWalls(box, walls, cx, cy, thickness, true, true);
}

WallHit probeNeighbourhood(const sf::FloatRect& box, const WallGrid& walls, float thickness) {
    // Most boxes, most of the time, are nowhere near a wall; a box clear of
    // the walls of one orientation needs only the other probed.
    const bool vertical = !clearOfWalls(std::min(box.left, box.left + box.width),
                                        std::max(box.left, box.left + box.width), thickness);
    const bool horizontal = !clearOfWalls(std::min(box.top, box.top + box.height),
                                          std::max(box.top, box.top + box.height), thickness);
    if (!vertical && !horizontal) {
        return WallHit::None;
    }
    const sf::Vector2i centre = cellOf(static_cast<double>(box.left) + box.width / 2.0,
                                       static_cast<double>(box.top) + box.height / 2.0);
    const sf::Vector2i order[] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const sf::Vector2i& step : order) {
        const WallHit hit = probeWalls(box, walls, centre.x + step.x, centre.y + step.y, thickness,
                                       horizontal, vertical);
        if (hit != WallHit::None) {
            return hit;
        }
    }
    return WallHit::None;
}

bool tankBlocked(sf::FloatRect& tankBounds, const WallGrid& walls, double x, double y) {
    const double low = tuning::tankMargin;
    const double high = tuning::boardSize - tuning::tankMargin;
    if (x <= low || x >= high || y <= low || y >= high) {
        return true;
    }
    tankBounds.left = static_cast<float>(x - tuning::tankMargin);
    tankBounds.top = static_cast<float>(y - tuning::tankMargin);
    return probeNeighbourhood(tankBounds, walls, tuning::tankWallThickness) != WallHit::None;
}

WallHit bulletWallHit(sf::FloatRect& bulletBounds, const WallGrid& walls, double x, double y) {
    bulletBounds.left = static_cast<float>(x - bulletBounds.width / 2.0);
    bulletBounds.top = static_cast<float>(y - bulletBounds.height / 2.0);
    return probeNeighbourhood(bulletBounds, walls, tuning::bulletWallThickness);
}
