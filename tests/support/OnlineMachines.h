#pragma once

#include "game/CpuPlayer.h"
#include "net/OnlineGame.h"

#include <array>
#include <memory>
#include <vector>

namespace testsupport {

// One machine of an online game played the way the game scene plays it,
// without a window: computer players drive the seats it holds, each round
// is played until it is decided, and the next one follows until a machine
// has seen the match won.
struct OnlineMachine {
    explicit OnlineMachine(std::unique_ptr<OnlineGame> game) : game(std::move(game)) {}

    std::unique_ptr<OnlineGame> game;
    RoundSimulation* round = nullptr;
    std::uint32_t index = 0;
    std::array<std::unique_ptr<CpuPlayer>, 4> brains;
    std::vector<int> winners;
    // Each decided round's state hash.
    std::vector<std::uint64_t> hashes;
    std::array<int, 4> wins{};
    bool matchOver = false;
    // Figures of the rounds played to their end.
    long rollbacks = 0;
    long stalls = 0;
    std::array<long, predictionWindow + 2> rollbackLengths{};

    // Adds a round's figures to those of the rounds before.
    void tally(const RollbackSession& session) {
        rollbacks += session.rollbacks;
        stalls += session.stalls;
        for (std::size_t i = 0; i < rollbackLengths.size(); ++i) {
            rollbackLengths[i] += session.rollbackLengths[i];
        }
    }

    void drive(int seat) {
        brains[seat] = std::make_unique<CpuPlayer>(
            CpuLevel::Hard, cpuSeed(round->walls, round->spawnCells, seat + 1));
    }

    void begin() {
        round = &game->beginRound(index);
        brains = {};
        for (int seat = 0; seat < 4; ++seat) {
            if (game->plan->lobby.machine[seat] == game->self &&
                game->plan->lobby.holder[seat] == SeatHolder::Computer) {
                drive(seat);
            }
        }
    }

    // One frame.
    void step() {
        if (game->phase != OnlineGame::Phase::Playing || matchOver) {
            game->service();
            return;
        }
        if (round == nullptr) {
            begin();
        }
        for (int seat : game->takeSeatsToDrive()) {
            drive(seat);
        }
        SeatInputs inputs{};
        for (int seat = 0; seat < 4; ++seat) {
            if (brains[seat]) {
                if (const Player* tank = round->tankOf(seat + 1)) {
                    inputs[seat] = brains[seat]->think(*round, *tank);
                }
            }
        }
        game->tick(inputs);
        game->service();
        if (game->peer()->session().decided()) {
            tally(game->peer()->session());
            winners.push_back(round->winner);
            hashes.push_back(round->hash());
            if (round->winner >= 1) {
                ++wins[round->winner - 1];
                matchOver =
                    game->plan->lobby.match && wins[round->winner - 1] >= game->plan->lobby.target;
            }
            ++index;
            if (!matchOver) {
                begin();
            }
        }
    }
};

} // namespace testsupport
