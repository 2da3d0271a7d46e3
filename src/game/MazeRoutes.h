#pragma once

#include "game/Board.h"

#include <array>
#include <vector>

// Whether a tank can drive from a cell straight into its neighbour `to`: both
// on the board, side by side, with no wall between them.
bool passage(const WallGrid& walls, sf::Vector2i from, sf::Vector2i to);

// The shortest ways over open cells from one cell to every other cell of the
// maze (breadth first, neighbours taken left, right, up, down).
class MazeRoutes {
public:
    static constexpr int unreachable = -1;

    MazeRoutes(const WallGrid& walls, sf::Vector2i start);

    sf::Vector2i start() const { return start_; }
    // Cell steps from the start; `unreachable` for a cell no way leads to or
    // off the board.
    int steps(sf::Vector2i cell) const;
    // The cells of a shortest way from the start (left out) to `cell`
    // (included); empty when `cell` is the start or cannot be reached.
    std::vector<sf::Vector2i> pathTo(sf::Vector2i cell) const;

private:
    sf::Vector2i start_;
    std::array<std::array<int, tuning::boardCells>, tuning::boardCells> steps_;
    // The cell each reached cell was first reached from.
    std::array<std::array<sf::Vector2i, tuning::boardCells>, tuning::boardCells> previous_;
};
