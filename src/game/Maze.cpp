#include "game/Maze.h"

#include "app/Random.h"

#include <cstdlib>
#include <vector>

using tuning::boardCells;

namespace {

constexpr int last = boardCells - 1;

enum Direction { Left = 0, Right = 1, Up = 2, Down = 3 };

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

void carveFrom(WallGrid& walls, VisitedCells& visited, sf::Vector2i start) {
    // Cells are taken from the front and appended at the back; the index
    // marks the front, so nothing is ever moved.
    std::vector<sf::Vector2i> waiting{start};
    std::size_t front = 0;

    while (front < waiting.size()) {
        sf::Vector2i cell = waiting[front++];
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
            switch (candidates[nextRandom() % count]) {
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

WallGrid carvePassages() {
    WallGrid walls;
    VisitedCells visited{};
    const int startX = nextRandom() % boardCells;
    const int startY = nextRandom() % boardCells;
    visited[startX][startY] = true;
    carveFrom(walls, visited, {startX, startY});
    return walls;
}

void openExtraWalls(WallGrid& walls) {
    const int vertical = nextRandom() % tuning::extraOpeningsRange + tuning::extraOpeningsBase;
    const int horizontal = nextRandom() % tuning::extraOpeningsRange + tuning::extraOpeningsBase;

    for (int opened = 0; opened < horizontal && anyClosedBottomWall(walls);) {
        const int x = nextRandom() % boardCells;
        const int y = nextRandom() % boardCells;
        if (y < last && walls.at(x, y).bottomWall) {
            walls.at(x, y).bottomWall = false;
            ++opened;
        }
    }
    for (int opened = 0; opened < vertical && anyClosedRightWall(walls);) {
        const int x = nextRandom() % boardCells;
        const int y = nextRandom() % boardCells;
        if (x < last && walls.at(x, y).rightWall) {
            walls.at(x, y).rightWall = false;
            ++opened;
        }
    }
}

WallGrid generateMaze() {
    WallGrid walls = carvePassages();
    openExtraWalls(walls);
    return walls;
}
