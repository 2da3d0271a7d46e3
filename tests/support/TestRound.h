#pragma once

#include "game/Board.h"
#include "scenes/GameScene.h"

namespace testsupport {

// A round on a given maze with nobody in it, for tests that set up their own
// objects.
class TestRound : public GameScene {
public:
    explicit TestRound(const WallGrid& maze = WallGrid()) : GameScene(maze, "test-round-over") {}
};

} // namespace testsupport
