/*
 * Turns recorded rounds into a byte string and back, and plays them again to check that they still
 * run the same. While a round is played, record() collects each tick's inputs and, at fixed
 * intervals, a hash of the state. encodeReplay writes a header, the rounds and a closing hash;
 * decodeReplay tests the header and that hash before it reads any other field. The write and read
 * functions must keep the same fields in the same order, because the bytes carry no names.
 * verifyReplay builds each round anew through start(), steps it with the recorded inputs and stops
 * at the first difference.
 */
#include "game/Replay.h"

#include "app/BuildInfo.h"
#include "game/StateCoding.h"

#include <algorithm>

namespace {

constexpr std::uint32_t replayMagic = 0x50525242; // "BRRP"
// decodeReplay accepts this number alone, so a change to the fields or their order needs a new
// one.
constexpr std::uint32_t replayFormat = 1;
// Limits past which a file is taken for damage rather than a replay.
constexpr std::int32_t longestVersion = 64;
// Bounds both the rounds in a file and the wins a seat may bring into a round.
constexpr std::int32_t mostRounds = 1000;
// 4194304: bounds a round's length and also each value of its drop pace.
constexpr std::int32_t mostTicks = 1 << 22;
// The high bit of a seat's byte carries its fire press.
constexpr std::uint8_t firePressBit = 0x80;

// One byte per seat: the held controls in the low bits, the fire press in the top one. Held 0x05
// with a press gives 0x85.
void writeInputs(StateWriter& out, const SeatInputs& inputs) {
    for (const TankInput& input : inputs) {
        out.u8(static_cast<std::uint8_t>(input.held | (input.firePressed ? firePressBit : 0)));
    }
}

SeatInputs readInputs(StateReader& in) {
    SeatInputs inputs{};
    for (TankInput& input : inputs) {
        const std::uint8_t byte = in.u8();
        // With the press bit masked off, the rest must be below 1 << tankControlCount; a bit for a
        // control that does not exist fails the reader. The loop still runs on, and callers learn
        // of it through in.failed().
        if ((byte & ~firePressBit) >= (1u << tankControlCount)) {
            in.fail();
        }
        input.held = static_cast<std::uint8_t>(byte & ~firePressBit);
        input.firePressed = (byte & firePressBit) != 0;
    }
    return inputs;
}

void writeRound(StateWriter& out, const ReplayRound& round) {
    out.u32(round.seed.match);
    out.u32(round.seed.round);
    out.i32(round.pace.firstBase);
    out.i32(round.pace.firstRange);
    out.i32(round.pace.laterBase);
    out.i32(round.pace.laterRange);
    for (int i = 0; i < 4; ++i) {
        out.boolean(round.joined[i]);
        out.i32(round.winsBefore[i]);
    }
    out.i32(round.winner);
    // The tick count goes ahead of the runs, since readRound knows the last run only by having
    // filled that count.
    out.i32(static_cast<std::int32_t>(round.inputs.size()));
    // Held keys change far less often than ticks pass: runs of equal inputs.
    for (std::size_t i = 0; i < round.inputs.size();) {
        // Inputs A A A B become 3, A, 1, B. The runs add up to the tick count written above.
        std::size_t run = 1;
        while (i + run < round.inputs.size() && round.inputs[i + run] == round.inputs[i]) {
            ++run;
        }
        out.i32(static_cast<std::int32_t>(run));
        writeInputs(out, round.inputs[i]);
        i += run;
    }
    out.i32(static_cast<std::int32_t>(round.hashes.size()));
    for (std::uint64_t hash : round.hashes) {
        out.u64(hash);
    }
}

// Takes the fields in writeRound's order. On failure `round` is left partly filled, so the caller
// has to discard it.
bool readRound(StateReader& in, ReplayRound& round) {
    round.seed.match = in.u32();
    round.seed.round = in.u32();
    round.pace.firstBase = in.within(0, mostTicks);
    // At least 1, as the simulation takes a random number modulo each range and zero would divide
    // by zero.
    round.pace.firstRange = in.within(1, mostTicks);
    round.pace.laterBase = in.within(0, mostTicks);
    round.pace.laterRange = in.within(1, mostTicks);
    for (int i = 0; i < 4; ++i) {
        round.joined[i] = in.boolean();
        round.winsBefore[i] = in.within(0, mostRounds);
    }
    round.winner = in.within(-1, 4);
    const std::int32_t ticks = in.within(0, mostTicks);
    while (!in.failed() && static_cast<std::int32_t>(round.inputs.size()) < ticks) {
        // A run may cover at most the ticks still missing: with 10 ticks announced and 7 read,
        // only 1 to 3 is in range.
        const std::int32_t run =
            in.within(1, ticks - static_cast<std::int32_t>(round.inputs.size()));
        const SeatInputs inputs = readInputs(in);
        round.inputs.insert(round.inputs.end(), static_cast<std::size_t>(run), inputs);
    }
    // One hash belongs to each full interval, so 95 ticks at 30 apart allow at most 3.
    const std::int32_t hashes = in.within(0, ticks / replayHashEvery);
    for (std::int32_t i = 0; i < hashes && !in.failed(); ++i) {
        round.hashes.push_back(in.u64());
    }
    return !in.failed();
}

} // namespace

// The wins are set after construction because the constructor leaves them at zero. They are part
// of the hashed state, so without them a later round of a match would not give its recorded
// hashes.
std::unique_ptr<RoundSimulation> ReplayRound::start() const {
    auto sim = std::make_unique<RoundSimulation>(joined, seed, pace);
    sim->wins = winsBefore;
    return sim;
}

// Call it after sim.step(): the tick has then moved on and the hash is of the state these inputs
// led to, the same point at which verifyReplay compares.
void ReplayRound::record(const SeatInputs& tickInputs, const RoundSimulation& sim) {
    inputs.push_back(tickInputs);
    if (sim.tick % replayHashEvery == 0) {
        hashes.push_back(sim.hash());
    }
}

// Counts seats, not appearances: a seat that joined in three rounds adds one.
int Replay::players() const {
    std::array<bool, 4> seen{};
    for (const ReplayRound& round : rounds) {
        for (int i = 0; i < 4; ++i) {
            seen[i] = seen[i] || round.joined[i];
        }
    }
    return static_cast<int>(std::count(seen.begin(), seen.end(), true));
}

// Round winners 1, 3, 3 and -1 give the tally 1, 0, 2, 0 and so player 3. A shared best tally, or
// no round won at all, gives -1.
int Replay::winner() const {
    std::array<int, 4> wins{};
    for (const ReplayRound& round : rounds) {
        if (round.winner >= 1) {
            ++wins[round.winner - 1];
        }
    }
    const auto best = std::max_element(wins.begin(), wins.end());
    if (*best == 0 || std::count(wins.begin(), wins.end(), *best) > 1) {
        return -1;
    }
    return static_cast<int>(best - wins.begin()) + 1;
}

std::string encodeReplay(const Replay& replay) {
    std::vector<std::uint8_t> bytes;
    StateWriter out(bytes);
    out.u32(replayMagic);
    out.u32(replayFormat);
    // Cut to the longest version decodeReplay accepts.
    const std::string version = replay.version.substr(0, longestVersion);
    out.i32(static_cast<std::int32_t>(version.size()));
    for (char c : version) {
        out.u8(static_cast<std::uint8_t>(c));
    }
    out.u64(static_cast<std::uint64_t>(replay.date));
    out.boolean(replay.match);
    for (bool computer : replay.computer) {
        out.boolean(computer);
    }
    out.i32(static_cast<std::int32_t>(replay.rounds.size()));
    for (const ReplayRound& round : replay.rounds) {
        writeRound(out, round);
    }
    // Covers all that was written so far, so no field may be written after it.
    out.u64(stateHash(bytes.data(), out.written()));
    out.finish();
    return std::string(bytes.begin(), bytes.end());
}

// The tests run from general to particular, so that a foreign file is called "not a replay" rather
// than damaged.
std::optional<Replay> decodeReplay(const std::string& bytes, std::string& problem) {
    constexpr std::size_t checksumSize = 8;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    StateReader header(data, bytes.size());
    if (header.u32() != replayMagic) {
        problem = "not a replay";
        return std::nullopt;
    }
    if (header.u32() != replayFormat) {
        problem = "a replay of another format";
        return std::nullopt;
    }
    // Guards the subtraction below, which is unsigned and would wrap to a huge length for a
    // shorter input.
    if (bytes.size() < checksumSize) {
        problem = "damaged or cut short";
        return std::nullopt;
    }
    const std::size_t body = bytes.size() - checksumSize;
    StateReader checksum(data + body, checksumSize);
    if (checksum.u64() != stateHash(data, body)) {
        problem = "damaged or cut short";
        return std::nullopt;
    }

    // Starts again over the body alone, so that atEnd() means the closing hash has been reached.
    // The magic and format, tested above, are only stepped over.
    StateReader in(data, body);
    in.u32();
    in.u32();
    Replay replay;
    const std::int32_t versionSize = in.within(0, longestVersion);
    for (std::int32_t i = 0; i < versionSize; ++i) {
        replay.version.push_back(static_cast<char>(in.u8()));
    }
    replay.date = static_cast<std::int64_t>(in.u64());
    replay.match = in.boolean();
    for (bool& computer : replay.computer) {
        computer = in.boolean();
    }
    const std::int32_t rounds = in.within(0, mostRounds);
    for (std::int32_t i = 0; i < rounds && !in.failed(); ++i) {
        replay.rounds.emplace_back();
        // The result can be ignored because in.failed() is tested both by the loop and after it.
        readRound(in, replay.rounds.back());
    }
    if (in.failed() || !in.atEnd()) {
        problem = "damaged";
        return std::nullopt;
    }
    if (replay.version != gameVersion()) {
        // Another version may play the same inputs differently.
        problem = "recorded by version " + replay.version + ", this is " + gameVersion();
        return std::nullopt;
    }
    return replay;
}

// Stops at the first round that differs, so the counts cover only what was played up to there.
ReplayCheck verifyReplay(const Replay& replay) {
    ReplayCheck check;
    for (std::size_t r = 0; r < replay.rounds.size() && check.matched; ++r) {
        const ReplayRound& round = replay.rounds[r];
        const std::unique_ptr<RoundSimulation> sim = round.start();
        std::size_t nextHash = 0;
        for (const SeatInputs& inputs : round.inputs) {
            sim->step(inputs);
            ++check.ticks;
            // Ticks between hashes are played without a comparison, as are those after the last
            // recorded hash.
            if (sim->tick % replayHashEvery != 0 || nextHash >= round.hashes.size()) {
                continue;
            }
            ++check.hashesChecked;
            if (sim->hash() != round.hashes[nextHash++]) {
                check.matched = false;
                check.problem = "round " + std::to_string(r + 1) + " parts at tick " +
                                std::to_string(sim->tick);
                break;
            }
        }
        // Hashes left over mean the simulation's tick stopped early, since step() no longer counts
        // once a round is over. The winner is compared only when the round was decided: before
        // that, sim->winner is merely the last live tank visited.
        if (check.matched && nextHash != round.hashes.size()) {
            check.matched = false;
            check.problem = "round " + std::to_string(r + 1) + " ends before its last hash";
        } else if (check.matched && sim->winner != round.winner &&
                   sim->roundState == RoundState::RoundOver) {
            check.matched = false;
            check.problem = "round " + std::to_string(r + 1) + " ends with another winner";
        }
    }
    return check;
}
