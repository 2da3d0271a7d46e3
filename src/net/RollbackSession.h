#pragma once

#include "game/RoundSimulation.h"
#include "game/TankInput.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

// How far a machine plays ahead of the last tick whose inputs it has from
// every seat, predicting the rest; beyond it, it waits.
constexpr int predictionWindow = 12;
// Machines compare the hash of their confirmed state every so many ticks.
constexpr int confirmedHashEvery = 30;

// The ticks a machine's own inputs wait before they apply, for a round
// trip to the host of `roundTripMs`: enough that they mostly arrive in time
// to be played, at most 2 ticks at 150 ms.
int inputDelayFor(int roundTripMs);

// What one advance did.
struct AdvanceResult {
    // A new tick was played (its events are the round's events now).
    bool stepped = false;
    // Ticks played again after a prediction turned out wrong.
    int replayed = 0;
};

// One machine's view of an online round. Every machine runs the whole round.
// Its own players' inputs apply a few ticks after they are given; the other
// seats' inputs are predicted (held controls stay held, no new fire press)
// until they arrive. When one arrives that differs from its prediction, the
// round goes back to the tick before it and is played again up to now with
// what is known. Ticks whose inputs are all known are confirmed: their
// state is the same on every machine.
class RollbackSession {
public:
    // Drives `round`, which every machine builds from the same setup and
    // which must outlive the session; `localSeats` are the seats this
    // machine's players hold (by player number - 1).
    RollbackSession(RoundSimulation& round, const std::array<bool, 4>& localSeats, int inputDelay);

    // How a machine plays that never predicts (a server's room): a tick is
    // played only once every seat's input for it is known, so nothing
    // played is ever played again. It keeps no states (a server holding
    // many rooms saves the work of saving each tick), hashes a confirmed
    // tick as it plays it, and its confirmed state is the round as it is.
    // Asked before the first advance.
    void neverPredict() { predicting = false; }
    bool predicts() const { return predicting; }

    // Goes back and plays again if a prediction was wrong, then plays one
    // new tick with `local` (this machine's seats' inputs now, applied
    // inputDelay ticks later) unless it is a whole prediction window ahead
    // of what it knows from the others, or the round is over.
    AdvanceResult advance(const SeatInputs& local);

    // Another machine's input of `seat` for `tick` (the input that plays
    // tick `tick`, from 1). Inputs come in order: one already known is a
    // repeat and one past the next awaited leaves a gap, and both are
    // ignored (the sender repeats what was not acknowledged). Returns false
    // for an input this machine must never take: a seat it holds or an
    // empty one.
    bool receiveInput(int seat, std::uint32_t tick, TankInput input);

    // Takes `state`, another machine's confirmed state after `tick`, in place
    // of this machine's own, and plays on from it: how a machine whose
    // state parted from the host's is repaired. Taken once this machine has
    // played that far (false until then); a damaged state is refused and
    // changes nothing. One that never predicts takes none: it is the
    // machine the others are repaired from.
    bool adoptState(std::uint32_t tick, const RoundSnapshot& state);
    // This machine's players take over `seat` (a machine that held it has
    // left): the inputs it has not sent are what was predicted for them, so
    // nothing played changes, and from now on this machine gives them.
    void takeSeat(int seat);
    // This machine's latest confirmed state and its tick (0 before any).
    std::uint32_t confirmedState(RoundSnapshot& state) const;

    const RoundSimulation& round() const { return *sim; }
    // The ticks this machine's own inputs wait before they apply.
    int delay() const { return inputDelay; }
    std::uint32_t tick() const { return sim->tick; }
    // Every seat's input is known up to this tick.
    std::uint32_t confirmedTick() const;
    // Every seat's input is known up to this tick, played or not: a machine
    // that never predicts plays up to it.
    std::uint32_t knownTick() const;
    // Inputs of `seat` known, from tick 1 on without a gap.
    std::uint32_t knownInputs(int seat) const { return known[seat]; }
    const std::vector<TankInput>& inputsOf(int seat) const { return inputs[seat]; }
    // Whether a prediction has turned out wrong since the last advance: the
    // round shown is then not yet what is known.
    bool rollbackPending() const { return wrongFrom != 0; }
    // The round is over in a state every machine has: its result stands.
    bool decided() const {
        return sim->roundState == RoundState::RoundOver && !rollbackPending() &&
               confirmedTick() >= sim->tick;
    }
    // Confirmed states' hashes, by tick, as they become confirmed.
    const std::map<std::uint32_t, std::uint64_t>& confirmedHashes() const { return hashes; }

    // Figures for the tests and the benchmark.
    long rollbacks = 0;
    long ticksReplayed = 0;
    int longestRollback = 0;
    long stalls = 0;
    // How many rollbacks went back each number of ticks.
    std::array<long, predictionWindow + 2> rollbackLengths{};

private:
    TankInput inputFor(int seat, std::uint32_t tick) const;
    SeatInputs inputsFor(std::uint32_t tick) const;
    void saveState();
    void rollBack();
    void confirmHashes();
    // The tick up to which states are confirmed and played with all that is
    // known.
    std::uint32_t settledTick() const;

    RoundSimulation* sim;
    bool predicting = true;
    std::array<bool, 4> joined;
    std::array<bool, 4> localSeats;
    int inputDelay;
    // Each seat's inputs by tick - 1, and how many are known without a gap.
    std::array<std::vector<TankInput>, 4> inputs;
    std::array<std::uint32_t, 4> known{};
    // The inputs each played tick was played with, by tick - 1.
    std::vector<SeatInputs> used;
    // The state after each of the last ticks, by tick modulo the ring.
    std::vector<RoundSnapshot> states;
    // The earliest tick played with a wrong prediction, or 0.
    std::uint32_t wrongFrom = 0;
    // The tick of a state taken from another machine: nothing before it is
    // played again.
    std::uint32_t adoptedAt = 0;
    std::uint32_t lastHashed = 0;
    std::map<std::uint32_t, std::uint64_t> hashes;
};
