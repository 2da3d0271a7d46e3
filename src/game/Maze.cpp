/*
 * Builds a maze in two passes over one wall grid. The first walks randomly from a random cell,
 * opening a wall into each unvisited cell, until every cell is connected; the second opens some
 * extra walls, which creates loops. Both draw from the same generator, so the number and order of
 * draws decide the maze, and changing either gives a different maze for the same seed.
 */
#include "game/Maze.h"

#include <cstdlib>
#include <vector>

using tuning::boardCells;

namespace {

constexpr int last = boardCells - 1;

enum Direction { Left = 0, Right = 1, Up = 2, Down = 3 };

// The bottom row is left out because its bottom walls are the board's edge and stay closed.
bool anyClosedBottomWall(const WallGrid& walls) {
    for (int x = 0; x <= last; ++x) {
        for (int y = 0; y < last; ++y) {
            if (walls.at(x, y).bottomWall) {
                return true;
            }
        }
    }
    return false;
}

bool anyClosedRightWall(const WallGrid& walls) {
    for (int x = 0; x < last; ++x) {
        for (int y = 0; y <= last; ++y) {
            if (walls.at(x, y).rightWall) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The caller must have marked `start` as visited, or the walk could enter it again and close a
// loop. Cells already visited are never entered, so each wall opened adds exactly one cell: n new
// cells cost n openings.
void carveFrom(RandomGenerator& random, WallGrid& walls, VisitedCells& visited,
               sf::Vector2i start) {
    // Cells are taken from the front and appended at the back; the index
    // marks the front, so nothing is ever moved.
    std::vector<sf::Vector2i> waiting{start};
    std::size_t front = 0;

    while (front < waiting.size()) {
        sf::Vector2i cell = waiting[front++];
        // Walks on from the newest cell until it has no unvisited neighbour; the outer loop then
        // resumes from the oldest waiting cell, which may still have some.
        while (true) {
            const int x = cell.x;
            const int y = cell.y;
            Direction candidates[4];
            int count = 0;
            if (x != 0 && !visited[x - 1][y]) {
                candidates[count++] = Left;
            }
            if (x != last && !visited[x + 1][y]) {
                candidates[count++] = Right;
            }
            if (y != 0 && !visited[x][y - 1]) {
                candidates[count++] = Up;
            }
            if (y != last && !visited[x][y + 1]) {
                candidates[count++] = Down;
            }
            if (count == 0) {
                break;
            }
            // A draw is used up even when only one candidate is left. A cell stores just its right
            // and bottom walls, so going left or up opens the neighbour's wall.
            switch (candidates[random.next() % count]) {
            case Left:
                walls.at(x - 1, y).rightWall = false;
                cell = {x - 1, y};
                break;
            case Right:
                walls.at(x, y).rightWall = false;
                cell = {x + 1, y};
                break;
            case Up:
                walls.at(x, y - 1).bottomWall = false;
                cell = {x, y - 1};
                break;
            case Down:
                walls.at(x, y).bottomWall = false;
                cell = {x, y + 1};
                break;
            }
            waiting.push_back(cell);
            visited[cell.x][cell.y] = true;
        }
    }
}

WallGrid carvePassages(RandomGenerator& random) {
    WallGrid walls;
    VisitedCells visited{};
    const int startX = random.next() % boardCells;
    const int startY = random.next() % boardCells;
    visited[startX][startY] = true;
    carveFrom(random, walls, visited, {startX, startY});
    return walls;
}

void openExtraWalls(RandomGenerator& random, WallGrid& walls) {
    // Gives extraOpeningsBase up to extraOpeningsBase + extraOpeningsRange - 1. This count is
    // drawn first although it is used last.
    const int vertical = random.next() % tuning::extraOpeningsRange + tuning::extraOpeningsBase;
    const int horizontal = random.next() % tuning::extraOpeningsRange + tuning::extraOpeningsBase;

    // A pick on the edge or on an open wall is not counted and is drawn again; without the check
    // for a remaining closed wall, this would never end once all were open.
    for (int opened = 0; opened < horizontal && anyClosedBottomWall(walls);) {
        const int x = random.next() % boardCells;
        const int y = random.next() % boardCells;
        if (y < last && walls.at(x, y).bottomWall) {
            walls.at(x, y).bottomWall = false;
            ++opened;
        }
    }
    for (int opened = 0; opened < vertical && anyClosedRightWall(walls);) {
        const int x = random.next() % boardCells;
        const int y = random.next() % boardCells;
        if (x < last && walls.at(x, y).rightWall) {
            walls.at(x, y).rightWall = false;
            ++opened;
        }
    }
}

WallGrid generateMaze(RandomGenerator& random) {
    WallGrid walls = carvePassages(random);
    openExtraWalls(random, walls);
    return walls;
}
