#pragma once

#include "game/Board.h"
#include "game/GameObject.h"

#include <deque>
#include <memory>

// One round: the maze and the objects on it.
class GameScene {
public:
    // A round on the given maze with nothing on the board yet.
    explicit GameScene(const WallGrid& walls = WallGrid()) : walls(walls) {}

    WallGrid walls;
    // Update, draw and search order, front first.
    std::deque<std::unique_ptr<GameObject>> objects;
};
