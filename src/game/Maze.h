#pragma once

#include "app/Random.h"
#include "game/Board.h"

#include <array>

// A fresh random maze for one round: carvePassages, then openExtraWalls.
// Draws from `random` in a fixed order, so a seed fixes the maze.
WallGrid generateMaze(RandomGenerator& random);

// Carves a tree of passages by random walks, each started from the oldest
// reached cell still waiting. A cell gets only one walk started from it, so
// some cells may stay unreached and closed.
WallGrid carvePassages(RandomGenerator& random);

using VisitedCells = std::array<std::array<bool, tuning::boardCells>, tuning::boardCells>;

// The carving of carvePassages after the start cell has been drawn: random
// walks through unvisited cells, each started from the oldest reached cell
// still waiting, beginning with `start` (which must already be visited).
void carveFrom(RandomGenerator& random, WallGrid& walls, VisitedCells& visited, sf::Vector2i start);

// Opens 4..7 more vertical and 4..7 more horizontal interior walls at random,
// which gives the maze loops. Stops opening walls of an orientation early if
// none of them is left closed.
void openExtraWalls(RandomGenerator& random, WallGrid& walls);
