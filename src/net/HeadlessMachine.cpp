/*
 * Plays an online game round after round with computer players in this machine's seats. step() is
 * the only entry: it opens the first round once the game is playing, feeds think()'s inputs to the
 * game, exchanges messages, and closes a decided round. finishRound() then adds up the figures and
 * begins the next round unless the match is won.
 */
#include "net/HeadlessMachine.h"

#include "game/Player.h"

namespace {

// Ticks a machine that waits for every input plays in one frame at most,
// when it has fallen behind: the others are never more than a prediction
// window ahead.
constexpr int mostTicksAFrame = predictionWindow;

} // namespace

HeadlessMachine::HeadlessMachine(std::unique_ptr<OnlineGame> game) : game(std::move(game)) {}

void HeadlessMachine::drive(int seat) {
    // Needs `round` to be set, as the seed comes from its walls and spawn cells. The seat number
    // goes in too, as a player number from 1.
    brains[seat] = std::make_unique<CpuPlayer>(CpuLevel::Hard,
                                               cpuSeed(round->walls, round->spawnCells, seat + 1));
}

void HeadlessMachine::begin() {
    round = &game->beginRound(index, wins);
    // Brains belong to one round; those for seats still held by this machine are made anew below.
    brains = {};
    for (int seat = 0; seat < 4; ++seat) {
        if (game->plan->lobby.machine[seat] == game->self &&
            game->plan->lobby.holder[seat] == SeatHolder::Computer) {
            drive(seat);
        }
    }
}

SeatInputs HeadlessMachine::think() {
    SeatInputs inputs{};
    for (int seat = 0; seat < 4; ++seat) {
        if (brains[seat]) {
            // A seat without a tank keeps its empty input.
            if (const Player* tank = round->tankOf(seat + 1)) {
                inputs[seat] = brains[seat]->think(*round, *tank);
            }
        }
    }
    return inputs;
}

void HeadlessMachine::finishRound() {
    const RollbackSession& session = game->peer()->session();
    ticks += session.tick();
    rollbacks += session.rollbacks;
    stalls += session.stalls;
    for (std::size_t i = 0; i < rollbackLengths.size(); ++i) {
        rollbackLengths[i] += session.rollbackLengths[i];
    }
    winners.push_back(round->winner);
    hashes.push_back(round->hash());
    // The winner is a player number, so player 3 raises wins[2]. A value below 1 credits nobody
    // and cannot end the match.
    if (round->winner >= 1) {
        ++wins[round->winner - 1];
        matchOver = game->plan->lobby.match && wins[round->winner - 1] >= game->plan->lobby.target;
    }
    ++index;
    if (!matchOver) {
        begin();
    }
}

long HeadlessMachine::ticksPlayed() const {
    // Once the match is over, finishRound() has already added the last session's ticks, and adding
    // them here would count them twice.
    const bool underWay = game->peer() != nullptr && !matchOver;
    return ticks + (underWay ? static_cast<long>(game->peer()->session().tick()) : 0);
}

void HeadlessMachine::step() {
    if (game->phase != OnlineGame::Phase::Playing || matchOver) {
        game->service();
        return;
    }
    if (round == nullptr) {
        // One who came while the game was under way starts where it is.
        index = game->firstRound;
        wins = game->firstWins;
        begin();
    }
    // Done before think(), so a seat taken over now already has a brain for this frame's tick.
    for (int seat : game->takeSeatsToDrive()) {
        drive(seat);
    }
    if (!game->onlyKnownTicks && game->seatless()) {
        game->watch();
    } else if (!game->onlyKnownTicks) {
        game->tick(think());
    } else {
        // With inputs known to tick 100 and the round at 97, up to three ticks are played. The
        // limit spreads a longer backlog over several frames.
        for (int played = 0; played < mostTicksAFrame && !game->peer()->session().decided() &&
                             game->peer()->session().knownTick() > round->tick;
             ++played) {
            game->tick(think());
        }
    }
    game->service();
    if (game->peer()->session().decided()) {
        finishRound();
    }
}
