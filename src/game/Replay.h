#pragma once

#include "game/RoundSimulation.h"
#include "game/TankInput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A confirmed hash of the round's state is kept after every so many ticks.
constexpr int replayHashEvery = 30;

// One recorded round: how it began and every tick's inputs, with the hash
// of its state after every replayHashEvery ticks to check a replay by.
struct ReplayRound {
    RoundSeed seed;
    DropPace pace;
    std::array<bool, 4> joined{};
    // The match's wins as the round began.
    std::array<int, 4> winsBefore{};
    std::vector<SeatInputs> inputs;
    std::vector<std::uint64_t> hashes;
    // The winner's number, or -1 for a draw.
    int winner = -1;

    // The round as it began.
    std::unique_ptr<RoundSimulation> start() const;
    // Adds a tick just played by `sim` with `tickInputs`.
    void record(const SeatInputs& tickInputs, const RoundSimulation& sim);
};

// A Quick Play round or a whole match, as recorded: enough to play it again
// exactly, tick by tick.
struct Replay {
    // The version of the game that recorded it; another version may play
    // differently, so it is refused.
    std::string version;
    // When it was recorded, in seconds since 1970.
    std::int64_t date = 0;
    bool match = false;
    // Tanks the computer drove, by player number - 1.
    std::array<bool, 4> computer{};
    std::vector<ReplayRound> rounds;

    // The players who had a tank in any round.
    int players() const;
    // The match's winner (most rounds won), or the round's; -1 for none.
    int winner() const;
};

// The replay's file contents: a small binary of fixed-width fields, the
// inputs run-length coded, ending with a hash of everything before it.
std::string encodeReplay(const Replay& replay);
// Reads a replay file's contents. A damaged or truncated file, or one made
// by another version, gives nothing and `problem` says why in one line.
std::optional<Replay> decodeReplay(const std::string& bytes, std::string& problem);

// The outcome of playing a replay again against its recorded hashes.
struct ReplayCheck {
    bool matched = true;
    int hashesChecked = 0;
    long ticks = 0;
    // Where it first parted, when it did.
    std::string problem;
};
ReplayCheck verifyReplay(const Replay& replay);
