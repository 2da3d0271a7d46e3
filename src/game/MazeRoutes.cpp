/*
 * Finds shortest ways through the maze from one fixed cell. The constructor floods the board once,
 * testing each move with passage, and fills a table of distances and one of predecessors. steps
 * and pathTo only read those tables, so walls changed afterwards have no effect on an existing
 * object.
 */
#include "game/MazeRoutes.h"

#include <algorithm>

namespace {

bool onBoard(sf::Vector2i cell) {
    return cell.x >= 0 && cell.x < tuning::boardCells && cell.y >= 0 && cell.y < tuning::boardCells;
}

const sf::Vector2i neighbourSteps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

} // namespace

bool passage(const WallGrid& walls, sf::Vector2i from, sf::Vector2i to) {
    if (!onBoard(from) || !onBoard(to)) {
        return false;
    }
    const sf::Vector2i step = to - from;
    if (step.y == 0 && (step.x == 1 || step.x == -1)) {
        // The wall between two cells belongs to the left or upper one, hence the min: going from
        // (3, 2) to (2, 2) reads the rightWall of (2, 2).
        return !walls.at(std::min(from.x, to.x), from.y).rightWall;
    }
    if (step.x == 0 && (step.y == 1 || step.y == -1)) {
        return !walls.at(from.x, std::min(from.y, to.y)).bottomWall;
    }
    return false;
}

MazeRoutes::MazeRoutes(const WallGrid& walls, sf::Vector2i start) : start_(start) {
    for (auto& column : steps_) {
        column.fill(unreachable);
    }
    if (!onBoard(start)) {
        return;
    }
    constexpr int cellCount = tuning::boardCells * tuning::boardCells;
    // A cell gets its distance as it is queued, so it is queued at most once and cellCount slots
    // are enough.
    std::array<sf::Vector2i, cellCount> queue;
    int head = 0;
    int tail = 0;
    steps_[start.x][start.y] = 0;
    previous_[start.x][start.y] = start;
    queue[tail++] = start;
    while (head < tail) {
        const sf::Vector2i cell = queue[head++];
        for (const sf::Vector2i& step : neighbourSteps) {
            const sf::Vector2i next = cell + step;
            if (passage(walls, cell, next) && steps_[next.x][next.y] == unreachable) {
                steps_[next.x][next.y] = steps_[cell.x][cell.y] + 1;
                previous_[next.x][next.y] = cell;
                queue[tail++] = next;
            }
        }
    }
}

int MazeRoutes::steps(sf::Vector2i cell) const {
    return onBoard(cell) ? steps_[cell.x][cell.y] : unreachable;
}

std::vector<sf::Vector2i> MazeRoutes::pathTo(sf::Vector2i cell) const {
    const int length = steps(cell);
    // previous_ is filled for reached cells only, so an unreachable cell must not get to the loop
    // below.
    if (length <= 0) {
        return {};
    }
    std::vector<sf::Vector2i> path(static_cast<std::size_t>(length));
    // Predecessors lead from the goal back to the start, so the path is filled from its end.
    for (int i = length - 1; i >= 0; --i) {
        path[static_cast<std::size_t>(i)] = cell;
        cell = previous_[cell.x][cell.y];
    }
    return path;
}
