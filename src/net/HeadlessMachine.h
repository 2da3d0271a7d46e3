#pragma once

#include "game/CpuPlayer.h"
#include "net/OnlineGame.h"

#include <array>
#include <memory>
#include <vector>

// One machine of an online game without a window: computer players drive
// the seats it holds, each round is played until it is decided and the
// next one follows until the match is won. Bots play this way, and so does
// a server's room, which holds no seat but those of machines that left.
class HeadlessMachine {
public:
    explicit HeadlessMachine(std::unique_ptr<OnlineGame> game);

    // One frame: a tick of the round when playing, then what arrived is
    // read and what is due sent.
    void step();

    // Plays several ticks a frame when behind if the game plays only ticks
    // whose every input is known (OnlineGame::onlyKnownTicks): it never
    // predicts, so it never plays a tick twice. How a server keeps each
    // room's state with the least work.
    std::unique_ptr<OnlineGame> game;

    RoundSimulation* round = nullptr;
    std::uint32_t index = 0;
    std::vector<int> winners;
    // Each decided round's state hash.
    std::vector<std::uint64_t> hashes;
    std::array<int, 4> wins{};
    bool matchOver = false;
    // Ticks played, the round under way's too.
    long ticksPlayed() const;
    // Figures of the rounds played to their end.
    long ticks = 0;
    long rollbacks = 0;
    long stalls = 0;
    std::array<long, predictionWindow + 2> rollbackLengths{};

private:
    void begin();
    void drive(int seat);
    SeatInputs think();
    // The round is decided: note it and go on to the next, if any.
    void finishRound();

    std::array<std::unique_ptr<CpuPlayer>, 4> brains;
};
