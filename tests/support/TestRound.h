#pragma once

#include "game/Board.h"
#include "scenes/GameScene.h"

namespace testsupport {

// A round on a given maze with nothing on the board, for tests that set up
// their own objects. Built like any round (so it draws from rand()) with no
// player joined.
class TestRound : public GameScene {
public:
    explicit TestRound(const WallGrid& maze = WallGrid())
        : GameScene(false, false, false, false, "test-round-over") {
        walls = maze;
    }
};

} // namespace testsupport
