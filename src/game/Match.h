#pragma once

#include "game/ReplayFiles.h"
#include "game/RoundSimulation.h"

#include <array>
#include <memory>

// A match: rounds for the same players, one after another, until one player
// has won `target` of them. A draw counts for nobody.
class Match {
public:
    explicit Match(int target);

    // Counts a round's result: the winner's number (1..4), or anything else
    // for a draw.
    void record(int winner);
    // The number of the player who has reached the target, or 0.
    int champion() const;
    bool over() const { return champion() != 0; }
    // Whether player `number` has played a round of this match or is about
    // to: only they appear in the scores.
    bool inMatch(int number) const { return played[number - 1] || joined[number - 1]; }

    int target;
    // Round wins by player number - 1.
    std::array<int, 4> wins{};
    // Who has a tank in the next round (a person or the computer), by player
    // number - 1; kept by the join screen.
    std::array<bool, 4> joined{};
    // Of those, the tanks the computer drives.
    std::array<bool, 4> computer{};
    // Who has played a round of this match.
    std::array<bool, 4> played{};
    // The seed of the match's next round: the whole match follows from the
    // first one and the players' inputs.
    RoundSeed nextRound = RoundSeed::drawn();
    // The match's replay, made when its first round starts.
    std::shared_ptr<ReplayRecording> recording;
};
