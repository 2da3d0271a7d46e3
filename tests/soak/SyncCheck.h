#pragma once

#include "game/RoundSimulation.h"

#include <cstdint>
#include <deque>

class GameScene;

// Rolls a round back and plays it forward again at every tick, the way
// online play will: keeps the state before each of the last few ticks and
// the inputs that stepped it, and after each new tick restores the state a
// few ticks back (1 to `depth`, in turn), steps it again with the same
// inputs and throws SoakFailure on the first tick whose state differs,
// naming the tick and the first field that parted. The round then goes on
// from the state played again, which must be the same.
class SyncCheck {
public:
    explicit SyncCheck(int depth) : depth(depth) {}

    void beforeTick(const GameScene* round);
    void afterTick(GameScene* round);
    long rollbacks() const { return rollbacksDone; }
    long ticksReplayed() const { return replayed; }

private:
    struct Tick {
        RoundSnapshot before;
        SeatInputs inputs{};
        std::uint64_t hashAfter = 0;
        std::uint32_t number = 0;
    };

    int depth;
    const GameScene* watched = nullptr;
    RoundSnapshot before;
    std::uint32_t tickBefore = 0;
    std::deque<Tick> history;
    int turn = 0;
    long rollbacksDone = 0;
    long replayed = 0;
};
